#!/usr/bin/env bash
# Started from the desktop's menu there is no terminal to read stderr: what
# stops the game is shown in a box on the display as well, and when no
# window can be opened the reason given is the window's (a missing library),
# not the terminal's.
#
#   bash tests/e2e/desktop_messages.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: desktop_messages.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

e2e_xvfb_start
touch "$E2E_WORK/file"

# A folder that cannot be made, from the menu: a box says so; OK ends it.
(cd / && DISPLAY=$E2E_DISPLAY XDG_DATA_HOME="$E2E_WORK/file" "$program" --desktop \
  </dev/null >/dev/null 2>"$E2E_WORK/stderr"; echo $? >"$E2E_WORK/code") &
# The box by its title (xdotool's search does not see SDL's message boxes).
box_shown() {
  DISPLAY=$E2E_DISPLAY xwininfo -root -tree |
    awk '/"Talmorex Video Poker"/ { print $1; found = 1; exit } END { exit !found }' >"$E2E_WORK/box"
}
e2e_wait_until 20 0.1 box_shown || e2e_fail "no message box; stderr: $(cat "$E2E_WORK/stderr"), exit code $(cat "$E2E_WORK/code" 2>&1), windows: $(DISPLAY=$E2E_DISPLAY xwininfo -root -tree)"
[ ! -s "$E2E_WORK/code" ] || e2e_fail "the game ended without waiting for the box to be read"
DISPLAY=$E2E_DISPLAY import -window "$(head -n 1 "$E2E_WORK/box")" "$E2E_WORK/box.png" 2>/dev/null
DISPLAY=$E2E_DISPLAY xdotool key --window "$(head -n 1 "$E2E_WORK/box")" Return 2>/dev/null
e2e_wait_until 10 0.1 test -s "$E2E_WORK/code" || e2e_fail "the box's OK did not end the game"
[ "$(cat "$E2E_WORK/code")" = 1 ] || e2e_fail "exit code $(cat "$E2E_WORK/code")"
grep -qx "talmorex: cannot make $E2E_WORK/file/talmorex: Not a directory" "$E2E_WORK/stderr" ||
  e2e_fail "stderr: $(cat "$E2E_WORK/stderr")"

# Without SDL (installed without the window's libraries) and no terminal:
# the missing library is named, exit 1. A private mount hides the library.
sdl=$(ldconfig -p | awk '/libSDL2-2\.0\.so\.0 .*x86-64/ { print $NF; exit }')
if [ "$(id -u)" = 0 ] && [ -n "$sdl" ] && unshare -m true 2>/dev/null; then
  out=$(cd / && XDG_DATA_HOME="$E2E_WORK/data" DISPLAY=$E2E_DISPLAY unshare -m sh -c 'mount --bind /dev/null "$1" && shift && exec "$@"' \
    sh "$sdl" "$program" --desktop -N </dev/null 2>&1 >/dev/null)
  code=$?
  [ "$code" = 1 ] || e2e_fail "exit code $code without SDL: $out"
  [ "$out" = "talmorex: cannot open a window: the SDL library (libSDL2-2.0.so.0) is not installed, and there is no terminal to play in" ] ||
    e2e_fail "without SDL: '$out'"
else
  echo "desktop_messages: SDL cannot be hidden here (needs root and unshare): not tried"
fi

echo "desktop_messages: all checks passed"
