#!/usr/bin/env bash
# Devices that never answer must not keep a signal from ending the game:
# - the sound device a FIFO nobody reads (SDL's disk driver, ALSA's file
#   output): the game plays on, silent, and a TERM ends it with the rules
#   saved;
# - SDL's evdev video driver (no window, no connection to wait on): a TERM
#   ends it, the rules saved.
#
#   bash tests/e2e/devices_blocked.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: devices_blocked.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"
mkfifo "$E2E_WORK/speaker.fifo"
program_ended() { [ -s "$E2E_WORK/exit.code" ]; }

# ended_by_term WHAT: a TERM ends the game within two seconds, exit 143,
# the stake of 500.00 saved.
ended_by_term() {
  local start_ms took code saved
  start_ms=$(date +%s%3N)
  kill -TERM "$(e2e_program_pid)"
  e2e_wait_until 2 0.02 program_ended
  took=$(($(date +%s%3N) - start_ms))
  code=$(e2e_wait_exit 1) || e2e_fail "$1: TERM did not end the game"
  echo "$1: TERM ended the game after $took ms, exit $code"
  [ "$code" = 143 ] || e2e_fail "$1: exit code $code after TERM, expected 143"
  e2e_check_sane || e2e_fail "$1: terminal modes not restored"
  e2e_check_rules_file "$dir" "on TERM, $1"
  saved=$(e2e_rules_file_stake "$dir")
  [ "$saved" = 500.00 ] || e2e_fail "$1: the stake saved is $saved, not 500.00"
}

# ---- A sound device that never opens ------------------------------------------------

# The first wait for a key opens the speaker: the menu must come all the same.
asoundrc="$E2E_WORK/home/.asoundrc"
mkdir -p "$E2E_WORK/home"
cat >"$asoundrc" <<ALSA
pcm.!default { type file; slave.pcm "null"; file "$E2E_WORK/speaker.fifo"; format "raw" }
ALSA
for device in disk alsa; do
  rm -f "$dir"/*
  e2e_start "$dir" env SDL_AUDIODRIVER=$device SDL_DISKAUDIOFILE="$E2E_WORK/speaker.fifo" \
    HOME="$E2E_WORK/home" "$program" -T
  e2e_wait_for "Press a key to continue." || e2e_fail "$device: no title screen"
  e2e_keys Space
  e2e_wait_for "Quit for the Night" 3 || e2e_fail "$device: the speaker's device kept the menu from coming"
  ended_by_term "sound device $device writing to a FIFO"
done

# ---- SDL's evdev video driver ------------------------------------------------------

rm -f "$dir"/*
e2e_start "$dir" env SDL_VIDEODRIVER=evdev "$program" -T -N
# Nothing shows: the game waits for a key at its title screen meanwhile.
sleep 2
program_ended && e2e_fail "evdev: the game ended by itself: exit $(cat "$E2E_WORK/exit.code")"
ended_by_term "SDL_VIDEODRIVER=evdev"

echo "devices_blocked: a FIFO for the sound device and the evdev video driver keep no signal from ending the game"
