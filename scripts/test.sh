#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
ctest=(ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)")
# The window tests need an X server: without a display, they get a virtual one.
if [ -z "${DISPLAY:-}" ]; then
  ctest=(xvfb-run -a -s "-screen 0 1280x800x24" "${ctest[@]}")
fi
"${ctest[@]}"
