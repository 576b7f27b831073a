#!/usr/bin/env bash
# Rules changed in the editor outlive the evening: the real program in tmux,
# the coin set to 5 and the stake to 1234.50 in the rules editor (menu A),
# Esc, Quit; the rules file must hold both as 6-byte reals, and a new start
# must show both again, under "Use the Rules from Last Night's Game" (U) and
# in the editor.
#
#   bash tests/e2e/rules_kept.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: rules_kept.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"

# row_is N TEXT: row N of the pane, trailing blanks aside, is exactly TEXT.
row_is() {
  local got
  got=$(e2e_row "$1" | sed 's/ *$//')
  [ "$got" = "$2" ] || { echo "row $1: '$got', expected '$2'" >&2; return 1; }
}

# Title screen, then the main menu.
start_program() {
  e2e_start "$dir" "$program" -T
  e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
  e2e_keys Space
  e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
}

quit_program() {
  e2e_quit
}

# bytes_at OFFSET: the six bytes of the rules file from OFFSET, in hex.
bytes_at() {
  od -An -tx1 -j"$1" -N6 "$dir/TALMOREX.PKR" | tr -s ' ' | sed 's/^ //; s/ $//'
}

# ---- First evening: change the coin and the stake -----------------------------

start_program
e2e_keys a
e2e_wait_for "Adjust the Payoffs and Table Rules" || e2e_fail "no rules editor"
row_is 21 " Coin to play = \$      1.00" || e2e_fail "the editor does not show the default coin"
row_is 22 " Your stake   = \$    500.00" || e2e_fail "the editor does not show the default stake"

# The form starts on the delay factor; End goes to the stake, Up to the coin.
# Ctrl-Y empties a field before the new value is typed.
e2e_keys End Up C-y
e2e_type "5"
e2e_keys Down C-y
e2e_type "1234.50"
e2e_wait_for "1234.50" || e2e_fail "the stake typed does not show"
e2e_keys Escape
e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the editor"
quit_program

e2e_check_rules_file "$dir" "at Quit"
# 5 = 1.25 x 2^2; 1234.50 = 1.2055... x 2^10 (exponent biased by 129,
# 39-bit fraction lowest byte first).
coin_bytes=$(bytes_at 37)
stake_bytes=$(bytes_at 43)
[ "$coin_bytes" = "83 00 00 00 00 20" ] || e2e_fail "coin at offset 37 is $coin_bytes"
[ "$stake_bytes" = "8b 00 00 00 50 1a" ] || e2e_fail "stake at offset 43 is $stake_bytes"
echo "rules file: coin $coin_bytes, stake $stake_bytes"

# ---- Next evening: both are back ---------------------------------------------

start_program
e2e_keys u
e2e_wait_for "Using Last Nite's Rules" || e2e_fail "no display of last night's rules"
row_is 21 " Coin to play = \$      5.00" || e2e_fail "last night's coin is not shown"
row_is 22 " Your stake   = \$   1234.50" || e2e_fail "last night's stake is not shown"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu after last night's rules"

e2e_keys a
e2e_wait_for "Adjust the Payoffs and Table Rules" || e2e_fail "no rules editor the second time"
row_is 21 " Coin to play = \$      5.00" || e2e_fail "the editor does not show the kept coin"
row_is 22 " Your stake   = \$   1234.50" || e2e_fail "the editor does not show the kept stake"
e2e_keys Escape
e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the editor the second time"
quit_program

echo "PASS"
