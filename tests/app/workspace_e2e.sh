#!/usr/bin/env bash
# End-to-end test of the workspace application in a real X window: it drags a
# tab onto another panel's drop zone, drags a divider, maximizes and restores a
# panel, closes one, resizes the window and closes it, checking the pixels of
# screenshots after each step.
#
# Usage: workspace_e2e.sh <workspace executable>
# It runs on an X server of its own (see e2e_common.sh).
#
# Positions follow from the workspace's geometry in its 1280 x 800 window: 16
# pixels of padding, 10-pixel dividers, panes split evenly, and the tab strip
# of the classic theme (a tab's first button 28 pixels right of the tab's left
# edge, its second one 46, both 13 below its top).
set -euo pipefail

app=${1:?"usage: $0 <workspace executable>"}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e_common.sh"
e2e_own_x_server "$@"
e2e_require python3

# The page behind the panels shows in the padding and between panes; panels
# are painted a shade darker.
page=FFFFFF
panel=FAFAFA

# Without a browser engine: once the engine is ready the application builds
# its initial workspace anew, which would undo the steps below at a moment
# that depends on how fast the engine starts.
e2e_start '^Workspace$' env WORKSPACE_CHROMIUM=/nonexistent/chromium "$app"

darkened() { # x y: the drop highlight halves the panel's colour
  shoot current
  got=$(pixel current "$1" "$2")
  [ $((16#${got:0:2})) -lt $((16#$panel / 65536 * 6 / 10)) ]
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# A press, a walk in small steps and a release, as a hand would drag.
drag() { # from_x from_y to_x to_y [check...]: the checks run before the release
  local x0=$1 y0=$2 x1=$3 y1=$4
  shift 4
  xdotool mousemove --window "$window" "$x0" "$y0" mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove --window "$window" $((x0 + (x1 - x0) * step / 10)) $((y0 + (y1 - y0) * step / 10))
    sleep 0.03
  done
  "$@"
  xdotool mouseup 1
}

# The first frame: the browser panel on the left, the column of row (1, 2),
# group (3, 4, 5) and panel 6 on the right.
expect_color "the page shows in the padding" 8 8 "$page"
expect_color "the browser panel is painted" 300 400 "$panel"
expect_color "a divider between the browser and the column" 640 400 "$page"
expect_color "a divider between panels 1 and 2" 954 150 "$page"
expect_color "panel 6 spans the bottom of the column" 954 700 "$panel"
shoot initial

# Tab 4 out of the group onto the left zone of panel 6 (x 645 to 830).
highlight() {
  if retry darkened 740 720; then
    echo "ok: the left zone of panel 6 darkens under the dragged tab"
  else
    fail "the left zone of panel 6 did not darken: #$got"
  fi
  shoot dragging
}
drag 714 292 740 690 highlight
expect_color "panels 4 and 6 now share the bottom row" 954 700 "$page"
expect_color "panel 4 lies left of the new divider" 800 700 "$panel"
expect_color "no drop zone is left over panel 6" 740 720 "$panel"
shoot moved

# The divider between the browser and the column, 200 pixels to the left.
drag 640 400 440 400 true
expect_color "the divider follows the drag" 440 400 "$page"
expect_color "the column takes the freed space" 640 400 "$panel"
shoot divider

# Now the column spans x 445 to 1264; the bottom row holds panel 4 (445 to
# 849) and panel 6 (859 to 1264), whose tab starts at (859, 535).
click $((859 + 28)) $((535 + 13))
expect_color "maximized, panel 6 covers the divider" 440 400 "$panel"
expect_color "maximized, panel 6 covers the whole workspace" 954 150 "$panel"
shoot maximized
click $((16 + 28)) $((16 + 13))
expect_color "restored, the divider is back where it was dragged" 440 400 "$page"
expect_color "restored, panels 1 and 2 are apart again" 854 150 "$page"
shoot restored

# Panel 1 (445 to 849 in the top row) closes; panel 2 takes the whole row.
# It cannot be maximized, so its close button comes first.
click $((445 + 28)) $((16 + 13))
expect_color "after closing panel 1, panel 2 fills the row" 854 100 "$panel"
shoot closed

# A smaller window: the workspace follows its size. (Its minimum size is a
# hint to window managers, and this X server runs none.)
xdotool windowsize "$window" 640 480
expect_color "the workspace follows the window's width" $((640 - 8)) 240 "$page"
expect_color "the workspace ends 16 pixels before the window's right edge" $((640 - 20)) 240 "$panel"
shoot small

e2e_close_window 10

e2e_finish
