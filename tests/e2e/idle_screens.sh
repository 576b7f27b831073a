#!/usr/bin/env bash
# The real program in tmux uses no processor while it waits for a key, on
# every screen that waits for one: the title, the menu, the betting box, the
# hold phase, the hand test, the help viewer, the rules editor and last
# night's rules. On each, once the speaker has been given back (a second
# after the last tone), the program's own CPU time over three seconds is
# taken from the scheduler's accounts of its threads; a program that polls
# the terminal or redraws in a loop spends far more than the limit.
#
# The walk is made twice: as the machine is (usually no sound device), and
# with SDL's dummy sound driver, where the speaker does open. There a device held while idle keeps
# SDL's audio thread waking a hundred times a second, so on each screen the
# speaker must have been given back: no SDL audio thread left.
#
#   bash tests/e2e/idle_screens.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: idle_screens.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# A waiting program wakes for the clock on the table once a second and
# nothing else: a few milliseconds at most, even under the sanitizers.
limit_ms=${E2E_IDLE_LIMIT_MS:-20}
settle_s=1.5
measure_s=3

dir="$E2E_WORK/run"
mkdir -p "$dir"

# idle_on NAME: the CPU time used while the screen in view waits.
idle_on() {
  local before after used_ms
  sleep "$settle_s"
  before=$(e2e_program_cpu_ns "$pid")
  sleep "$measure_s"
  after=$(e2e_program_cpu_ns "$pid")
  used_ms=$(((after - before) / 1000000))
  echo "$sound: $1: ${used_ms} ms of CPU in ${measure_s} s"
  [ "$used_ms" -le "$limit_ms" ] ||
    e2e_fail "$sound: $1: ${used_ms} ms of CPU in ${measure_s} s while waiting for a key"
  local held
  held=$(audio_threads)
  [ -z "$held" ] || e2e_fail "$sound: $1: the speaker is still held while waiting (threads: $held)"
}

# audio_threads: the names of SDL's audio device threads in the program
# (SDLAudioP1 ...): there while a device is open.
audio_threads() {
  local task name names=""
  for task in /proc/"$pid"/task/*/comm; do
    read -r name <"$task" 2>/dev/null || continue
    case $name in SDLAudio[PC]*) names="$names $name" ;; esac
  done
  echo "${names# }"
}
speaker_held() { [ -n "$(audio_threads)" ]; }

# walk_screens DRIVER: the walk, with SDL_AUDIODRIVER=DRIVER unless DRIVER
# is empty.
walk_screens() {
  driver=$1
  sound=${driver:+"SDL's $driver sound driver"}
  sound=${sound:-"no sound driver named"}
  e2e_start "$dir" env ${driver:+SDL_AUDIODRIVER=$driver} "$program" -T
  e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
  pid=$(e2e_program_pid)
  [ -n "$pid" ] || e2e_fail "no program process"
  if [ -n "$driver" ]; then
    # So that the check below can fail: the speaker does open with this driver.
    e2e_wait_until 5 0.05 speaker_held ||
      e2e_fail "$sound: the speaker never opened, so its release cannot be seen"
  fi
  idle_on "title screen"

  e2e_keys Space
  e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
  idle_on "main menu"

  e2e_keys s
  e2e_wait_for "VIDEO POKER  -  LICENCE" || e2e_fail "S did not show the licence page"
  e2e_keys Space
  e2e_wait_for "F9=Print all" || e2e_fail "no help after the licence page"
  idle_on "help viewer"
  e2e_keys Escape
  e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the help"

  e2e_keys a
  e2e_wait_for "Adjust the Payoffs and Table Rules" || e2e_fail "no rules editor"
  idle_on "rules editor"
  e2e_keys Escape
  e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the editor"

  e2e_keys u
  e2e_wait_for "Using Last Nite's Rules" || e2e_fail "no display of last night's rules"
  idle_on "last night's rules"
  e2e_keys Space
  e2e_wait_for "Quit for the Night" || e2e_fail "no main menu after last night's rules"

  e2e_keys g
  e2e_wait_for "It's your bet" || e2e_fail "no betting box"
  idle_on "betting box"

  e2e_keys 2 Enter
  e2e_wait_for "=Hold" || e2e_fail "no hold phase"
  idle_on "hold phase"

  e2e_keys F2
  e2e_wait_for "F2=Run Test" || e2e_fail "F2 did not open the hand test"
  idle_on "hand test"
  e2e_keys Escape
  e2e_wait_for "Move buck" || e2e_fail "Esc did not close the hand test"

  e2e_keys Escape
  e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the table"
  e2e_quit
}

walk_screens ""
walk_screens dummy
echo "PASS"
