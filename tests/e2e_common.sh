# Shared set-up of the end-to-end tests, sourced by their scripts: a real
# program in a real X window, driven with xdotool and checked by the pixels of
# screenshots.
#
# Each test runs on an X server of its own (Xvfb), so that it never moves the
# pointer or changes the keyboard layout of a display someone is using.
# E2E_SCREENSHOTS=<dir> keeps the screenshots there; after a failure they are
# kept anyway and their folder is printed.

e2e_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# Runs the calling script again on an X server of its own, unless it already
# is on one. Call it with the script's arguments. The server picks a free
# display itself and tells which (-displayfd): tests started side by side
# with xvfb-run -a could pick the same one, and one of them found no display.
e2e_own_x_server() {
  if [ -n "${E2E_XVFB:-}" ]; then return; fi
  if ! command -v Xvfb >/dev/null; then
    echo "FAIL: Xvfb is missing (scripts/setup.sh installs xvfb)" >&2
    exit 1
  fi
  local told status=0
  told=$(mktemp)
  # -noreset: the server would reset when its last client goes, and with it
  # the keyboard layout set before the application connects.
  Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x800x24 3>"$told" 2>/dev/null &
  local server=$!
  trap 'kill "$server" 2>/dev/null; exit 143' TERM INT HUP
  while [ ! -s "$told" ] && kill -0 "$server" 2>/dev/null; do sleep 0.05; done
  if [ ! -s "$told" ]; then
    rm -f "$told"
    echo "FAIL: Xvfb did not start" >&2
    exit 1
  fi
  DISPLAY=":$(head -n1 "$told")" E2E_XVFB=1 "$0" "$@" || status=$?
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$told"
  exit "$status"
}

# /usr/local/bin/convert may be a stand-in: use ImageMagick's own binaries.
import=/usr/bin/import
convert=$(command -v convert-im6 || echo /usr/bin/convert)

e2e_require() { # tools beyond xdotool and ImageMagick
  for tool in xdotool "$import" "$convert" "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "FAIL: $tool is missing (scripts/setup.sh installs it)" >&2
      exit 1
    fi
  done
}

# A layout with the umlauts on keys of their own: xdotool then types them
# with plain key presses instead of remapping a spare key for each, which
# races with a busy client reading the keymap.
e2e_keyboard_with_umlauts() {
  setxkbmap de
  if [[ "$(xmodmap -pke)" != *" = udiaeresis "* ]]; then
    echo "FAIL: the German keyboard layout did not take: $(setxkbmap -query | tr '\n' ' ')" >&2
    exit 1
  fi
}

shots=${E2E_SCREENSHOTS:-$(mktemp -d)}
mkdir -p "$shots"
failures=0
app_pid=
window=

e2e_cleanup() {
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  # A browser profile in the temporary folder is the application's clean-up
  # helper's to remove, once the browser's own helpers have ended: removing
  # it under them fails on what they still write. Up to 5 s.
  local waited
  for waited in $(seq 1 100); do
    [ -z "$(ls -A "$shots/tmp" 2>/dev/null)" ] && break
    sleep 0.05
  done
  if ((failures)) || [ -n "${E2E_SCREENSHOTS:-}" ]; then
    echo "screenshots: $shots"
  else
    rm -rf "$shots"
  fi
}
trap e2e_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Starts the program and waits for its window, whose title matches the
# pattern; sets app_pid and window. Its output goes to $shots/app.log.
e2e_start() { # title-pattern command...
  local title=$1
  shift
  "$@" >"$shots/app.log" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1) || true
  if [ -z "$window" ]; then
    failures=1
    echo "FAIL: the window did not appear; the program's output:" >&2
    cat "$shots/app.log" >&2
    exit 1
  fi
}

# Logical to physical pixels; a script whose program scales redefines it.
px() { echo "$1"; }

shoot() { "$import" -window "$window" "$shots/$1.png"; }

pixel() { # shot x y -> RRGGBB
  "$convert" "$shots/$1.png" -format "%[hex:p{$(px "$2"),$(px "$3")}]" info:
}

# Waits for a check to hold; a failure keeps the screenshot it failed on.
expect() { # description check...
  local description=$1
  shift
  if retry "$@"; then
    echo "ok: $description"
  else
    fail "$description (${why:-})"
    cp "$shots/current.png" "$shots/failed-$failures.png"
  fi
}

# Asks tests/screen.py about the last "current" screenshot.
query() { E2E_CONVERT=$convert python3 "$e2e_here/screen.py" "$1" "$shots/current.png" "${@:2}"; }

# Sets dx dy dw dh: the application's modal dialog, the widest white block in
# the middle of its 1280 x 800 window (the rest is dimmed under it).
dialog_shows() {
  shoot current
  local found
  found=$(query bar FFFFFF 0 200 150 880 500) || return 1
  read -r dx dy dw dh <<<"$found"
  why="the widest white block is $found"
  ((dw > 300 && dh > 80))
}
dialog_gone() { ! dialog_shows; }

# Input reaches the program through its event loop: every check waits for
# the screen to show the expected state, up to e2e_wait seconds (a loaded
# machine with a sanitizer build is slow).
e2e_wait=20
retry() { # command... ; runs it until it succeeds
  local deadline=$((SECONDS + e2e_wait))
  until "$@"; do
    if ((SECONDS >= deadline)); then return 1; fi
    sleep 0.1
  done
}

color_is() { # x y RRGGBB
  shoot current
  got=$(pixel current "$1" "$2")
  [ "$got" = "$3" ]
}

expect_color() { # description x y RRGGBB
  if retry color_is "$2" "$3" "$4"; then
    echo "ok: $1"
  else
    fail "$1: pixel ($2, $3) is #$got, expected #$4"
  fi
}

# The processes under the program: the browser and its renderers.
e2e_descendants() { # pid
  local child
  for child in $(pgrep -P "$1"); do
    echo "$child"
    e2e_descendants "$child"
  done
}

# None of the processes is still there; sets why otherwise.
e2e_all_gone() { # pid...
  local pid
  for pid in "$@"; do
    if kill -0 "$pid" 2>/dev/null; then
      why="process $pid ($(cat /proc/"$pid"/comm 2>/dev/null)) is still there"
      return 1
    fi
  done
}

# Asks the window to close as a window manager's close button does, and
# checks that the program then ends with status 0.
e2e_close_window() { # seconds to wait for the end
  python3 "$e2e_here/app/close_window.py" "$window"
  local status=0
  timeout "$1" tail --pid="$app_pid" -f /dev/null || fail "the application did not end after its window was closed"
  wait "$app_pid" || status=$?
  app_pid=
  if [ "$status" -eq 0 ]; then echo "ok: closing the window ends the application with status 0"; else fail "exit status $status"; fi
}

e2e_finish() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}
