#!/usr/bin/env bash
# Started from the desktop's menu (--desktop), the game keeps its evening in
# ${XDG_DATA_HOME:-~/.local/share}/talmorex/, made when missing and private,
# whatever folder the menu starts it in; -h and /? print the usage as --help
# does, and other unknown words are still ignored.
#
#   bash tests/e2e/desktop_home.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: desktop_home.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

for word in -h "/?"; do
  [ "$("$program" "$word")" = "$("$program" --help)" ] || e2e_fail "$word does not print the usage"
done

# play_quit DIR ENV...: the game started in DIR with --desktop, at its menu,
# then Quit (which saves the rules).
play_quit() {
  local dir=$1
  shift
  e2e_start "$dir" env "$@" "$program" --desktop -T --no-such-word
  e2e_wait_for "Press a key to continue." || e2e_fail "no title screen"
  e2e_keys Space
  e2e_wait_for "Quit for the Night" || e2e_fail "no main menu"
  e2e_quit
}

start="$E2E_WORK/menu-starts-here"
mkdir -p "$start"
home="$E2E_WORK/home"
mkdir -p "$home"
play_quit "$start" -u XDG_DATA_HOME "HOME=$home"
[ -f "$home/.local/share/talmorex/TALMOREX.PKR" ] || e2e_fail "no rules file in ~/.local/share/talmorex"
for folder in .local .local/share .local/share/talmorex; do
  [ "$(stat -c %a "$home/$folder")" = 700 ] || e2e_fail "~/$folder, made by the game, is not private"
done
[ ! -e "$start/TALMOREX.PKR" ] || e2e_fail "the rules file went to the folder the menu started in"

play_quit "$start" "HOME=$home" "XDG_DATA_HOME=$E2E_WORK/data"
[ -f "$E2E_WORK/data/talmorex/TALMOREX.PKR" ] || e2e_fail "no rules file in \$XDG_DATA_HOME/talmorex"

# A folder that cannot be made: one line, exit 1, before any screen.
touch "$E2E_WORK/file"
out=$(cd "$start" && HOME=/nonexistent XDG_DATA_HOME="$E2E_WORK/file" "$program" --desktop 2>&1)
code=$?
[ "$code" = 1 ] || e2e_fail "exit code $code when the folder cannot be made"
grep -q "^talmorex: cannot make $E2E_WORK/file/talmorex: Not a directory" <<<"$out" ||
  e2e_fail "no reason given: '$out'"

# A name from outside is shown escaped, never sent to the terminal as it is.
out=$(cd "$start" && XDG_DATA_HOME=$'/proc/\e[2J\e]0;x\a' "$program" --desktop 2>&1)
grep -q $'\e' <<<"$out" && e2e_fail "an escape sequence went to the terminal: $(od -c <<<"$out")"
grep -qF 'cannot make /proc/\x1b[2J\x1b]0;x\x07' <<<"$out" || e2e_fail "not shown escaped: '$out'"

# Where the folder cannot be made for want of permission, that is the
# reason given; with HOME unset, the home folder is the user database's.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  as_nobody() { (cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups "$@" 2>&1); }
  nobody_home=$(getent passwd nobody | cut -d: -f6)
  if [ ! -e "$nobody_home" ] && [ -x "$program" ]; then
    out=$(as_nobody env -u XDG_DATA_HOME HOME=/ "$program" --desktop)
    [ "$out" = "talmorex: cannot make /.local: Permission denied" ] || e2e_fail "HOME=/: '$out'"
    out=$(as_nobody env -u XDG_DATA_HOME -u HOME "$program" --desktop)
    [ "$out" = "talmorex: cannot make $nobody_home: Permission denied" ] ||
      e2e_fail "HOME unset: not the user database's home ($nobody_home): '$out'"
  else
    echo "desktop_home: nobody's home $nobody_home exists, or the program is not for nobody: not tried"
  fi
fi

echo "desktop_home: all checks passed"
