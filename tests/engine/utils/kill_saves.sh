#!/usr/bin/env bash
# Kills 100 saves of a 10 MiB level part-way and checks after each that the level is whole (old or
# new) and that the next save leaves no temporary file. Slow, so not part of CI; the test suite
# runs the same test with 5 saves of 1 MiB. Usage: tests/engine/utils/kill_saves.sh [tests-program]
# (default: the optimised build's build/release/tests/zelk_tests).
set -euo pipefail
cd "$(dirname "$0")/../../.."
program=${1:-build/release/tests/zelk_tests}
if [[ ! -x "$program" ]]; then
  echo "kill_saves: $program is not built (cmake --build build/release)" >&2
  exit 1
fi
ZELK_KILLED_SAVES=${ZELK_KILLED_SAVES:-100} ZELK_KILLED_SAVE_MIB=${ZELK_KILLED_SAVE_MIB:-10} \
  "$program" --gtest_filter='FileWriter.KilledSavesLeaveAWholeFileAndTheNextSaveRemovesTheirTemporaries'
