#!/usr/bin/env bash
# End-to-end test of the browser panel with the real browser engine: the
# workspace application in a real X window shows its start page, a click and
# typed text (with umlauts) reach the page, the permission dialog asks and
# its answers reach the page, and the panel dragged to another place and
# maximized still shows the same running page, not a reloaded one. Then the
# window closes and nothing of the browser is left behind.
#
# Usage: browser_e2e.sh <workspace executable>
# It runs on an X server of its own (see e2e_common.sh).
#
# Positions come from the screenshots: the page's parts are found by their
# colours (web/chart/chart.css), the panels by the workspace's geometry in
# its 1280 x 800 window (16 pixels of padding, 10-pixel dividers, panes split
# evenly, tab strips 30 pixels high).
set -euo pipefail

app=${1:?"usage: $0 <workspace executable>"}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e_common.sh"
e2e_own_x_server "$@"
e2e_require python3 setxkbmap
e2e_keyboard_with_umlauts

# The browser starts in a second or two; under the sanitizers and on a busy
# machine it may take many times that.
e2e_wait=60

# The start page's colours.
accent=2962ff     # the camera button, the focus ring of the symbol input
page=0f131c       # the page's background, also inside the symbol input
card=161b26       # the page's header and cards
rising=26a69a     # rising candles; the chip of an allowed camera
falling=ef5350    # falling candles; the chip of a denied camera
link=1976D2       # the text buttons of the application's dialog

export E2E_CONVERT=$convert

# A fresh temporary folder: the browser's profile lies in it while it runs.
mkdir "$shots/tmp"
e2e_start '^Workspace$' env TMPDIR="$shots/tmp" "$app"

# A place found in a screenshot that showed something else may lie outside.
click() {
  if (($1 < 0 || $2 < 0)); then fail "the click at ($1, $2) lies outside the window"; return; fi
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# A press, a walk in small steps and a release, as a hand would drag.
drag() { # from_x from_y to_x to_y
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  for step in $(seq 1 10); do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * step / 10)) $(($2 + ($4 - $2) * step / 10))
    sleep 0.03
  done
  xdotool mouseup 1
}

# Sets chart: the candles of both colours show in the region.
chart_shows() { # x y w h
  shoot current
  local up down
  up=$(query count "$rising" 40 "$@")
  down=$(query count "$falling" 40 "$@")
  why="$up rising and $down falling candle pixels"
  ((up > 150 && down > 150))
}

# The page's header and cards, in the region.
page_shows() { # x y w h
  shoot current
  local cards
  cards=$(query count "$card" 6 "$@")
  why="$cards pixels of the page's cards"
  ((cards > 10000))
}

# Sets bx by bw bh: the camera button, the widest block of the accent colour.
find_camera_button() { # x y w h
  local found
  found=$(query bar "$accent" 40 "$@") || return 1
  read -r bx by bw bh <<<"$found"
  why="the widest accent block is $found"
  ((bw > 100 && bh > 15 && bh < 45))
}

# Sets ix iy ih: the symbol input, the only block of the page's background
# 20 to 50 pixels high above the camera button, next to the left edge that
# they share (the gaps between the page's cards are lower).
find_symbol_input() {
  local run start length
  for run in $(query runs "$page" 8 $((bx + 2)) 46 $((by - 46))); do
    start=${run%:*} length=${run#*:}
    if ((length >= 20 && length <= 50)); then
      ix=$((bx + 1)) iy=$start ih=$length
      return 0
    fi
  done
  why="no input-sized run of the page's background: $(query runs "$page" 8 $((bx + 2)) 46 $((by - 46)))"
  return 1
}

focus_ring_shows() {
  shoot current
  local ring
  ring=$(query count "$accent" 60 $((ix - 4)) $((iy - 4)) 40 $((ih + 8)))
  why="$ring accent pixels around the input"
  ((ring > 60))
}

# Sets text: the bounding box (x y w h) of the input's text and caret, and
# top: the top of its first letter.
input_text() {
  text=$(query ink $((ix + 2)) $((iy + 2)) 80 $((ih - 4))) || text="0 0 0 0"
  read -r _ _ tw _ <<<"$text"
  top=$(query ink $((ix + 2)) $((iy + 2)) 16 $((ih - 4)) | cut -d' ' -f2) || top=0
}

# All three typed letters, narrower than "WSX/USD". On a busy machine the
# keys reach the page one by one: two letters are about 16 pixels wide,
# three about 24.
input_shows_ascii() {
  shoot current
  input_text
  why="the input's text box is $text"
  ((tw > 20 && tw < 55))
}

# The same letters with umlauts: as wide (a caret that blinks adds a few
# pixels), and the dots rise above the first letter.
input_shows_umlauts() {
  shoot current
  input_text
  why="the input's text box is $text, its first letter's top $top; without umlauts: $ascii, $ascii_top"
  ((tw >= ascii_w - 4 && tw <= ascii_w + 4 && top <= ascii_top - 2))
}

# Answers the dialog: its actions are "Deny" then "Allow", at the right end.
answer() { # Deny|Allow
  local lx ly lw lh
  read -r lx ly lw lh <<<"$(query box "$link" 60 "$dx" "$dy" "$dw" "$dh")"
  if [ "$1" = Deny ]; then click $((lx + 8)) $((ly + lh / 2)); else click $((lx + lw - 8)) $((ly + lh / 2)); fi
}

chip_is() { # rising|falling colour: the status chip under the camera button
  shoot current
  local want other
  want=$(query count "$1" 40 "$bx" $((by + bh)) "$bw" 70)
  other=$(query count "$2" 40 "$bx" $((by + bh)) "$bw" 70)
  why="$want pixels of the expected colour, $other of the other one"
  ((want > 300 && other < 50))
}

ask_camera() { # Deny|Allow: asks, sees the dialog, answers it
  click $((bx + bw / 2)) $((by + bh / 2))
  expect "the page's camera request opens the permission dialog" dialog_shows
  shoot "dialog-$1"
  answer "$1"
  expect "the dialog closes after \"$1\"" dialog_gone
}

# The browser panel: the left half of the workspace, below its tab strip.
expect "the start page's chart shows in the browser panel" chart_shows 16 46 619 738
shoot start
expect "the page's camera button is found" find_camera_button 16 46 619 738
expect "the page's symbol input is found" find_symbol_input

# A click in the page gives its input the focus (and the page the keys).
click $((ix + 10)) $((iy + ih / 2))
expect "a click in the page focuses its symbol input" focus_ring_shows
xdotool windowfocus --sync "$window"
xdotool key ctrl+a
xdotool type --delay 30 "aou"
expect "typed text shows in the page's input" input_shows_ascii
ascii=$text ascii_top=$top ascii_w=$tw
xdotool key ctrl+a
xdotool key --delay 60 adiaeresis odiaeresis udiaeresis
expect "typed umlauts show in the page's input" input_shows_umlauts
umlauts_w=$tw umlauts_top=$((top - iy))
shoot typed
xdotool key Return
changed() {
  shoot current
  local differ
  differ=$(python3 "$here/../screen.py" diff "$shots/current.png" "$shots/typed.png" 40 16 46 $((bx - 40)) 738)
  why="$differ pixels changed"
  ((differ > 2000))
}
expect "Enter shows the typed market's chart" changed
shoot market

# A refusal now, the grant after the move: the engine remembers a grant, so
# that the page would not ask again.
ask_camera Deny
expect "the page sees the refusal: its chip turns red" chip_is "$falling" "$rising"
shoot denied

# The browser tab, which has no title, onto the left zone of panel 6 (x 645
# to 830, y 565 to 784). The column then spans the workspace, and its bottom
# row holds the browser panel (16 to 635) and panel 6.
drag 24 30 740 690
expect "the panel shows the page in its new place" page_shows 16 565 619 219
shoot moved

# Maximized, the page has room to show all it had. The first button of the
# tab (its tab strip starts at y 535) maximizes it: the leftmost dark glyph
# between the tab's borders.
shoot current
read -r gx gy _ gh <<<"$(query box 000000 90 19 538 40 24)"
click $((gx + 5)) $((gy + gh / 2))
# The pointer comes to rest over the page, as a user's would.
xdotool mousemove --window "$window" 300 400
expect "maximized, the panel shows the page across the workspace" page_shows 700 120 500 600
# An open fault: on a busy machine the panel has been seen to keep the
# page's former frame stretched over its new size here for minutes.
expect "the camera button is found again, at the page's new size" find_camera_button 16 46 1248 738
shoot maximized
expect "no reload: the chip still tells that the camera was refused" chip_is "$falling" "$rising"
expect "the symbol input is found again" find_symbol_input
same_text() {
  shoot current
  input_text
  why="the input's text box is $text, its first letter's top $((top - iy)) below the input's; before the move: $umlauts_w wide, $umlauts_top"
  ((tw >= umlauts_w - 4 && tw <= umlauts_w + 4 && top - iy == umlauts_top))
}
expect "no reload: the input still holds the typed umlauts" same_text
# A page refused once is refused again unasked, as browsers do, until it
# loads anew: the second ask brings no dialog.
click $((bx + bw / 2)) $((by + bh / 2))
sleep 2
expect "a page once refused is not asked again" dialog_gone
expect "the page sees the second refusal" chip_is "$falling" "$rising"
# The reload button: the dark glyph at the right end of the address field.
shoot current
read -r rx ry rw rh <<<"$(query box 000000 90 1180 70 60 40)"
click $((rx + rw / 2)) $((ry + rh / 2))
reloaded() {
  shoot current
  local refused
  refused=$(query count "$falling" 40 "$bx" $((by + bh)) "$bw" 70)
  why="$refused pixels of the refusal's colour under the camera button"
  ((refused < 50))
}
expect "the reload button loads the page anew" reloaded
ask_camera Allow
expect "the new page sees the grant: its chip turns green" chip_is "$rising" "$falling"
shoot allowed

# The browser and its renderers, and the folder of its profile, go with the
# application.
browser_processes=$(e2e_descendants "$app_pid")
[ -n "$browser_processes" ] || fail "no browser process ran under the application"
e2e_close_window 20
expect "no browser process outlives the application" e2e_all_gone $browser_processes
leftovers=$(ls -A "$shots/tmp")
[ -z "$leftovers" ] || fail "the application left temporary files: $leftovers"

e2e_finish
