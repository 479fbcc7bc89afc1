#!/usr/bin/env bash
# The fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer), built in
# build/fuzz over one engine build.
#   tests/fuzz/run.sh                   builds every target and replays every committed corpus
#   tests/fuzz/run.sh LOADER [ARGS...]  builds, then fuzzes one loader (level, archetype, session,
#                                       tree, table, biome, tile_map, level_obj, mesh, font, bank,
#                                       editor_settings, editor_layout, animation, config, json) with
#                                       libFuzzer's ARGS (default: -max_total_time=1800)
# Fuzzing grows build/fuzz/corpus/LOADER from the committed corpus and writes what it finds to
# build/fuzz/artifacts/LOADER/; minimised finds belong in the committed corpus
# (tests/fuzz/corpus/LOADER, or tests/engine/core/fuzz_corpus/LOADER for the three documents).
# The mesh and font targets need a display (DISPLAY; tests/fuzz/run.sh starts none).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
jobs=${ZELK_FUZZ_JOBS:-$(nproc)}

# Only the fuzz targets are built here; `cmake --build build/fuzz` builds the tests too, which
# then run as the clang test build (`ctest --test-dir build/fuzz`). ZELK_FUZZ_GENERATE=OFF builds
# from the committed generated files without running the generators (the test command sets it:
# its test build has just run them and checked what they wrote). ZELK_FUZZ_WERROR=ON makes warnings
# errors (the test command sets it too).
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELK_FUZZ=ON -DZELK_SANITIZE=ON \
  -DZELK_BUILD_BENCH=OFF -DZELK_GENERATE="${ZELK_FUZZ_GENERATE:-ON}" -DZELK_WERROR="${ZELK_FUZZ_WERROR:-OFF}" >/dev/null
cmake --build build/fuzz --target zelk_fuzz -j "$jobs"

export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

if (($# == 0)); then
  ctest --test-dir build/fuzz --output-on-failure -j "$jobs" -R '^fuzz_replay\.'
  exit
fi

loader=$1
shift
case $loader in
  level | archetype | session) committed=$root/tests/engine/core/fuzz_corpus/$loader ;;
  *) committed=$root/tests/fuzz/corpus/$loader ;;
esac
program=$root/build/fuzz/tests/fuzz/${loader}_fuzz
if [[ ! -x $program ]]; then
  echo "run: no fuzz target for $loader" >&2
  exit 1
fi
# Fuzzing also leaves out Assimp's known leak, which the replays never reach.
cat "$root/tests/lsan.supp" "$root/tests/fuzz/fuzzing.supp" >"$root/build/fuzz/fuzzing.supp"
export LSAN_OPTIONS="suppressions=$root/build/fuzz/fuzzing.supp:print_suppressions=0"
corpus=$root/build/fuzz/corpus/$loader
artifacts=$root/build/fuzz/artifacts/$loader
mkdir -p "$corpus" "$artifacts"
(($# == 0)) && set -- -max_total_time=1800
cd build/fuzz/tests/fuzz/work
# The loaders of JSON documents get the dictionary of JSON syntax and the documents' keys.
dictionary=()
case $loader in
  tile_map | level_obj | mesh | font | config) ;;
  *) dictionary=(-dict="$root/tests/fuzz/json.dict") ;;
esac
# The shipped fonts are the font loader's seeds (too large to keep in the corpus).
seeds=()
[[ $loader == font ]] && seeds=("$root/resources/fonts")
exec "$program" -close_fd_mask=2 -timeout=10 -rss_limit_mb=4096 "${dictionary[@]}" \
  -artifact_prefix="$artifacts/" "$@" "$corpus" "$committed" "${seeds[@]}"
