#!/usr/bin/env bash
# Rewrites the reference images of the play-through test (tests/game/content/play_through/): builds
# the test program, plays the route under a virtual display (Xvfb) when DISPLAY is unset and saves
# the window at each stage as its reference. Look at the images before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELK_SANITIZE=ON >/dev/null
cmake --build build/test --target zelk_tests

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ZELK_WRITE_PLAY_REFERENCES=1
filter='PlayThrough.*'
# From the test program's folder, as the test suite runs it: the route's frames depend on the
# folder the program starts in (the test then works in the repository folder).
cd build/test/tests
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ./zelk_tests --gtest_filter="$filter"
fi
exec ./zelk_tests --gtest_filter="$filter"
