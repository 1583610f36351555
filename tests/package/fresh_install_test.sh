#!/usr/bin/env bash
# Installs the Debian package in a brand-new Debian 12 system and checks it
# there as a user would see it (install_in_fresh_root.sh): it installs with
# apt and pulls in what it needs, the program starts from its menu entry,
# shows the workspace with the start page and ends when its window is
# closed, and removing the package leaves nothing of it behind.
#
# Usage: tests/package/fresh_install_test.sh FRESH-MACHINE-TOOL [PACKAGE.deb]
#
# FRESH-MACHINE-TOOL runs a command as root in a throw-away minimal Debian 12
# root, in a clone of this repository's committed files (fresh-machine.sh:
# `TOOL PROJECT -- COMMAND...`, standard input passed through). Without a
# package, scripts/package.sh builds one. Takes minutes: apt fetches the
# browser engine and the libraries, so it is not part of the CTest suite.
set -euo pipefail
cd "$(dirname "$0")/../.."

tool=${1:?"usage: $0 FRESH-MACHINE-TOOL [PACKAGE.deb]"}
package=${2:-}
if [ -z "$package" ]; then
  package=$(scripts/package.sh | tail -n 1)
fi
# The package goes in on standard input: the fresh system sees only the
# repository's committed files.
exec "$tool" . -- tests/package/install_in_fresh_root.sh "$(basename "$package")" <"$package"
