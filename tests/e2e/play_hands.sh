#!/usr/bin/env bash
# Three hands on the text table through the real program in tmux: the title
# screen, the menu, bets, holds and draws, each payment checked against the
# Generous table, then Quit, and the stake saved in the rules file must be
# the stake the table showed last.
#
#   bash tests/e2e/play_hands.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: play_hands.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
# A win is counted up in steps of a quarter second: allow for it.
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"

# The stake as row 24 shows it, e.g. 497.00.
shown_stake() {
  e2e_row 24 | sed -n 's/.*Stake \$ *\(-\{0,1\}[0-9]*\.[0-9][0-9]\).*/\1/p'
}

# Coins per coin played for the final hand's category (Generous table);
# a royal flush adds the jackpot.
payoff_per_coin() {
  case "$1" in
    "One Pair") echo 1 ;;
    "Two Pairs") echo 2 ;;
    "Trips") echo 3 ;;
    "Straight") echo 5 ;;
    "Flush") echo 8 ;;
    "Full House") echo 35 ;;
    "Fours") echo 100 ;;
    "Str Flush") echo 1000 ;;
    *) echo "?" ;;
  esac
}

# play_hand COINS KEYS...: the betting phase is on screen; COINS is the bet
# the keys put in (the stake must drop by it), KEYS the betting keys up to the
# deal, then "--" and the hold-phase keys up to the draw.
hand_number=0
play_hand() {
  local coins=$1
  shift
  hand_number=$((hand_number + 1))
  local before after bet_keys=() hold_keys=() in_hold=0 key
  for key in "$@"; do
    if [ "$key" = -- ]; then in_hold=1; continue; fi
    if [ $in_hold = 0 ]; then bet_keys+=("$key"); else hold_keys+=("$key"); fi
  done

  before=$(shown_stake)
  [ -n "$before" ] || e2e_fail "hand $hand_number: no stake on row 24"
  e2e_keys "${bet_keys[@]}"
  # The buck stands under slot 1 once the five cards are dealt.
  e2e_wait_for "=Hold" || e2e_fail "hand $hand_number: no hold phase"
  e2e_row 16 | grep -q "Before draw:  " || e2e_fail "hand $hand_number: no before-draw line"
  e2e_row 24 | grep -q "Coins Played $coins" || e2e_fail "hand $hand_number: coins played is not $coins"
  e2e_keys "${hold_keys[@]}"
  # The betting key line comes back after the draw, the evaluation and any
  # count-up of the stake.
  e2e_wait_gone "Move buck" || e2e_fail "hand $hand_number: the hand did not end"
  e2e_wait_for "Insert coin" || e2e_fail "hand $hand_number: no betting phase after the hand"

  local outcome category per_coin pay expected
  outcome=$(e2e_row 20 | cut -c35-44 | sed 's/ *$//; s/^ *//')
  category=$(e2e_row 21 | cut -c35-44 | sed 's/ *$//; s/^ *//')
  after=$(shown_stake)
  case "$outcome" in
    Winner)
      per_coin=$(payoff_per_coin "$category")
      [ "$per_coin" != "?" ] || e2e_fail "hand $hand_number: a winner with category '$category'"
      pay=$((per_coin * coins))
      if [ "$category" = "Str Flush" ] && e2e_row 22 | grep -q "Ace Hi"; then pay=$((pay + 10000)); fi
      ;;
    Loser) pay=0 ;;
    *) e2e_fail "hand $hand_number: no winner line (row 20: '$(e2e_row 20)')" ;;
  esac
  expected=$(awk -v b="$before" -v c="$coins" -v p="$pay" 'BEGIN { printf "%.2f", b - c + p }')
  [ "$after" = "$expected" ] ||
    e2e_fail "hand $hand_number: $outcome $category, stake $before -> $after, expected $expected"
  echo "hand $hand_number: $coins coin(s), $outcome $category, stake $before -> $after"
}

e2e_start "$dir" "$program" -T

# Title screen: the cascade, the notice box, the prompt.
e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
e2e_capture | grep -q "Notice:" || e2e_fail "no notice box on the title screen"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"

e2e_keys g
e2e_wait_for "It's your bet" || e2e_fail "no first betting box"
e2e_row 8 | grep -q "Straight Flush   1000 for 1" || e2e_fail "no payoff panel"
[ "$(shown_stake)" = "500.00" ] || e2e_fail "a fresh start should show a stake of 500.00"

# Hand 1: three coins by digit; slots 1 and 3 to Draw.
play_hand 3 3 Enter -- d Right d Enter
# The terminal shrinks and grows back between hands: the table must come
# back exactly as it was.
table=$(e2e_capture)
e2e_resize 60 20
e2e_wait_for "Please enlarge the terminal" || e2e_fail "no message in a small terminal"
e2e_resize 80 25
e2e_wait_for "Insert coin" || e2e_fail "the table did not come back after resizing"
[ "$(e2e_capture)" = "$table" ] || e2e_fail "the table changed across a resize"

# Hand 2: Enter repeats the three coins; "T" keeps what makes the hand.
play_hand 3 Enter -- t Enter
# Hand 3: two coins with "+"; slots 2 and 3 to Draw with Down, slot 3 held
# again with "H" after moving back; draw with "+".
play_hand 2 + + Enter -- Right Down Down Left h +

last_shown=$(shown_stake)
e2e_keys Escape
e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the table"
e2e_quit

# Offset 43 of the 500-byte record: the stake as a 6-byte real (exponent
# biased by 129, 39-bit fraction lowest byte first, sign in bit 7 of byte 5).
e2e_check_rules_file "$dir" "at Quit"
saved=$(od -An -tu1 -j43 -N6 "$dir/TALMOREX.PKR" | awk '{
  if ($1 == 0) { printf "%.2f", 0; exit }
  fraction = $2 + $3 * 256 + $4 * 65536 + $5 * 16777216 + ($6 % 128) * 4294967296
  value = 2 ^ ($1 - 129) * (1 + fraction / 2 ^ 39)
  if ($6 >= 128) value = -value
  printf "%.2f", value
}')
[ "$saved" = "$last_shown" ] || e2e_fail "rules file holds a stake of $saved, the table showed $last_shown"
echo "stake saved: $saved"
echo "PASS"
