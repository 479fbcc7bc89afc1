#!/usr/bin/env bash
# Builds the optimised game and runs it in the repository's working folder, with its resources/.
# Runs under a virtual display (Xvfb) when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target velmora

if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" build/release/velmora
fi
exec build/release/velmora
