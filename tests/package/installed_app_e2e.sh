#!/usr/bin/env bash
# The installed program as a user meets it: started with the command of its
# desktop entry, its window carries the entry's StartupWMClass and shows the
# workspace with the start page in the browser panel; closing the window
# ends the program and its browser with status 0.
#
# Usage: installed_app_e2e.sh (after the package is installed)
# It runs on an X server of its own (see e2e_common.sh).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e_common.sh"
e2e_own_x_server "$@"
e2e_require python3
# The browser's first start on a new system takes a while.
e2e_wait=60

entry=/usr/share/applications/test.workspace.Workspace.desktop
[ -f "$entry" ] || { echo "FAIL: no desktop entry $entry" >&2; exit 1; }
field() { sed -n "s/^$1=//p" "$entry"; }
for size in 16x16 32x32 48x48 256x256; do
  [ -f "/usr/share/icons/hicolor/$size/apps/$(field Icon).png" ] ||
    fail "the entry's icon $(field Icon) has no $size picture"
done

# The command is one word: the program reads no command line.
e2e_start '^Workspace$' "$(field Exec)"

class_window=$(xdotool search --class "^$(field StartupWMClass)\$" | head -n 1) || true
if [ "$class_window" = "$window" ]; then
  echo "ok: the window's class is the entry's StartupWMClass"
else
  fail "no window of class $(field StartupWMClass)"
fi

# The workspace: white padding and dividers, panels a shade darker.
expect_color "the page shows in the padding" 8 8 FFFFFF
expect_color "a divider between the browser and the column" 640 400 FFFFFF
expect_color "panel 1 is painted" 800 150 FAFAFA
expect_color "panel 6 spans the bottom of the column" 954 700 FAFAFA

# The start page in the browser panel: its cards and the candles of both
# colours of its chart (web/chart/chart.css).
export E2E_CONVERT=$convert
query() { python3 "$here/../screen.py" "$1" "$shots/current.png" "${@:2}"; }
start_page_shows() {
  shoot current
  cards=$(query count 161b26 6 40 110 580 660)
  rising=$(query count 26a69a 40 40 110 580 660)
  falling=$(query count ef5350 40 40 110 580 660)
  ((cards > 10000 && rising > 150 && falling > 150))
}
if retry start_page_shows; then
  echo "ok: the browser panel shows the start page"
else
  fail "no start page: $cards card, $rising rising and $falling falling candle pixels"
fi
shoot start_page

browser_processes=$(e2e_descendants "$app_pid")
[ -n "$browser_processes" ] || fail "no browser process ran under the program"
e2e_close_window 20
if retry e2e_all_gone $browser_processes; then
  echo "ok: no browser process outlives the program"
else
  fail "a browser process outlives the program: $why"
fi

e2e_finish
