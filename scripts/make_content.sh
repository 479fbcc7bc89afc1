#!/usr/bin/env bash
# Writes the game's shipped content with the content writers' program (tools/content): builds it
# in the optimised configuration (build/release) and runs it in the repository folder, where it
# writes resources/ and zelk.config and prints each file it wrote. The steps are its arguments:
#   default  the engine's default session, its level and the images and meshes its objects name
#   content  the images, archetypes, trees, levels and sessions, and the session zelk.config names
#   levels   "Generate & Weld all Levels" on the forest's session: its levels and level meshes
# All three, in that order, when none is given. The levels step opens a window: it runs under a
# virtual display (Xvfb) when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target make_content
program=build/release/tools/content/make_content

needs_display=$(( $# == 0 ))
for step in "$@"; do
  [[ "$step" == levels ]] && needs_display=1
done
if [[ -z "${DISPLAY:-}" && $needs_display -eq 1 ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$@"
fi
exec "$program" "$@"
