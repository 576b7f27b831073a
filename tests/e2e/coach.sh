#!/usr/bin/env bash
# The coach through the real program in tmux: started with --coach, the
# value line under the buck on row 23, the question when the marks are worth
# less than the best (N goes back, Y draws), F4's record over the table, F3
# turning it off, and the record printed after the terminal is given back;
# started as the desktop's menu starts it (--desktop), the record is also
# added to coach.txt in the evening's folder, where a player without a
# terminal finds it.
#
#   bash tests/e2e/coach.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: coach.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
E2E_TIMEOUT=${E2E_TIMEOUT:-20}
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"
e2e_start "$dir" env XDG_DATA_HOME="$E2E_WORK/data" "$program" -T --coach --desktop

e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
e2e_keys g
e2e_wait_for "It's your bet" || e2e_fail "no first betting box"
e2e_row 23 | grep -q "Coach on:  F3=Coach off  F4=Session record" || e2e_fail "no coach line while betting"

# Two hands: each held as dealt (every card held), which the coach questions
# unless holding all five is best; N first, then Y.
for hand in 1 2; do
  if [ "$hand" = 1 ]; then e2e_keys 5 Enter; else e2e_keys Enter; fi
  e2e_wait_for "=Hold" || e2e_fail "hand $hand: no hold phase"
  e2e_wait_for "Your hold" || e2e_fail "hand $hand: no coach line"
  line=$(e2e_row 23)
  grep -qE "Your hold [0-9]+\.[0-9]{4} per coin  Best [0-9]+\.[0-9]{4}" <<<"$line" ||
    e2e_fail "hand $hand: coach line '$line'"
  echo "hand $hand: $(sed 's/^ *//; s/ *$//' <<<"$line")"
  e2e_keys Enter
  sleep 0.3
  if e2e_row 23 | grep -q "Draw anyway? Y/N"; then
    echo "hand $hand: $(e2e_row 23 | sed 's/^ *//; s/ *$//')"
    e2e_keys n
    e2e_wait_for "Your hold" || e2e_fail "hand $hand: N did not return to marking"
    e2e_keys Enter
    e2e_wait_for "Draw anyway? Y/N" || e2e_fail "hand $hand: no question the second time"
    e2e_keys y
  fi
  e2e_wait_for "Insert coin" || e2e_fail "hand $hand: the hand did not end"
done

e2e_keys F4
e2e_wait_for "The coach's session record" || e2e_fail "F4 showed no record"
e2e_capture | grep -q "Hands played *2" || e2e_fail "the record does not count two hands"
e2e_keys Space
e2e_wait_gone "The coach's session record" || e2e_fail "the record stayed over the table"

e2e_keys F3
e2e_wait_gone "Coach on:" || e2e_fail "F3 did not turn the coach off"

e2e_keys Escape
e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the table"
e2e_quit
e2e_capture | grep -q "the coach's session record" || e2e_fail "no record printed on quit"
e2e_capture | grep -q "Hands played *2" || e2e_fail "the printed record does not count two hands"
e2e_capture | sed -n '/session record/,$p' | sed '/^$/d'
kept="$E2E_WORK/data/talmorex/coach.txt"
grep -qE "^Evening ended [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}$" "$kept" ||
  e2e_fail "no dated record in coach.txt: $(cat "$kept" 2>&1)"
grep -q "^  Hands played *2$" "$kept" || e2e_fail "coach.txt does not count two hands: $(cat "$kept")"
echo PASS
