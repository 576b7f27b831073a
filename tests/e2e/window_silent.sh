#!/usr/bin/env bash
# X servers that take the connection and never answer, and one that stops
# answering in the middle of a game:
# - DISPLAY names a stopped Xvfb: the game plays in the terminal, after at
#   most a few seconds;
# - DISPLAY names a socket that accepts and never answers: a TERM while the
#   game waits for it ends the game at once; with --window it says that no
#   display server answers and exits 1;
# - the Xvfb of a game in its window stopped in the hold phase, then TERM:
#   the stake is saved and the game ends with 143 within a second or two.
#
#   bash tests/e2e/window_silent.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: window_silent.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"
program_ended() { [ -s "$E2E_WORK/exit.code" ]; }
quiet=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "LSAN_OPTIONS=suppressions=$E2E_HERE/lsan.supp")

# ---- A stopped X server at start-up --------------------------------------------------

e2e_xvfb_start
kill -STOP "$E2E_XVFB_PID"
start_ms=$(date +%s%3N)
e2e_start "$dir" "${quiet[@]}" "DISPLAY=$E2E_DISPLAY" "$program" -T -N
e2e_wait_for "Press a key to continue." 8 || e2e_fail "a stopped X server kept the terminal blank"
echo "stopped X server: the title screen in the terminal after $(($(date +%s%3N) - start_ms)) ms"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu in the terminal"
e2e_quit
kill -CONT "$E2E_XVFB_PID"

# ---- A socket that never answers --------------------------------------------------------

n=70
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; do
  n=$((n + 1))
done
mkdir -p /tmp/.X11-unix
python3 -c '
import os, signal, socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(16)
signal.pause()' "/tmp/.X11-unix/X$n" &
silent_pid=$!
trap 'kill $silent_pid 2>/dev/null; rm -f /tmp/.X11-unix/X'$n'; e2e_cleanup' EXIT
e2e_wait_until 5 0.02 test -S "/tmp/.X11-unix/X$n" || e2e_fail "the silent socket did not come"

e2e_start "$dir" "${quiet[@]}" "DISPLAY=:$n" "$program" -T -N
sleep 0.5
program_ended && e2e_fail "the game ended before TERM: exit $(cat "$E2E_WORK/exit.code")"
start_ms=$(date +%s%3N)
kill -TERM "$(e2e_program_pid)"
code=$(e2e_wait_exit 2) || e2e_fail "TERM did not end the game waiting for a silent display"
echo "silent display: TERM ended the game after $(($(date +%s%3N) - start_ms)) ms, exit $code"
[ "$code" = 143 ] || e2e_fail "exit code $code after TERM, expected 143"
e2e_check_sane || e2e_fail "terminal modes not restored after TERM"

start_ms=$(date +%s%3N)
(cd "$dir" && timeout 20 "${quiet[@]}" "DISPLAY=:$n" "$program" --window) >"$E2E_WORK/out.txt" 2>&1
code=$?
echo "--window with a silent display: exit $code after $(($(date +%s%3N) - start_ms)) ms"
[ "$code" = 1 ] || { cat "$E2E_WORK/out.txt" >&2; e2e_fail "--window, silent display: exit $code, not 1"; }
grep -q "talmorex: no display server answers at DISPLAY=:$n" "$E2E_WORK/out.txt" ||
  { cat "$E2E_WORK/out.txt" >&2; e2e_fail "--window did not say that no display server answers"; }

# ---- The X server stopped in the middle of a game ---------------------------------------

mkdir -p "$E2E_WORK/window"
e2e_window_start "$E2E_WORK/window" "$program" -T -N
e2e_window_wait_shown || e2e_window_fail "no window"
e2e_window_wait_for "Press a key to continue." || e2e_window_fail "no title screen"
e2e_window_keys space
e2e_window_wait_for "Quit for the Night" || e2e_window_fail "no main menu"
e2e_window_keys g
e2e_window_wait_for "It's your bet" || e2e_window_fail "no betting box"
e2e_window_keys 3 Return
e2e_window_wait_for "=Hold" || e2e_window_fail "no hold phase"
kill -STOP "$E2E_XVFB_PID"
sleep 0.3
start_ms=$(date +%s%3N)
kill -TERM "$E2E_WINDOW_PID"
e2e_window_wait_exit 3 || e2e_window_fail "TERM did not end the game on a stopped X server"
echo "stopped X server mid-game: TERM ended the game after $(($(date +%s%3N) - start_ms)) ms, exit $E2E_WINDOW_CODE"
kill -CONT "$E2E_XVFB_PID"
[ "$E2E_WINDOW_CODE" = 143 ] || e2e_window_fail "exit code $E2E_WINDOW_CODE after TERM, not 143"
e2e_check_rules_file "$E2E_WORK/window" "on TERM with the X server stopped"
saved=$(e2e_rules_file_stake "$E2E_WORK/window")
[ "$saved" = 497.00 ] || e2e_window_fail "the stake saved is $saved, not 497.00"
grep -q "connection to the display is lost" "$E2E_WORK/window.log" &&
  e2e_window_fail "the game said the display was lost: it was the game's own cut"

echo "window_silent: silent and stopped X servers keep no signal from ending the game"
