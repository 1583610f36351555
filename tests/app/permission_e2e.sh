#!/usr/bin/env bash
# End-to-end test of the permission prompts with the real browser engine: a
# page asks for the camera and at once for the microphone, and a fast double
# click on "Allow" of the prompt on top (the microphone's) answers only that
# one: the camera's prompt, which the user had not seen, still asks. A
# geolocation prompt shows its whole question (its screenshot is
# geolocation-prompt.png, kept with E2E_SCREENSHOTS=folder).
#
# Usage: permission_e2e.sh <workspace executable>
# It runs on an X server of its own (see e2e_common.sh). The pages come from
# permission_pages/, served on 127.0.0.1.
set -euo pipefail

app=${1:?"usage: $0 <workspace executable>"}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e_common.sh"
e2e_own_x_server "$@"
e2e_require python3
e2e_wait=60

grey=808080      # an ask still open
granted=00c000
refused=c00000
# The same under the dark barriers of open prompts (each lets 46 % through).
grey_under_two=1b1b1b
grey_under_one=3b3b3b
granted_under_one=005800
link=1976D2      # the text buttons of the application's dialog

export E2E_CONVERT=$convert

# The pages, on a port the system picks.
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$here/permission_pages" \
  >"$shots/server.log" 2>&1 &
server_pid=$!
trap 'kill $server_pid 2>/dev/null || true; e2e_cleanup' EXIT
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/.*port \([0-9]*\).*/\1/p' "$shots/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { fail "the page server did not start"; e2e_finish; }

mkdir "$shots/tmp"
e2e_start '^Workspace$' env TMPDIR="$shots/tmp" "$app"

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# The browser panel fills the left half of the 1280 x 800 window: its tab
# strip at the top, then 20 pixels of padding around the address field and
# the page below it.
page_x=41 page_y=118
chip_is() { # name x colour: the page's chip at x (page coordinates) has the colour
  shoot current
  local count
  count=$(query count "$3" 24 $((page_x + $2 + 20)) $((page_y + 20)) 200 100)
  why="the $1 chip has $count pixels of #$3"
  ((count > 15000))
}

# Sets ax ay (Allow) and nx ny (Deny): the dialog's actions at its bottom right.
find_actions() {
  local lx ly lw lh
  read -r lx ly lw lh <<<"$(query box "$link" 60 "$dx" "$dy" "$dw" "$dh")"
  ax=$((lx + lw - 8)) ay=$((ly + lh / 2)) nx=$((lx + 8)) ny=$((ly + lh / 2))
}

open_page() { # path
  click 200 90
  xdotool key --window "$window" ctrl+a
  xdotool type --window "$window" --delay 20 "http://127.0.0.1:$port/$1"
  xdotool key --window "$window" Return
}

# Long enough for a prompt to take input once it shows.
settle() { sleep 0.8; }

# The start page's cards: the browser is up and the address field takes
# input.
start_page_shows() {
  shoot current
  local cards
  cards=$(query count 161b26 6 16 46 619 738)
  why="$cards pixels of the start page's cards"
  ((cards > 10000))
}
expect "the start page shows" start_page_shows

open_page camera_then_microphone.html
expect "the page's asks open a prompt" dialog_shows
expect "both asks are open" chip_is camera 0 "$grey_under_two"
settle
shoot prompts
find_actions
xdotool mousemove --window "$window" "$ax" "$ay" click --repeat 2 --delay 30 1
expect "the double click grants the microphone" chip_is microphone 270 "$granted_under_one"
sleep 1
expect "the camera still asks" chip_is camera 0 "$grey_under_one"
expect "the camera's prompt is still open" dialog_shows
shoot after-double-click
settle
find_actions
click "$nx" "$ny"
expect "Deny refuses the camera" chip_is camera 0 "$refused"
expect "no prompt is left" dialog_gone

open_page geolocation.html
expect "the geolocation ask opens a prompt" dialog_shows
shoot geolocation-prompt
xdotool key --window "$window" Escape
expect "Escape dismisses the prompt" dialog_gone
expect "the page hears no answer as a refusal" chip_is position 0 "$refused"

e2e_close_window 20
e2e_finish
