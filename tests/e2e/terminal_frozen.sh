#!/usr/bin/env bash
# A terminal that stops taking output (its output stopped, as an ssh session
# whose network stalls): the game blocks writing the screen, yet a TERM, HUP
# or INT still ends it within a second or two through the exit chain, the
# stake of the hand dealt saved, the terminal's modes given back.
#
#   bash tests/e2e/terminal_frozen.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: terminal_frozen.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
E2E_SHELL=dash
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"

# flow on|off: the pane's terminal takes output again, or stops taking it.
flow() {
  python3 - "$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_tty}')" "$1" <<'PY'
import os, sys, termios
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
termios.tcflow(fd, termios.TCOON if sys.argv[2] == "on" else termios.TCOOFF)
os.close(fd)
PY
}

program_ended() { [ -s "$E2E_WORK/exit.code" ]; }

# An evening of 777.00, kept for each run.
e2e_start "$dir" "$program" -T -N
e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
e2e_keys a
e2e_wait_for "Adjust the Payoffs and Table Rules" || e2e_fail "no rules editor"
e2e_keys End C-y
e2e_type "777"
e2e_keys Enter Escape
e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the editor"
e2e_quit
cp "$dir/TALMOREX.PKR" "$E2E_WORK/777.pkr"

for sig in TERM HUP INT; do
  cp "$E2E_WORK/777.pkr" "$dir/TALMOREX.PKR"
  e2e_start "$dir" "$program" -T -N
  e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
  e2e_keys Space g
  e2e_wait_for "It's your bet" || e2e_fail "no table"
  e2e_keys 3 Enter
  e2e_wait_for "=Hold" || e2e_fail "no hold phase"
  e2e_wait_for "774.00" || e2e_fail "the stake after the deal is not 774.00"
  pid=$(e2e_program_pid)

  flow off
  # Keys that redraw the table: the game now blocks writing them.
  e2e_keys Right Down Right Down Left Up
  sleep 0.3
  program_ended && e2e_fail "the game ended before SIG$sig"
  start_ms=$(date +%s%3N)
  kill -"$sig" "$pid"
  e2e_wait_until 2 0.02 program_ended
  took=$(($(date +%s%3N) - start_ms))
  flow on
  code=$(e2e_wait_exit 5) || e2e_fail "SIG$sig did not end the game blocked on a frozen terminal"
  echo "SIG$sig on a frozen terminal: ended after $took ms, exit $code"
  [ "$took" -le 2000 ] || e2e_fail "SIG$sig took $took ms to end the game (2000 at most)"
  want=$((128 + $(kill -l "$sig")))
  [ "$code" = "$want" ] || e2e_fail "exit code $code after SIG$sig, expected $want"
  e2e_check_sane || e2e_fail "terminal modes not restored after SIG$sig"
  e2e_check_rules_file "$dir" "on SIG$sig"
  saved=$(e2e_rules_file_stake "$dir")
  [ "$saved" = 774.00 ] || e2e_fail "SIG$sig saved the stake $saved, expected 774.00"
done
echo "terminal_frozen: TERM, HUP and INT end the game blocked on a frozen terminal, stake saved"
