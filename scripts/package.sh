#!/usr/bin/env bash
# Builds the Debian package of the application (scripts/setup.sh installs
# what is missing and builds), checks its desktop entry, its AppStream
# metainfo and the package itself, and prints the package's path last.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build_dir=${BUILD_DIR:-build}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
package=$build_dir/workspace_${version}_$(dpkg --print-architecture).deb
rm -f "$package"
(cd "$build_dir" && cpack -G DEB)

# The files as the package installs them.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
lintian --fail-on error "$package"
echo "$package"
