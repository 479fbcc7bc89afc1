#!/usr/bin/env bash
# Checks the C++ formatting, builds everything with warnings as errors and passes all tests: the
# test build (AddressSanitizer and UndefinedBehaviorSanitizer), the optimised build and the fuzz
# targets' corpus replay. Starts a
# virtual display (Xvfb) for the window tests when DISPLAY is unset. Fails when the build's
# generators changed a committed file.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/setup.sh
# Every C++ file but the generated ones is formatted as clang-format 14 formats it.
bash scripts/check_format.sh

# Warnings are errors in these builds (ZELK_WERROR); configure with -DZELK_WERROR=OFF to go back.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELK_SANITIZE=ON -DZELK_WERROR=ON >/dev/null
cmake --build build/test
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_WERROR=ON >/dev/null
cmake --build build/release

# The engine stands on its own: nothing under engine/ but the generated registration includes
# the game, and zelk builds from a copy of the tree without game/.
python3 scripts/check_engine_includes.py
bash scripts/check_engine_alone.sh >/dev/null

# The generators run in every build; what they write must be what is committed.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  changed=$(git status --porcelain -- engine/data engine/components game/components engine/nodes game/nodes \
    engine/utils/types.h engine/core/events.h)
  if [[ -n "$changed" ]]; then
    echo "test: the generators changed committed files; commit what they write:" >&2
    echo "$changed" >&2
    exit 1
  fi
fi

xvfb_pid=""
cleanup() { [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [[ -z "${DISPLAY:-}" ]]; then
  # Xvfb picks the first display number it can listen on and writes it to the file: a number
  # chosen here from lock files could be one another X server holds (lock files are per /tmp,
  # X's abstract sockets are per machine).
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$display_file" ]] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$display_file")"
  rm -f "$display_file"
  if [[ "$DISPLAY" == ":" ]]; then
    echo "test: Xvfb did not start" >&2
    exit 1
  fi
fi

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
jobs=$(nproc)
ctest --test-dir build/test --output-on-failure -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

# The fuzz targets (clang, libFuzzer) over one engine build, and the replay of their corpus. The
# generators ran in the test build and their files were checked above: the fuzz build does not run
# them again.
ZELK_FUZZ_GENERATE=OFF ZELK_FUZZ_WERROR=ON bash tests/fuzz/run.sh
