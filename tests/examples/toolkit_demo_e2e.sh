#!/usr/bin/env bash
# End-to-end test of the toolkit demo in a real X window: clicks, typing,
# dragging and hovering with xdotool, checked by the pixels of screenshots.
#
# Usage: toolkit_demo_e2e.sh <toolkit_demo executable>
# It runs on an X server of its own (see e2e_common.sh).
#
# Positions and colours are those of examples/toolkit_demo/main.cpp, in the
# demo's logical pixels.
set -euo pipefail

demo=${1:?"usage: $0 <toolkit_demo executable>"}
source "$(cd "$(dirname "$0")" && pwd)/../e2e_common.sh"
e2e_own_x_server "$@"
e2e_require setxkbmap
e2e_keyboard_with_umlauts

# Colours (RRGGBB) from the demo's palette.
header=37474F
tap_off=B0BEC5
tap_on=FF8F00
track=E3E8EB
drag_box=3949AB
hover=E0F2F1
hovered=26A69A

e2e_start '^Toolkit demo$' "$demo"

# Physical pixels per logical pixel: the window is 640 logical pixels wide.
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$(awk -v width="$WIDTH" 'BEGIN { print width / 640 }')
px() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", v * s }'; }

dark_pixels() { # shot x y width height -> number of pixels darker than mid-grey
  "$convert" "$shots/$1.png" -crop "$(px "$4")x$(px "$5")+$(px "$2")+$(px "$3")" +repage \
    -colorspace Gray -threshold 50% -format '%[fx:round(w*h*(1-mean))]' info:
}

# The ink of the text in the field, counted once the demo has handled every
# key sent before. The demo handles input on its own time, so the count is
# taken from the first frame that shows the hover of a pointer move sent
# after the keys: the X server hands the demo its input in order. The caret
# blinks, so it is parked at the start of the line, left of the counted area.
settle_field() { # -> $ink
  xdotool key Home
  xdotool mousemove --window "$window" "$(px 112)" "$(px 256)"
  retry color_is 20 228 "$hovered" || fail "the hover that follows the keys did not show"
  ink=$(dark_pixels current 242 228 376 56)
  xdotool mousemove --window "$window" "$(px 112)" "$(px 360)"
  retry color_is 20 228 "$hover" || fail "the hover did not end"
  xdotool key End
}

expect_field() { # description comparison number
  settle_field
  if [ "$ink" "$2" "$3" ]; then
    echo "ok: $1 ($ink dark pixels)"
  else
    fail "$1: the field has $ink dark pixels, expected $2 $3"
  fi
}

click() { xdotool mousemove --window "$window" "$(px "$1")" "$(px "$2")" click 1; }

# The first frame.
expect_color "header painted" 8 8 "$header"
shoot before
expect_color "box 2 starts grey" 132 68 "$tap_off"
expect_color "the drag box starts at the left end" 20 148 "$drag_box"
expect_color "the hover box starts plain" 20 228 "$hover"

click 176 96
expect_color "a click turns box 2 orange" 132 68 "$tap_on"
expect_color "box 1 stays grey" 20 68 "$tap_off"
click 176 96
expect_color "a second click turns box 2 grey again" 132 68 "$tap_off"
click 288 96
expect_color "a click turns box 3 orange" 244 68 "$tap_on"

# The field takes the focus after the first frame; the keyboard follows the
# window's X focus.
xdotool windowfocus --sync "$window"
settle_field
empty=$ink
xdotool type --delay 20 "Hello, toolkit"
expect_field "typed text shows in the field" -gt $((empty + 200))
typed=$ink
xdotool type --delay 20 "ü"
expect_field "a two-byte character shows" -gt "$typed"
xdotool key BackSpace
expect_field "backspace takes the whole two-byte character away" -eq "$typed"
xdotool key --delay 20 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
expect_field "backspace deletes characters" -lt "$typed"
xdotool type --delay 20 "kit"

# A horizontal drag of 240 pixels, with some vertical wobble that the
# axis-locked drag ignores.
xdotool mousemove --window "$window" "$(px 64)" "$(px 176)" mousedown 1
for step in $(seq 1 12); do
  xdotool mousemove --window "$window" "$(px $((64 + step * 20)))" "$(px $((176 + step % 3 * 8)))"
  sleep 0.02
done
xdotool mouseup 1
expect_color "the dragged box has moved right" 300 148 "$drag_box"
expect_color "the track shows where the box was" 20 148 "$track"
expect_color "the drag box stays on its track" 300 204 "$drag_box"

xdotool mousemove --window "$window" "$(px 112)" "$(px 256)"
expect_color "hovering highlights the hover box" 20 228 "$hovered"
shoot after
xdotool mousemove --window "$window" "$(px 112)" "$(px 360)"
expect_color "leaving the hover box ends the highlight" 20 228 "$hover"

if ! kill -0 "$app_pid" 2>/dev/null; then
  fail "the demo ended during the test; its output:"
  cat "$shots/app.log" >&2
fi
e2e_finish
