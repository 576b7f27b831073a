#!/usr/bin/env bash
# A save that fails is told once the terminal is given back: the game stays
# silent while it plays, then, below the shell's screen, one line names the
# rules file and the reason. A save that works prints nothing.
#
# The unwritable folder is /sys, where no one may create a file, root
# included (CI runs as root, and root ignores a folder's mode bits).
#
#   bash tests/e2e/rules_unsaved.sh path/to/talmorex
set -uo pipefail
program=$(realpath "${1:?usage: rules_unsaved.sh path/to/talmorex}")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

# What the system answers to a new file in FOLDER: "Permission denied" where
# the folder refuses it, "Read-only file system" where /sys is mounted so.
refusal() {
  python3 -c '
import os, sys
try:
    os.close(os.open(os.path.join(sys.argv[1], "TALMOREX.PKR.probe"), os.O_WRONLY | os.O_CREAT | os.O_EXCL))
    os.unlink(os.path.join(sys.argv[1], "TALMOREX.PKR.probe"))
    print("")
except OSError as e:
    print(e.strerror)' "$1"
}

to_menu() {
  e2e_start "$1" "$program" -T
  e2e_wait_for "Press a key to continue." || e2e_fail "no title screen in $1"
  e2e_keys Space
  e2e_wait_for "Quit for the Night" || e2e_fail "no main menu in $1"
}

# told WHEN LINE: the shell's screen (off the alternate screen, cursor shown)
# holds LINE and nothing else; LINE empty: nothing at all.
told() {
  local state screen
  state=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{alternate_on} #{cursor_flag}')
  [ "$state" = "0 1" ] || e2e_fail "alternate screen / cursor '$state' $1 (want '0 1')"
  # -J: a line longer than the pane is one line, as the program wrote it.
  screen=$(e2e_tmux capture-pane -p -J -t "$E2E_SESSION" | sed 's/ *$//' | grep -v '^$')
  [ "$screen" = "$2" ] || e2e_fail "$1: the terminal shows '$screen', expected '$2'"
}

# ---- A folder no one may write in, no rules file yet ------------------------------

reason=$(refusal /sys)
[ -n "$reason" ] || { echo "SKIP: /sys takes new files on this machine"; exit 0; }
to_menu /sys
e2e_quit
told "after Quit in /sys" "talmorex: rules not saved: /sys/TALMOREX.PKR: $reason"
[ ! -e /sys/TALMOREX.PKR ] || e2e_fail "a rules file appeared in /sys"

# ---- A FIFO under the rules file's name, the game ended by SIGTERM ----------------

dir="$E2E_WORK/fifo"
mkdir -p "$dir"
mkfifo "$dir/TALMOREX.PKR"
to_menu "$dir"
kill -TERM "$(e2e_program_pid)"
code=$(e2e_wait_exit) || e2e_fail "SIGTERM did not end the program"
[ "$code" = 143 ] || e2e_fail "exit code $code after SIGTERM"
e2e_check_sane || e2e_fail "terminal modes not restored after SIGTERM"
told "after SIGTERM with a FIFO" "talmorex: rules not saved: $(realpath "$dir")/TALMOREX.PKR: not a regular file"
[ -p "$dir/TALMOREX.PKR" ] || e2e_fail "the FIFO was replaced"

# ---- Another program's file under the rules file's name ----------------------------
# Played as no file; kept aside before Quit's save replaces it, and told.

dir="$E2E_WORK/theirs"
mkdir -p "$dir"
head -c 600 /etc/passwd >"$dir/TALMOREX.PKR"
while [ "$(stat -c %s "$dir/TALMOREX.PKR")" -lt 600 ]; do cat /etc/passwd >>"$dir/TALMOREX.PKR"; done
cp "$dir/TALMOREX.PKR" "$E2E_WORK/theirs.orig"
to_menu "$dir"
e2e_quit
told "after Quit with another program's file" \
  "talmorex: TALMOREX.PKR is not a rules file this game can use; playing with the Generous table; the file is kept as $(realpath "$dir")/TALMOREX.PKR.unusable"
cmp -s "$dir/TALMOREX.PKR.unusable" "$E2E_WORK/theirs.orig" || e2e_fail "the file was not kept as it was"
e2e_check_rules_file "$dir" "at Quit after another program's file"

# ---- A folder of the player's: saved, nothing said ---------------------------------

dir="$E2E_WORK/home"
mkdir -p "$dir"
to_menu "$dir"
e2e_quit
told "after Quit in a writable folder" ""
e2e_check_rules_file "$dir" "at Quit"

echo "rules_unsaved: the failed saves and the file kept aside were told after the terminal was given back"
