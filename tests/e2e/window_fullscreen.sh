#!/usr/bin/env bash
# The window under a real window manager (evilwm) on a private Xvfb display:
# F11 and Alt+Enter put it in full screen over the whole screen and back to
# the size it had, the screen drawn whole-multiple scaled and centred in
# both, and neither key reaches the game (the title screen, which takes any
# key, stays); a window resized from outside keeps the picture whole and
# centred. Needs evilwm, xprop and xwininfo (scripts/deps.sh installs them).
#
#   bash tests/e2e/window_fullscreen.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: window_fullscreen.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"
e2e_xvfb_start
e2e_window_manager_start

# geometry_is "X Y WIDTH HEIGHT": the window lies there.
geometry_is() {
  [ "$(e2e_window_geometry)" = "$1" ]
}

# size_is WIDTH HEIGHT: the inside of the window has that size.
size_is() {
  [ "$(e2e_window_geometry | cut -d ' ' -f 3,4)" = "$1 $2" ]
}

# wait_geometry "X Y WIDTH HEIGHT" WHAT: the window comes to lie there.
wait_geometry() {
  e2e_wait_until "$E2E_TIMEOUT" 0.05 geometry_is "$1" ||
    e2e_window_fail "$2: the window lies at $(e2e_window_geometry), not $1"
}

# capture_to FILE: the rows and attributes of one picture of the window,
# read back as window_screen.py does (the picture must be a whole multiple
# of 640 x 400, centred, black around it). One picture for both, so both
# are of the same moment: the title screen's "Notice:" blinks.
capture_to() {
  e2e_window_shot "$E2E_WORK/shot.png" &&
    { python3 "$E2E_HERE/window_screen.py" "$E2E_WORK/shot.png" &&
      python3 "$E2E_HERE/window_screen.py" "$E2E_WORK/shot.png" --attr; } >"$1" 2>&1
}

# The title screen has two looks, "Notice:" shown and blinked off; the
# window may be caught in either. title_looks_taken keeps one of each. A
# reading takes about as long as a blink, so the pause after one varies
# (0.1 to 0.5 s): at a steady pace every reading could catch the same look.
# On a busy machine a reading takes two seconds, and five in a row catch the
# same look one time in sixteen: it is given four times the usual time, and
# ends as soon as it has both.
title_looks_taken() {
  local look=off
  capture_to "$E2E_WORK/look.txt" || return 1
  grep -q "Notice:" "$E2E_WORK/look.txt" && look=on
  grep -q "Press a key to continue." "$E2E_WORK/look.txt" && cp "$E2E_WORK/look.txt" "$E2E_WORK/title-$look.txt"
  [ -s "$E2E_WORK/title-on.txt" ] && [ -s "$E2E_WORK/title-off.txt" ] && return 0
  sleep "0.$((RANDOM % 5 + 1))"
  return 1
}

# screen_is WHAT: the window shows the title screen, in either look. Waits
# for the next frame after a change of size.
shows_title() {
  capture_to "$E2E_WORK/now.txt" &&
    { cmp -s "$E2E_WORK/title-on.txt" "$E2E_WORK/now.txt" || cmp -s "$E2E_WORK/title-off.txt" "$E2E_WORK/now.txt"; }
}
screen_is() {
  e2e_wait_until "$E2E_TIMEOUT" 0.1 shows_title ||
    e2e_window_fail "$1: the window shows $(diff "$E2E_WORK/title-on.txt" "$E2E_WORK/now.txt")"
}

# scale_is N WHAT: the 640 x 400 text screen is drawn N times its size,
# centred: the felt of its top left cell begins where it should.
scale_is() {
  local x y w h left top
  read -r x y w h <<<"$(e2e_window_geometry)"
  left=$(((w - 640 * $1) / 2))
  top=$(((h - 400 * $1) / 2))
  [ "$(e2e_window_pixel "$left" "$top")" = 00aa00 ] ||
    e2e_window_fail "$2: no felt at ($left, $top) of the ${w} x $h window for a scale of $1"
  [ "$left" = 0 ] || [ "$(e2e_window_pixel $((left - 1)) "$top")" = 000000 ] ||
    e2e_window_fail "$2: the felt begins left of ($left, $top) for a scale of $1"
  [ "$top" = 0 ] || [ "$(e2e_window_pixel "$left" $((top - 1)))" = 000000 ] ||
    e2e_window_fail "$2: the felt begins above ($left, $top) for a scale of $1"
}

e2e_window_start "$dir" "$program"
e2e_window_wait_shown || e2e_window_fail "no window"
e2e_window_wait_for "Press a key to continue." || e2e_window_fail "no title screen"
# The window opens at twice the VGA's size on the 1280 x 1024 screen.
read -r x y w h <<<"$(e2e_window_geometry)"
[ "$w $h" = "1280 960" ] || e2e_window_fail "the window opened at $w x $h, not 1280 x 960"
windowed="$x $y $w $h"
e2e_wait_until "$((E2E_TIMEOUT * 4))" 0 title_looks_taken ||
  e2e_window_fail "the title screen was not seen with \"Notice:\" both shown and blinked off"

# ---- F11 and Alt+Enter ----------------------------------------------------------

for key in F11 alt+Return; do
  e2e_window_keys "$key"
  wait_geometry "0 0 1280 1024" "$key into full screen"
  e2e_window_is_full_screen || e2e_window_fail "$key: the window manager has no full-screen state"
  # 1280 x 1024 holds the text screen twice (1280 x 800), 112 lines above
  # and below.
  screen_is "$key in full screen"
  scale_is 2 "$key in full screen"
  e2e_window_keys "$key"
  wait_geometry "$windowed" "$key back from full screen"
  e2e_window_is_full_screen && e2e_window_fail "$key: still in the full-screen state"
  screen_is "$key back from full screen"
  scale_is 2 "$key back from full screen"
done

# ---- Resized from outside -------------------------------------------------------

# Sizes that are no whole multiple: the largest one that fits, centred
# (each within the screen, so that the screenshot holds all of it).
for size in "1000 700 1" "1279 990 1" "1280 900 2"; do
  read -r w h scale <<<"$size"
  DISPLAY=$E2E_DISPLAY xdotool windowsize "$E2E_WINDOW" "$w" "$h"
  e2e_wait_until "$E2E_TIMEOUT" 0.05 size_is "$w" "$h" ||
    e2e_window_fail "the window is $(e2e_window_geometry | awk '{ print $3 " x " $4 }'), not $w x $h"
  screen_is "at $w x $h"
  scale_is "$scale" "at $w x $h"
done

# The game still has every key it was given: none, so the title waits.
e2e_window_keys space
e2e_window_wait_for "Quit for the Night" || e2e_window_fail "no main menu after the title screen"
e2e_window_close || e2e_window_fail "could not ask the window to close"
e2e_window_wait_exit || e2e_window_fail "closing the window did not end the program"
[ "$E2E_WINDOW_CODE" = 0 ] || e2e_window_fail "exit code $E2E_WINDOW_CODE after closing the window"

echo "window_fullscreen: all checks passed"
