#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Velmora.
# Packages already present are left alone; nothing is done when all are there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config git ccache python3
  clang libclang-rt-14-dev llvm
  clang-format-14
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xauth xvfb
  libglfw3-dev libimgui-dev libjsoncpp-dev libstb-dev libglm-dev
  libfreetype-dev libassimp-dev libglew-dev libgl1-mesa-dri
  libopenal-dev libsndfile1-dev
  fonts-dejavu-core fonts-roboto-unhinted
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo_cmd=()
elif command -v sudo >/dev/null; then
  sudo_cmd=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
