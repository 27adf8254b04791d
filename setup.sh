#!/usr/bin/env bash
# Installs the Debian packages the game needs (only the missing ones), then configures and builds.
# Usage: ./setup.sh            (set-up and build only)
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake g++ pkg-config make
  libsdl2-dev libx11-dev libepoxy-dev libbullet-dev libsqlite3-dev libglm-dev
  nlohmann-json3-dev libstb-dev libtweeny-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri fonts-dejavu-core python3 python3-matplotlib libxtst-dev
  clang libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo}
# The default build is optimised as a Release build is (-O3), with its debug information
# kept: the suite runs on the code as it ships, and the warnings that only full optimisation
# finds (GCC's -Wrestrict, -Warray-bounds and the like) stop this build too, so it shows that
# the Release build compiles without a third build.
optimise=()
if [ "$BUILD_TYPE" = RelWithDebInfo ]; then
  optimise=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O3 -g -DNDEBUG")
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DFISHFARM_WERROR=${FISHFARM_WERROR:-ON} "${optimise[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
