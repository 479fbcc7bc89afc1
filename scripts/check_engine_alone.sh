#!/usr/bin/env bash
# Builds the engine library zelk on its own from a copy of the tree without game/: configured
# with ZELK_ENGINE_ONLY (no generators, game, tests or benchmarks) in the release configuration.
# The copy keeps the worktree's layout (build/release inside it), so the compiler cache finds
# the objects of the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
copy=build/engine-only
mkdir -p "$copy"
# The copy is made afresh beside its build folder; tar keeps the modification times, so Ninja
# rebuilds only what changed since the last check.
find "$copy" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
tar -c --exclude=./build --exclude=./.git --exclude=./game . | tar -x -C "$copy"
cmake -S "$copy" -B "$copy/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_ENGINE_ONLY=ON >/dev/null
cmake --build "$copy/build/release" --target zelk -j "${ZELK_JOBS:-6}"
