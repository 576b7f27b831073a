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

# The summary the table must show on row 16 for the five cards face up on
# row 11, worked out here from the cards alone: "One Pair, Queens".
summary_of_cards() {
  e2e_row 11 | grep -oE '(10|[2-9JQKA])(♥|♦|♣|♠)' | awk '
    BEGIN {
      split("Two Three Four Five Six Seven Eight Nine Ten Jack Queen King Ace", name, " ")
      split("2 3 4 5 6 7 8 9 10 J Q K A", symbol, " ")
      for (i = 1; i <= 13; i++) rank_of[symbol[i]] = i
    }
    {
      match($0, /^(10|[2-9JQKA])/)
      r = rank_of[substr($0, 1, RLENGTH)]
      count[r]++; suits[substr($0, RLENGTH + 1)]++; cards++
      if (r > high) high = r
    }
    function plural(r) { return name[r] == "Six" ? "Sixes" : name[r] "s" }
    END {
      if (cards != 5) exit
      for (s in suits) if (suits[s] == 5) flush = 1
      distinct = 0; low = 14
      for (r in count) { distinct++; if (r + 0 < low) low = r + 0 }
      top = high
      if (distinct == 5 && high - low == 4) straight = 1
      if (distinct == 5 && (13 in count) && (1 in count) && (2 in count) && (3 in count) && (4 in count)) { straight = 1; top = 4 }
      for (r = 13; r >= 1; r--) {
        if (count[r] == 4) fours = r
        if (count[r] == 3) trips = r
        if (count[r] == 2) { if (pair) second = r; else pair = r }
      }
      if (straight && flush) print "Str Flush, " name[top] " Hi"
      else if (fours) print "Fours, " plural(fours)
      else if (trips && pair) print "Full House, " plural(trips) " Up"
      else if (flush) print "Flush, " name[high] " Hi"
      else if (straight) print "Straight, " name[top] " Hi"
      else if (trips) print "Trips, " plural(trips)
      else if (second) print "Two Pairs, " plural(pair) " Up"
      else if (pair) print "One Pair, " plural(pair)
      else print "High Card, " name[high]
    }'
}

# Row 16 keeps the previous hand's summary until the new hand's is written:
# waits until it sums up the cards now dealt (draw hints aside).
wait_for_summary() {
  local end_ms expected shown
  end_ms=$(_e2e_deadline_ms "$E2E_TIMEOUT")
  while :; do
    expected=$(summary_of_cards)
    shown=$(e2e_row 16 | sed 's/^ *//; s/ *$//; s/, come straight//; s/, come flush//')
    [ -n "$expected" ] && [ "$shown" = "Before draw:  $expected" ] && return 0
    if [ "$(date +%s%3N)" -ge "$end_ms" ]; then
      echo "e2e: row 16 shows '$shown', the cards make '$expected'" >&2
      return 1
    fi
    sleep 0.05
  done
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
  wait_for_summary || e2e_fail "hand $hand_number: no before-draw line for the cards dealt"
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

e2e_check_rules_file "$dir" "at Quit"
saved=$(e2e_rules_file_stake "$dir")
[ "$saved" = "$last_shown" ] || e2e_fail "rules file holds a stake of $saved, the table showed $last_shown"
echo "stake saved: $saved"
echo "PASS"
