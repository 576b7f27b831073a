#!/usr/bin/env bash
# The hand test through the real program in tmux: a hand dealt on the text
# table, F2 opens the test screen, a million test hands run to completion
# (the wall time of the run is printed), Esc closes the test screen and the
# table is back exactly as it was; then Esc, Quit, exit code 0. Before the
# timed run a long one is watched counting and stopped with Esc.
#
#   bash tests/e2e/hand_test.sh path/to/talmorex [cards drawn, 1..5; 2]
set -uo pipefail
program=$(realpath "${1:?usage: hand_test.sh path/to/talmorex [cards drawn]}")
drawn=${2:-2}
case "$drawn" in [1-5]) ;; *) echo "cards drawn must be 1 to 5, not '$drawn'" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# A million hands take well under a second on a desktop machine; a loaded CI
# machine gets a generous margin before the run counts as hung.
run_timeout=${E2E_RUN_TIMEOUT:-60}
hands=1000000

dir="$E2E_WORK/run"
mkdir -p "$dir"

# E2E_PIN_CPU=N runs the program on processor N only (the benchmark runs the
# reference there too, so the two are timed alike).
if [ -n "${E2E_PIN_CPU:-}" ]; then
  e2e_start "$dir" taskset -c "$E2E_PIN_CPU" "$program" -T
else
  e2e_start "$dir" "$program" -T
fi
e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
e2e_keys g
e2e_wait_for "It's your bet" || e2e_fail "no first betting box"

# The column of the "H" of the buck's "H=Hold" on row 20, or nothing when no
# buck shows. Only blanks stand left of it, so bytes count as columns.
buck_column() {
  local row
  row=$(e2e_row 20)
  case "$row" in *=Hold*) ;; *) return ;; esac
  row=${row%%H*}
  echo $((${#row} + 1))
}

# wait_buck_leaves COLUMN: "D" marks the card under the buck and moves the
# buck on; the buck moves last, so once it has left COLUMN the card shows
# its mark. Prints the buck's new column.
wait_buck_leaves() {
  local end_ms column
  end_ms=$(_e2e_deadline_ms "$E2E_TIMEOUT")
  while :; do
    column=$(buck_column)
    if [ -n "$column" ] && [ "$column" != "$1" ]; then
      echo "$column"
      return 0
    fi
    [ "$(date +%s%3N)" -ge "$end_ms" ] && return 1
    sleep 0.05
  done
}

# Two coins, deal, and the first cards to Draw. After the fifth card the
# buck wraps round to the first, so its move away is the sign there too.
e2e_keys 2 Enter
e2e_wait_for "=Hold" || e2e_fail "no hold phase"
column=$(buck_column)
for slot in $(seq "$drawn"); do
  e2e_keys d
  column=$(wait_buck_leaves "$column") || e2e_fail "the buck did not move on from slot $slot"
done
table_before=$(e2e_capture)
cards_before=$(e2e_row 11)
keys_before=$(e2e_row 25)
grep -q "F2=Test" <<<"$keys_before" || e2e_fail "the hold phase does not offer F2: '$keys_before'"

# F2: the test screen over the table.
e2e_keys F2
e2e_wait_for "# Test hands to deal: 1000" || e2e_fail "F2 did not open the hand test"
e2e_row 1 | grep -q "Pair Jk, Qn, Kg, Ac 1 for 1   # Occurrences: ...         Odds to 1: ..." ||
  e2e_fail "no results table: '$(e2e_row 1)'"
e2e_row 18 | grep -q "Previous Test \.\.\.\.\." || e2e_fail "no previous test block: '$(e2e_row 18)'"
e2e_row 22 | grep -q "Test Stake \$ *498\.00" || e2e_fail "the test stake is not the player's: '$(e2e_row 22)'"
e2e_row 25 | grep -q "Esc=Exit  F1=Help  F2=Run Test  F9=Clear" || e2e_fail "no test key line: '$(e2e_row 25)'"
[ "$(e2e_row 11)" = "$cards_before" ] || e2e_fail "the cards are not in view under the test screen"

# The hands dealt as row 19 shows them.
hands_shown() {
  e2e_row 19 | sed -n 's/^[^#]*#Test hands: *\([0-9]*\).*/\1/p'
}

# A long run shows its figures as it goes and stops on Esc: the count of
# hands moves while it runs and stands still once Esc is read, and the
# entry's key line comes back. The time from Esc to that key line is
# printed; it holds the terminal's wait for a lone Esc (25 ms), tmux and
# the 10 ms polling besides the program's own answer.
long_run=500000000
e2e_keys C-y
e2e_type "$long_run"
e2e_wait_for "# Test hands to deal: $long_run" || e2e_fail "the long target did not go into the field"
e2e_keys F2
e2e_wait_for "Esc=Stop Test" || e2e_fail "no stop key line while running"
seen=()
for sample in 1 2 3 4 5; do
  sleep 0.2
  seen+=("$(hands_shown)")
done
for k in 1 2 3 4; do
  [ -n "${seen[k - 1]}" ] && [ -n "${seen[k]}" ] && [ "${seen[k]}" -gt "${seen[k - 1]}" ] ||
    e2e_fail "the count of hands did not move on while running: ${seen[*]}"
done
entry_key_line_shown() {
  e2e_row 25 | grep -q "Esc=Exit  F1=Help  F2=Run Test  F9=Clear"
}
esc_ms=$(date +%s%3N)
e2e_tmux send-keys -t "$E2E_SESSION" Escape
e2e_wait_until "$E2E_TIMEOUT" 0.01 entry_key_line_shown || e2e_fail "Esc did not stop the run"
stop_ms=$(date +%s%3N)
stopped=$(hands_shown)
sleep 0.3
[ "$(hands_shown)" = "$stopped" ] || e2e_fail "the run went on after Esc: $stopped, then $(hands_shown)"
[ "$stopped" -lt "$long_run" ] || e2e_fail "the run was not stopped: $stopped hands"
echo "a long run counted ${seen[*]} hands at 200 ms steps; Esc to the entry's key line: $((stop_ms - esc_ms)) ms"
# F9 clears the figures for the timed run.
count_cleared() {
  [ "$(hands_shown)" = 0 ]
}
e2e_keys F9
e2e_wait_until "$E2E_TIMEOUT" 0.05 count_cleared || e2e_fail "F9 did not clear the count: '$(e2e_row 19)'"

# The target, then F2 runs it; the run ends with the completion message.
e2e_keys C-y
e2e_type "$hands"
e2e_wait_for "# Test hands to deal: $hands" || e2e_fail "the target did not go into the field"
# The wall time of the run: from F2 to the moment the completion message
# comes out of the program, read off its output as tmux passes it on (the
# screen itself is only looked at every 50 ms). The run is timed from the
# return of tmux's send-keys, by when the key is in the program's terminal:
# the tmux client that carries it takes 15-20 ms to start and connect, and
# that is not the program's. The time from before the client started is
# printed beside it, and so is the program's own processor time.
pid=$(e2e_program_pid)
[ -n "$pid" ] || e2e_fail "no program process"
stamps="$dir/stamps"
e2e_tmux pipe-pane -O -t "$E2E_SESSION" "python3 '$here/stamp_output.py' 'Test Hands completed.' > '$stamps'"
sleep 0.3  # the reader is up before the run starts
# Milliseconds since the epoch from bash's own clock (no process to start).
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  printf -v "$1" '%s' "${t:0:-3}"
}
cpu_before=$(e2e_program_cpu_ns "$pid")
now_ms start_ms
e2e_keys F2
now_ms sent_ms
# While it runs, only the stamp is looked for (one sleep a poll): capturing
# the pane takes processes that would share the machine with the run.
e2e_wait_until "$run_timeout" 0.05 test -s "$stamps"
e2e_wait_for "Test Hands completed." || e2e_fail "the run did not complete"
cpu_after=$(e2e_program_cpu_ns "$pid")
e2e_tmux pipe-pane -t "$E2E_SESSION"
read -r end_ms <"$stamps" || e2e_fail "the completion message was not seen in the program's output"
echo "$hands test hands: $((end_ms - sent_ms)) ms wall time (F2 handed over by tmux to the completion message in the program's output; $((end_ms - start_ms)) ms with the tmux client's start), $(((cpu_after - cpu_before) / 1000000)) ms of the program's CPU time"
echo "peak resident memory: $(sed -n 's/^VmHWM:[[:space:]]*//p' /proc/"$pid"/status)"

e2e_row 19 | grep -q "#Test hands: *$hands" || e2e_fail "hands dealt: '$(e2e_row 19)'"
e2e_row 23 | grep -q "In $hands hands, \(gained\|lost\) \$[0-9]*\.[0-9][0-9]" || e2e_fail "no gain line: '$(e2e_row 23)'"
won=$(e2e_row 20 | cut -c1-45 | sed -n 's/.*Won: *\([0-9]*\) *\([0-9.]*\)%.*/\1 \2/p' | head -n 1)
lost=$(e2e_row 21 | cut -c1-45 | sed -n 's/.*Lost: *\([0-9]*\) *\([0-9.]*\)%.*/\1 \2/p' | head -n 1)
[ -n "$won" ] && [ -n "$lost" ] || e2e_fail "no won and lost shares"
read -r won_count won_share <<<"$won"
read -r lost_count lost_share <<<"$lost"
[ $((won_count + lost_count)) = "$hands" ] || e2e_fail "won $won_count + lost $lost_count is not $hands"
# Each share is rounded to hundredths on its own, so the two may add up to
# 99.99 or 100.01.
awk -v a="$won_share" -v b="$lost_share" 'BEGIN { exit !(a + b > 99.9899 && a + b < 100.0101) }' ||
  e2e_fail "shares $won_share% and $lost_share% do not add up"
echo "won $won_count ($won_share%), lost $lost_count ($lost_share%)"

# A key ends the completion prompt; Esc closes the test screen.
e2e_keys Space
e2e_wait_for "F2=Run Test" || e2e_fail "no key line after the completion prompt"
e2e_wait_gone "Test Hands completed." || e2e_fail "the completion message stayed"
e2e_keys Escape
e2e_wait_for "Move buck" || e2e_fail "Esc did not close the hand test"
# The screen comes back in one piece; wait for it rather than a fixed time.
end_ms=$(_e2e_deadline_ms "$E2E_TIMEOUT")
until [ "$(e2e_capture)" = "$table_before" ]; do
  if [ "$(date +%s%3N)" -ge "$end_ms" ]; then
    [ "$(e2e_row 11)" = "$cards_before" ] || e2e_fail "the cards changed: '$(e2e_row 11)'"
    [ "$(e2e_row 25)" = "$keys_before" ] || e2e_fail "the table's key line is not back: '$(e2e_row 25)'"
    diff <(echo "$table_before") <(e2e_capture) >&2
    e2e_fail "the table is not as it was before the test"
  fi
  sleep 0.05
done

e2e_keys Escape
e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the table"
e2e_quit
echo "PASS"
