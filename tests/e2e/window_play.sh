#!/usr/bin/env bash
# Hands on the graphics table in the real window, on a private Xvfb display,
# played by keys: the green felt read back from the window, the buck under
# the first card in the hold phase, Esc there (the coins stay spent), a whole
# hand in a second game, and the stake the rules file holds after Quit.
#
#   bash tests/e2e/window_play.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: window_play.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"
e2e_xvfb_start

# The window shows the 640 x 480 graphics at twice their size.
# wait_pixel X Y RRGGBB WHAT: the screen pixel (X, Y) shows the colour.
pixel_is() {
  [ "$(e2e_window_pixel $(($1 * 2)) $(($2 * 2)))" = "$3" ]
}
wait_pixel() {
  e2e_wait_until 20 0.02 pixel_is "$1" "$2" "$3" ||
    e2e_window_fail "$4: pixel ($1, $2) is $(e2e_window_pixel $(($1 * 2)) $(($2 * 2))), not $3"
}
felt=00aa00
yellow=ffff55

e2e_window_start "$dir" "$program"
e2e_window_wait_shown || e2e_window_fail "no window"
e2e_window_wait_for "Press a key to continue." || e2e_window_fail "no title screen"
e2e_window_keys space
e2e_window_wait_for "Quit for the Night" || e2e_window_fail "no main menu"

# A fresh rules file wants graphics wherever they can be had: the game item
# opens the felt, and the first bet's key help box lies over the card row.
e2e_window_keys g
wait_pixel 10 150 "$felt" "the graphics table"
wait_pixel 80 260 ffffff "the key help box"

# Two coins, the deal; the buck stands under the first card. Esc there ends
# the game without a draw.
e2e_window_keys 2 Return
wait_pixel 65 369 "$yellow" "the buck under slot 1"
e2e_window_keys Escape
e2e_window_wait_for "Quit for the Night" || e2e_window_fail "Esc in the hold phase did not end the game"

# The second game of the run: three coins, the deal, hold all, the draw, and
# Esc at the next bet (a key during a count-up stops it and then acts).
e2e_window_keys g
wait_pixel 10 150 "$felt" "the graphics table again"
e2e_window_keys 3 Return
wait_pixel 65 369 "$yellow" "the buck in the second game"
e2e_window_keys r Return
sleep 1
e2e_window_keys Escape
e2e_window_wait_for "Quit for the Night" || e2e_window_fail "Esc at the bet did not end the game"
e2e_window_keys q
e2e_window_wait_exit || e2e_window_fail "Quit did not end the program"
[ "$E2E_WINDOW_CODE" = 0 ] || e2e_window_fail "exit code $E2E_WINDOW_CODE after Quit"
e2e_check_rules_file "$dir" "at Quit"

saved=$(e2e_rules_file_stake "$dir")
# 500 less the two coins of the first game and the three of the second, plus
# what the second hand paid for 3 coins of $1 (nothing, or 1, 2, 3, 5, 8, 35,
# 100 or 1000 per coin, a royal flush also the 10000 jackpot).
ok=
for paid in 0 3 6 9 15 24 105 300 3000 13000; do
  [ "$saved" = "$(awk -v p=$paid 'BEGIN { printf "%.2f", 495 + p }')" ] && ok=1
done
[ -n "$ok" ] || e2e_window_fail "rules file holds a stake of $saved, not 495.00 plus a payoff of the hand"
echo "stake saved: $saved"
echo "window_play: all checks passed"
