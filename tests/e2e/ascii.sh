#!/usr/bin/env bash
# --ascii on a terminal that shows no UTF-8 (LANG=C, TERM=vt100): not one
# byte above 127 is sent; boxes come out in the terminal's line drawing and
# the suits as letters.
#
#   bash tests/e2e/ascii.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: ascii.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
E2E_TERM=vt100
source "$here/lib.sh"

dir="$E2E_WORK/run"
mkdir -p "$dir"
out="$E2E_WORK/out.raw"

# The cards dealt whose rank has its suit as a letter beside it ("8C", "KH").
cards_with_suit_letters() {
  e2e_capture | grep -oE '(10|[2-9JQKA])[HDCS] ' | wc -l
}

e2e_start "$dir" env LANG=C LC_ALL=C "$program" -T -N --ascii
e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
e2e_tmux pipe-pane -O -t "$E2E_SESSION" "cat >>$out"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
# The menu's box: the line-drawing set shifted in (SO), a corner, lines.
box=$(e2e_capture_escapes | sed -n 9p)
grep -q $'\x0elqqqq*k' <<<"$box" || e2e_fail "the menu's box is not in line drawing: $(cat -v <<<"$box")"

e2e_keys g
e2e_wait_for "It's your bet" || e2e_fail "no table"
e2e_keys Enter
e2e_wait_until "$E2E_TIMEOUT" 0.05 eval '[ "$(cards_with_suit_letters)" = 5 ]'
[ "$(cards_with_suit_letters)" = 5 ] || e2e_fail "the dealt cards do not show their suits as letters"
e2e_tmux pipe-pane -t "$E2E_SESSION"
high=$(LC_ALL=C tr -d '\000-\177' <"$out" | wc -c)
[ "$high" = 0 ] || e2e_fail "$high bytes above 127 sent to a terminal without UTF-8"

e2e_keys Escape
e2e_wait_for "Quit for the Night" || e2e_fail "Esc did not leave the table"
e2e_quit
echo "ascii: only 7-bit bytes sent; boxes in line drawing; suits as letters"
