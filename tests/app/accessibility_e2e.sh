#!/usr/bin/env bash
# End-to-end test of what screen readers see of the workspace: the real
# program with the real browser engine in a real X window, on a session bus
# and the accessibility bus of its own, read and driven through AT-SPI2 by
# accessibility_e2e.py: the tabs with their roles and states, the address
# field, the "Reload" button, where the focus goes with Shift+Tab, Ctrl+Tab,
# Ctrl+L and Tab, the permission dialog's text and buttons, a panel closed
# through the accessible "Close" button of its tab, the focus given to a tab
# through the bus, and the events a screen reader hears: keys, text changes,
# the caret and bounds.
#
# Usage: accessibility_e2e.sh <workspace executable>
# It runs on an X server and a session bus of its own (see e2e_common.sh).
set -euo pipefail

app=${1:?"usage: $0 <workspace executable>"}
# A session bus of its own, on which the accessibility bus starts when the
# program asks for it. The bus daemon's notes of what it starts go.
if [ -z "${E2E_SESSION_BUS:-}" ]; then
  if ! command -v dbus-run-session >/dev/null; then
    echo "FAIL: dbus-run-session is missing (scripts/setup.sh installs dbus)" >&2
    exit 1
  fi
  exec env E2E_SESSION_BUS=1 dbus-run-session -- "$0" "$@" 2> >(grep -v "^dbus-daemon" >&2)
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e_common.sh"
e2e_own_x_server "$@"
e2e_require /usr/bin/python3

# The browser starts in a second or two; under the sanitizers and on a busy
# machine it may take many times that.
export E2E_WAIT=60
accent=2962ff  # the start page's camera button

export E2E_CONVERT=$convert
# Debian's python, which has the accessibility bindings.
step() { /usr/bin/python3 "$here/accessibility_e2e.py" "$@" || failures=$((failures + 1)); }
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

e2e_start '^Workspace$' "$app"

# Once the browser is ready the workspace is built anew: everything below
# waits for the address field, which comes with that build.
step address "https://charts.workspace.test/chart/"
step tabs
step button Reload

# The keyboard, before a click gives the page the keys: backwards from
# nothing, Shift+Tab reaches the group's strip on its selected tab; Ctrl+Tab
# switches the group to its next tab, which the focus follows; Ctrl+L puts
# the focus in the address field with the address selected; Tab goes on to
# the "Reload" button.
xdotool windowfocus --sync "$window"
xdotool key shift+Tab shift+Tab shift+Tab
step focused "page tab" 3
xdotool key ctrl+Tab
step focused "page tab" 4
xdotool key ctrl+l
step focused entry URL
step selected-text "https://charts.workspace.test/chart/"
xdotool key Tab
step focused "push button" Reload

# The page's camera button asks for the camera.
camera_button() {
  shoot current
  read -r bx by bw bh <<<"$(query bar "$accent" 40 16 46 619 738)" && ((bw > 100 && bh > 15))
}
if retry camera_button; then
  click $((bx + bw / 2)) $((by + bh / 2))
  step dialog "WebView permission requested" "WebView has requested permission 'WebviewPermissionKind.camera'"
  step press Deny
  step gone dialog "WebView permission requested"
else
  fail "the page's camera button did not show"
fi

step press-in-tab 6 Close
step gone "page tab" 6
shoot closed

# A screen reader moves the keyboard focus itself.
step grab-focus "page tab" 1
step focused "page tab" 1

# What a screen reader hears: the keys the window gets, the address field's
# text replaced and its caret moving, and the tabs of the group moving as the
# divider above it is dragged up.
heard=$shots/heard.txt
/usr/bin/python3 "$here/accessibility_e2e.py" listen listening key:x \
  object:text-changed:delete object:text-changed:insert=x object:text-caret-moved \
  "object:bounds-changed=page tab" >"$heard" 2>&1 &
listener=$!
if retry grep -q listening "$heard"; then
  xdotool key ctrl+l x
  xdotool mousemove --window "$window" 950 402 mousedown 1 mousemove --window "$window" 950 380 \
    mousemove --window "$window" 950 300 mouseup 1
fi
wait "$listener" || failures=$((failures + 1))
cat "$heard"

# Maximized, the group's tab is the object it was, moved to the top.
/usr/bin/python3 "$here/accessibility_e2e.py" listen listening \
  "object:bounds-changed=page tab" >"$heard" 2>&1 &
listener=$!
if retry grep -q listening "$heard"; then
  step act 4 maximize
fi
wait "$listener" || failures=$((failures + 1))
cat "$heard"
e2e_finish
