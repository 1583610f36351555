#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
app=${BUILD_DIR:-build}/app/workspace
if [ ! -x "$app" ]; then
  echo "The application does not exist yet: the build has the toolkit and the models of the" >&2
  echo "workspace, but no window program ($app) to start." >&2
  exit 1
fi
exec "$app"
