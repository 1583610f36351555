#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the application need,
# only those that are missing, then configures and builds into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libcairo2-dev libpango1.0-dev libglib2.0-dev
  nlohmann-json3-dev libspng-dev libdeflate-dev libmimalloc-dev
  libatk1.0-dev libatk-bridge2.0-dev at-spi2-core dbus python3-pyatspi
  fonts-dejavu-core fonts-material-design-icons-iconfont
  xvfb xauth xdotool x11-xserver-utils imagemagick python3
  chromium
  librsvg2-bin dpkg-dev file lintian desktop-file-utils appstream
  shared-mime-info python3-gi
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_type=${BUILD_TYPE:-RelWithDebInfo}
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" ${CMAKE_ARGS:-}
cmake --build "$build_dir"
