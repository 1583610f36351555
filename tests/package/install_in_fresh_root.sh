#!/usr/bin/env bash
# Inside a brand-new Debian 12 system, as root (fresh_install_test.sh runs
# it): installs the package read from standard input the way a user does,
# runs the installed program (installed_app_e2e.sh), removes the package and
# checks that no file of it is left.
#
# Usage: install_in_fresh_root.sh PACKAGE-FILE-NAME <PACKAGE.deb
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=${1:?"usage: $0 PACKAGE-FILE-NAME <PACKAGE.deb"}
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $* ($SECONDS s)"; }

cd /root
cat >"$name"
step "apt-get update"
apt-get update -qq

# Without the packages it only recommends: what it depends on must suffice.
step "apt install ./$name"
apt install -y -qq --no-install-recommends "./$name"
dpkg-query -L workspace >/root/workspace.files
missing=$(ldd /usr/bin/workspace | grep 'not found' || true)
[ -z "$missing" ] || fail "the package does not pull in these libraries: $missing"
echo "ok: every library the program links is installed"

# The tools of the end-to-end test come after the check above, so that
# nothing they bring along stands in for a missing dependency.
step "test tools"
apt-get install -y -qq --no-install-recommends xvfb xdotool imagemagick python3 procps >/dev/null

# Whatever the program writes in the home and temporary folders (settings,
# caches, the browser's profile) would be left behind by its removal.
traces() {
  find /root /tmp /var/tmp -mindepth 1 ! -path /root/shots ! -path '/root/shots/*' \
    ! -path /tmp/.X11-unix ! -path '/tmp/.X11-unix/*' | sort
}
traces >/root/traces.before
step "the installed program"
E2E_SCREENSHOTS=/root/shots "$here/installed_app_e2e.sh"
traces >/root/traces.after
left=$(comm -13 /root/traces.before /root/traces.after | grep -v -e '^/root/traces\.' || true)
[ -z "$left" ] || fail "the program left files behind: $left"
echo "ok: the program wrote nothing in the home and temporary folders"

step "apt remove workspace"
apt remove -y -qq workspace >/dev/null
status=$(dpkg-query -W -f='${db:Status-Abbrev}' workspace 2>/dev/null || true)
[ -z "$status" ] || [ "${status:0:2}" = "un" ] || fail "dpkg still knows the package: $status"
while read -r path; do
  [ -e "$path" ] || continue
  # Folders such as /usr/share/icons/hicolor stay for the packages that own them too.
  if [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
  fail "apt remove left $path"
done </root/workspace.files
leftover_info=$(ls /var/lib/dpkg/info/workspace.* 2>/dev/null || true)
[ -z "$leftover_info" ] || fail "dpkg kept $leftover_info"
echo "ok: apt remove left no file of the package"
step "done"
