#!/usr/bin/env bash
# One game at a time on a rules file: a second copy started in the folder
# where a game is being played (or on the file it plays through a link)
# says who plays there and exits 1, before it touches the screen or the
# rules; the first game's evening is saved as it played it. Once the first
# has ended, the folder is free again.
#
#   bash tests/e2e/one_game.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: one_game.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

table="$E2E_WORK/table"
mkdir -p "$table"
e2e_start "$table" "$program" -T -N
e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
first=$(e2e_program_pid)
[ -n "$first" ] || e2e_fail "no process for the first game"

# second DIR: a second copy started in DIR; its stderr and exit code.
second() {
  (cd "$1" && "$program" -T -N </dev/null 2>&1 >/dev/null)
  echo "exit $?"
}
out=$(second "$table")
want="talmorex: a game is already being played in $table (pid $first)"
[ "$out" = "$want"$'\n'"exit 1" ] || e2e_fail "a second game in the folder: '$out', wanted '$want' and exit 1"
[ ! -e "$table/TALMOREX.PKR" ] || e2e_fail "the second game wrote a rules file"

# A folder whose TALMOREX.PKR links to the first game's file is the same
# evening.
linked="$E2E_WORK/linked"
mkdir -p "$linked"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
ln -s "$table/TALMOREX.PKR" "$linked/TALMOREX.PKR"
: >"$table/TALMOREX.PKR"
out=$(second "$linked")
[ "$out" = "$want"$'\n'"exit 1" ] || e2e_fail "a second game through a link: '$out'"
rm -f "$table/TALMOREX.PKR"

e2e_quit
e2e_check_rules_file "$table" "at Quit"
# The first game has ended: a new one may play there.
e2e_start "$table" "$program" -T -N
e2e_wait_for "Press a key to continue." || e2e_fail "no title screen once the first game ended"
e2e_keys Space
e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
e2e_quit

echo "one_game: all checks passed"
