#!/usr/bin/env bash
# DISPLAY names an X server that is not there (a stale DISPLAY over ssh, a
# server that has ended): SDL would fall back to drawing into memory, a
# window nobody sees, and the game would run on with nothing to play in.
# Without --window the game plays in the terminal, which shows nothing but
# the game; with --window it says why and exits 1, at once.
#
#   bash tests/e2e/window_no_display.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: window_no_display.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"

# A display number no X server holds here.
n=66
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
# SDL, tried and given up, leaves a leak of D-Bus's behind (tests/e2e/lsan.supp).
stale=(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR "DISPLAY=:$n"
  "LSAN_OPTIONS=suppressions=$E2E_HERE/lsan.supp")

# --window: one line naming the display, exit 1 (not the timeout's 124).
start_ms=$(date +%s%3N)
(cd "$dir" && timeout 20 "${stale[@]}" "$program" --window) >"$E2E_WORK/out.txt" 2>&1
code=$?
echo "--window with DISPLAY=:$n: exit $code after $(($(date +%s%3N) - start_ms)) ms"
[ "$code" = 1 ] || { cat "$E2E_WORK/out.txt" >&2; e2e_fail "--window with no X server: exit $code, not 1"; }
grep -q "talmorex: no display server answers at DISPLAY=:$n" "$E2E_WORK/out.txt" ||
  { cat "$E2E_WORK/out.txt" >&2; e2e_fail "--window did not say that no display server answers"; }

# No option: the terminal. What SDL's probe of the display servers says on
# stderr (Wayland's "XDG_RUNTIME_DIR is invalid or not set") is no part of
# the terminal's screen, before the game or after it.
e2e_start "$dir" "${stale[@]}" "$program"
e2e_wait_for "Press a key to continue." || e2e_fail "no title screen in the terminal"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu in the terminal"
e2e_quit
if e2e_capture | grep -q XDG_RUNTIME_DIR; then
  e2e_fail "SDL's complaint about XDG_RUNTIME_DIR is on the terminal"
fi

echo "window_no_display: all checks passed"
