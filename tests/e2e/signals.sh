#!/usr/bin/env bash
# Ending by a signal and living with the process's limits, under dash (which,
# unlike an interactive bash, repairs nothing of the terminal after a
# program): each signal whose default would end the program leaves the
# terminal in line mode with echo, off the alternate screen, cursor shown,
# and saves the rules, a stake still being typed in the editor included; a
# file-size limit lets the game run and Quit with 0; a hang-up in the
# betting phase saves the stake with the coins given back; TERM=dumb is
# refused with a message.
#
#   bash tests/e2e/signals.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: signals.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
E2E_SHELL=dash
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"

to_title() {
  e2e_start "$dir" "$@"
  e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
}

# terminal_given_back WHEN: line mode, echo, the shell's screen, a cursor.
terminal_given_back() {
  e2e_check_sane || e2e_fail "terminal modes not restored $1"
  local state
  state=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{alternate_on} #{cursor_flag}')
  [ "$state" = "0 1" ] || e2e_fail "alternate screen / cursor '$state' $1 (want '0 1')"
}

# ---- Signals that end the program ------------------------------------------------

for sig in USR1 XCPU; do
  to_title "$program" -T
  kill -"$sig" "$(e2e_program_pid)"
  code=$(e2e_wait_exit) || e2e_fail "SIG$sig did not end the program"
  want=$((128 + $(kill -l "$sig")))
  [ "$code" = "$want" ] || e2e_fail "exit code $code after SIG$sig, expected $want"
  terminal_given_back "after SIG$sig"
done

# ---- Ctrl+C and kills save the evening ---------------------------------------------

# The stake set in the rules editor is saved by any such signal, not only by
# TERM and HUP; one still being typed (no Enter) is taken as Enter would take
# it. The window's Ctrl+C in the terminal it was started from is a SIGINT too.
to_menu() {
  rm -f "$dir"/*
  to_title "$program" -T
  e2e_keys Space
  e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
}

stake_saved_on() {  # SIGNAL STAKE WHEN
  local sig=$1 stake=$2 when=$3 code want saved
  kill -"$sig" "$(e2e_program_pid)"
  code=$(e2e_wait_exit) || e2e_fail "SIG$sig did not end the program $when"
  want=$((128 + $(kill -l "$sig")))
  [ "$code" = "$want" ] || e2e_fail "exit code $code after SIG$sig $when, expected $want"
  terminal_given_back "after SIG$sig $when"
  e2e_check_rules_file "$dir" "on SIG$sig $when"
  saved=$(e2e_rules_file_stake "$dir")
  [ "$saved" = "$stake" ] || e2e_fail "SIG$sig $when saved the stake $saved, expected $stake"
}

for sig in INT QUIT USR1; do
  to_menu
  e2e_keys a
  e2e_wait_for "Adjust the Payoffs and Table Rules" || e2e_fail "no rules editor"
  e2e_keys End C-y
  e2e_type "777"
  e2e_keys Enter Escape
  e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the editor"
  stake_saved_on "$sig" 777.00 "at the menu"
done

for sig in INT TERM; do
  to_menu
  e2e_keys a
  e2e_wait_for "Adjust the Payoffs and Table Rules" || e2e_fail "no rules editor"
  e2e_keys End C-y
  e2e_type "1234.5"
  e2e_wait_for "1234.5" || e2e_fail "the stake typed does not show"
  stake_saved_on "$sig" 1234.50 "while the stake is being typed"
done

# ---- A file-size limit ------------------------------------------------------------

# Below the 64 MiB of shared memory the sound server's client asks for when
# the speaker opens (it does so even with no server running): that must make
# the speaker silent, not end the game. Quit then saves as usual.
rm -f "$dir"/*
to_title env SDL_AUDIODRIVER=pulseaudio dash -c 'ulimit -f 1000 && exec "$@"' limited "$program" -T
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu under ulimit -f 1000"
e2e_quit
e2e_check_rules_file "$dir" "at Quit under ulimit -f 1000"

# ---- A hang-up in the betting phase -------------------------------------------------

rm -f "$dir"/*
to_title "$program" -T
e2e_keys Space q
code=$(e2e_wait_exit) || e2e_fail "no Quit"
cp "$dir/TALMOREX.PKR" "$E2E_WORK/before.pkr"

to_title "$program" -T
e2e_keys Space g
e2e_wait_for "It's your bet" || e2e_fail "no table"
e2e_keys i i i
e2e_wait_for "Coins Played 3" || e2e_fail "three coins do not show"
kill -HUP "$(e2e_program_pid)"
code=$(e2e_wait_exit) || e2e_fail "SIGHUP did not end the program"
[ "$code" = 129 ] || e2e_fail "exit code $code after SIGHUP"
terminal_given_back "after SIGHUP at the table"
# The stake is the 6-byte real at offset 43.
stake() { od -An -tx1 -j43 -N6 "$1"; }
[ "$(stake "$dir/TALMOREX.PKR")" = "$(stake "$E2E_WORK/before.pkr")" ] ||
  e2e_fail "the stake saved on a hang-up in the betting phase lacks the coins put in"

# ---- A terminal that cannot place the cursor ----------------------------------------

E2E_TERM=dumb
e2e_start "$dir" "$program"
code=$(e2e_wait_exit) || e2e_fail "TERM=dumb: the program is still running"
[ "$code" = 1 ] || e2e_fail "TERM=dumb: exit code $code, expected 1"
e2e_capture | grep -q "talmorex: cannot use terminal type dumb" ||
  e2e_fail "TERM=dumb: no message"
terminal_given_back "after TERM=dumb"
# A terminal type nobody knows, holding an escape sequence: refused the same
# way, the name shown escaped, not obeyed (the pane would turn red), and the
# sanitized build's leak check (the terminal library's own leak of a failed
# set-up) does not change the exit code.
e2e_start "$dir" env TERM=$'tmux-256color\e[31m' "$program"
code=$(e2e_wait_exit) || e2e_fail "an unknown TERM: the program is still running"
[ "$code" = 1 ] || e2e_fail "an unknown TERM: exit code $code, expected 1"
e2e_capture | grep -qF 'talmorex: cannot use terminal type tmux-256color\x1b[31m' ||
  e2e_fail "an unknown TERM: the name is not shown escaped"
e2e_capture_escapes | grep -q $'\e\\[31m' && e2e_fail "an unknown TERM: its escape sequence was obeyed"
echo "signals: USR1, XCPU and HUP give the terminal back; INT, QUIT, USR1 and TERM save the stake, one being typed too; ulimit -f 1000 quits with 0; TERM=dumb and an unknown TERM refused"
