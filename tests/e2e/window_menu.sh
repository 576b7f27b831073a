#!/usr/bin/env bash
# The real program in a window on a private Xvfb display: chosen by itself
# when a display is there, the title screen and the main menu read back from
# screenshots cell by cell against the VGA font, the bar moved by keys, a
# picture saved by Ctrl+F12, no CPU while it waits at the menu, and the
# window's close button ending it like Quit (exit code 0, rules written).
# It prints how long the window and its first frame took to appear, and the
# CPU ticks used while idle.
#
#   bash tests/e2e/window_menu.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: window_menu.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"
e2e_xvfb_start

# ---- Choosing the front-end -------------------------------------------------

# --terminal is taken even with a display: here there is no terminal, so it
# says so, and no window ever opens.
DISPLAY=$E2E_DISPLAY "$program" --terminal </dev/null >/dev/null 2>"$E2E_WORK/terminal.txt"
[ $? = 1 ] || e2e_window_fail "--terminal without a terminal did not exit 1"
grep -q "terminal" "$E2E_WORK/terminal.txt" || e2e_window_fail "--terminal gave no message"

# ---- Start-up: the window and its first frame ---------------------------------

e2e_window_start "$dir" "$program"
e2e_window_wait_shown || e2e_window_fail "no window"
shown_ms=$(($(date +%s%3N) - E2E_WINDOW_START_MS))
# The first frame is the title screen on the green felt (the window is
# 1280 x 960, the text screen at 2x from y = 80: this is row 13, column 1).
e2e_wait_until 15 0.02 eval '[ "$(e2e_window_pixel 10 470)" = 00aa00 ]'
[ "$(e2e_window_pixel 10 470)" = 00aa00 ] || e2e_window_fail "the title screen never showed"
frame_ms=$(($(date +%s%3N) - E2E_WINDOW_START_MS))
echo "window: shown after ${shown_ms} ms, first frame seen after ${frame_ms} ms"

e2e_window_wait_for "Press a key to continue." || e2e_window_fail "no title screen"
e2e_window_keys space
e2e_window_wait_for "Quit for the Night" || e2e_window_fail "no main menu"

# ---- The menu, cell by cell --------------------------------------------------

row_is() {
  local got
  got=$(e2e_window_row "$1" | sed 's/ *$//')
  [ "$got" = "$2" ] || e2e_window_fail "row $1 is '$got', expected '$2'"
}
row_is 9 "                   ╔═══════════════════════════════════════╗"
row_is 10 "                   ║  See License / Help for Talmorex      ║"
row_is 12 "                   ║  Use the Rules from Last Night's Game ║"
row_is 14 "                   ║  Get on with the Poker Game           ║"
row_is 19 "                   ╚═══════════════════════════════════════╝"
row_is 21 "                      Quit for the Night"

# bar_on ROW: the item's first letter (column 23) is black on light grey
# there, black on green on the other items, light grey on black for Quit.
bar_shown() { [ "$(e2e_window_capture --attr | sed -n "${1}p" | cut -d ' ' -f 23)" = 70 ]; }
bar_on() {
  local attrs row want got
  e2e_wait_until "$E2E_TIMEOUT" 0.05 bar_shown "$1"
  attrs=$(e2e_window_capture --attr)
  for row in 10 12 14 16 18 21; do
    want=20
    [ "$row" = 21 ] && want=07
    [ "$row" = "$1" ] && want=70
    got=$(sed -n "${row}p" <<<"$attrs" | cut -d ' ' -f 23)
    [ "$got" = "$want" ] || e2e_window_fail "row $row column 23 has attribute $got, expected $want (bar on $1)"
  done
}
bar_on 14
e2e_window_keys Down
bar_on 16
e2e_window_keys ctrl+e ctrl+e  # Ctrl-E is Up
bar_on 12
e2e_window_keys Up
bar_on 10
e2e_window_keys End
bar_on 21
e2e_window_keys Home Down Down
bar_on 14

# ---- A picture for the player ------------------------------------------------

e2e_window_keys ctrl+F12
e2e_wait_until "$E2E_TIMEOUT" 0.05 test -s "$dir/talmorex-1.png"
[ -s "$dir/talmorex-1.png" ] || e2e_window_fail "Ctrl+F12 wrote no picture"
sleep 0.2  # written whole before it is read
[ "$(identify -format '%w x %h' "$dir/talmorex-1.png")" = "640 x 400" ] ||
  e2e_window_fail "the picture is not the 640 x 400 text screen"
python3 "$here/window_screen.py" "$dir/talmorex-1.png" >"$E2E_WORK/picture.txt" ||
  e2e_window_fail "the picture is not the text screen in the VGA font"
e2e_window_capture >"$E2E_WORK/window.txt"
cmp -s "$E2E_WORK/picture.txt" "$E2E_WORK/window.txt" ||
  e2e_window_fail "the picture differs from the window: $(diff "$E2E_WORK/picture.txt" "$E2E_WORK/window.txt")"

# ---- Waiting uses no CPU -----------------------------------------------------

sleep 1.5  # the silent sound device, if any, is given back after a second
before=$(e2e_window_cpu_ticks)
sleep 10
ticks=$(($(e2e_window_cpu_ticks) - before))
echo "window: ${ticks} CPU ticks in 10 s at the menu"
# A wait that polled would use hundreds.
[ "$ticks" -le 1 ] || e2e_window_fail "${ticks} CPU ticks in 10 s while waiting at the menu"

# ---- Closing the window is Quit ----------------------------------------------

rm -f "$dir/TALMOREX.PKR"
e2e_window_close || e2e_window_fail "could not ask the window to close"
e2e_window_wait_exit || e2e_window_fail "closing the window did not end the program"
[ "$E2E_WINDOW_CODE" = 0 ] || e2e_window_fail "exit code $E2E_WINDOW_CODE after closing the window"
e2e_check_rules_file "$dir" "when the window was closed"

echo "window_menu: all checks passed"
