#!/usr/bin/env bash
# The window on a bare Xvfb display (no window manager), and the display
# taken away from under the game:
# - The window has the desktop entry's icon at 16, 32, 64 and 128 pixels, its
#   class, and the game's name as title.
# - F11 without a window manager does nothing: the window keeps its place
#   and size and shows the screen whole.
# - The X server killed during a hand test run: the game ends as on a
#   hang-up, exit 129, the stake saved.
# - The window destroyed by another client (xdotool windowclose) in the
#   hold phase: the same.
#
#   bash tests/e2e/window_lost.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: window_lost.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# start_at_menu DIR: the game in a window on a fresh Xvfb display, at its menu.
start_at_menu() {
  mkdir -p "$1"
  e2e_xvfb_start
  e2e_window_start "$1" "$program" -T
  e2e_window_wait_shown || e2e_window_fail "no window"
  e2e_window_wait_for "Press a key to continue." || e2e_window_fail "no title screen"
  e2e_window_keys space
  e2e_window_wait_for "Quit for the Night" || e2e_window_fail "no main menu"
}

# deal COINS: a game at the text table, the coins played and the cards dealt.
deal() {
  e2e_window_keys g
  e2e_window_wait_for "It's your bet" || e2e_window_fail "no betting box"
  e2e_window_keys "$1" Return
  e2e_window_wait_for "=Hold" || e2e_window_fail "no hold phase"
}

# ended_as_hang_up DIR STAKE WHEN: the game ended with exit 129 and saved STAKE.
ended_as_hang_up() {
  e2e_window_wait_exit 10 || e2e_window_fail "the game did not end $3"
  [ "$E2E_WINDOW_CODE" = 129 ] || e2e_window_fail "exit code $E2E_WINDOW_CODE $3, not 129"
  e2e_check_rules_file "$1" "$3"
  local saved
  saved=$(e2e_rules_file_stake "$1")
  [ "$saved" = "$2" ] || e2e_window_fail "$3 the stake saved is $saved, not $2"
}

# ---- F11 with no window manager ---------------------------------------------------

start_at_menu "$E2E_WORK/first"
# The window carries the desktop entry's icon, at each size a desktop shows
# it at, and the game's name; its class is the one the entry names, which
# ties it to the entry in a dock.
icons=$(DISPLAY=$E2E_DISPLAY xprop -id "$E2E_WINDOW" _NET_WM_ICON)
for size in 16 32 64 128; do
  grep -q "Icon ($size x $size)" <<<"$icons" || e2e_window_fail "the window has no $size x $size icon"
done
entry_class=$(sed -n 's/^StartupWMClass=//p' "$here/../../desktop/org.talmorex.Talmorex.desktop")
[ -n "$entry_class" ] || e2e_window_fail "the desktop entry names no StartupWMClass"
window_class=$(DISPLAY=$E2E_DISPLAY xprop -id "$E2E_WINDOW" WM_CLASS)
[ "$window_class" = "WM_CLASS(STRING) = \"$entry_class\", \"$entry_class\"" ] ||
  e2e_window_fail "the window's class is not the desktop entry's $entry_class: $window_class"
DISPLAY=$E2E_DISPLAY xprop -id "$E2E_WINDOW" WM_NAME | grep -q '"Talmorex Video Poker"' ||
  e2e_window_fail "the window's title is not the game's name"
placed=$(e2e_window_geometry)
menu=$(e2e_window_capture)
for press in 1 2; do
  e2e_window_keys F11
  sleep 0.5
  [ "$(e2e_window_geometry)" = "$placed" ] ||
    e2e_window_fail "F11 ($press) without a window manager moved the window from $placed to $(e2e_window_geometry)"
  [ "$(e2e_window_capture)" = "$menu" ] || e2e_window_fail "the menu is not shown whole after F11 ($press)"
done

# ---- The X server killed in the middle of a hand test run -------------------------

deal 3
e2e_window_keys F2
e2e_window_wait_for "F2=Run Test" || e2e_window_fail "F2 did not open the hand test"
e2e_window_keys ctrl+y 5 0 0 0 0 0 0 0 0 F2
e2e_window_wait_for "Esc=Stop Test" || e2e_window_fail "the long run did not start"
kill "$E2E_XVFB_PID"
E2E_XVFB_PID=""
ended_as_hang_up "$E2E_WORK/first" 497.00 "after the X server was killed during a hand test run"
grep -q "talmorex: the connection to the display is lost" "$E2E_WORK/window.log" ||
  e2e_window_fail "nothing said why the game ended"

# ---- The window destroyed from outside in the hold phase ---------------------------

start_at_menu "$E2E_WORK/second"
deal 2
DISPLAY=$E2E_DISPLAY xdotool windowclose "$E2E_WINDOW"
ended_as_hang_up "$E2E_WORK/second" 498.00 "after the window was destroyed"

echo "window_lost: all checks passed"
