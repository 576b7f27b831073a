# Helpers for end-to-end tests: the real program in a tmux pane of 80 x 25,
# driven with send-keys and read back with capture-pane.
#
#   source tests/e2e/lib.sh
#   e2e_start "$dir" ./build/talmorex -T      # TERM=tmux-256color, UTF-8 locale
#   e2e_wait_for "Quit for the Night"         # polls the pane, fails after a timeout
#   e2e_keys Down Enter                       # tmux key names: Escape F1 C-c M-x ...
#   e2e_type "1000"                           # literal text
#   code=$(e2e_wait_exit) && e2e_check_sane   # exit code; terminal modes afterwards
#
# The window front-end runs under a private Xvfb display instead, driven with
# xdotool and read back from screenshots (tests/e2e/window_screen.py matches
# the cells against the VGA font):
#
#   e2e_xvfb_start                            # a display of 1280 x 1024 of its own
#   e2e_window_start "$dir" ./build/talmorex  # DISPLAY set: the window is chosen
#   e2e_window_wait_shown                     # E2E_WINDOW := the window's id
#   e2e_window_wait_for "Quit for the Night"  # polls screenshots of the window
#   e2e_window_keys space Down ctrl+e         # X key names (xdotool key)
#   e2e_window_row 14; e2e_window_attr 14 23  # a row's text, a cell's attribute
#   e2e_window_close                          # the close button (WM_DELETE_WINDOW)
#   e2e_window_manager_start                  # evilwm: full screen, resizing
#   e2e_window_geometry                       # "X Y WIDTH HEIGHT" on the screen
#   e2e_window_wait_exit                      # E2E_WINDOW_CODE := the exit code
#   e2e_wait_until 5 0.05 some_check ARGS     # polls a command until it succeeds
#
# Every test script gets its own tmux server (a private socket) and its own
# scratch directory, $E2E_WORK, both removed when the script ends. Settings,
# from the environment:
#   E2E_TIMEOUT  seconds to wait for a text or an exit (default 10)
#   E2E_TERM     terminal type inside the pane (default tmux-256color)
#   E2E_SHELL    the shell that runs the program and records the terminal's
#                modes after it (default bash; dash repairs nothing either)

E2E_TIMEOUT=${E2E_TIMEOUT:-10}
E2E_TERM=${E2E_TERM:-tmux-256color}
E2E_SHELL=${E2E_SHELL:-bash --noprofile --norc}
E2E_SESSION=e2e

# Pause after Escape: Esc followed by another key within a few milliseconds
# reads as Alt with that key, as terminals send Alt-x as Esc x.
E2E_ESC_PAUSE=0.1

e2e_init() {
  command -v tmux >/dev/null || { echo "e2e: tmux is not installed" >&2; exit 1; }
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/talmorex-e2e.XXXXXX")
  E2E_SOCKET="talmorex-e2e-$$-$RANDOM"
  cat >"$E2E_WORK/tmux.conf" <<EOF
set -g status off
set -g default-size 80x25
set -g default-terminal "$E2E_TERM"
set -g history-limit 1000
EOF
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  [ -n "${E2E_WINDOW_PID:-}" ] && kill "$E2E_WINDOW_PID" >/dev/null 2>&1
  [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" >/dev/null 2>&1
  [ -n "${E2E_XVFB_PID:-}" ] && kill "$E2E_XVFB_PID" >/dev/null 2>&1
  tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1
  # kill-server leaves the socket file behind
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
  [ -n "$E2E_WORK" ] && rm -rf "$E2E_WORK"
}

e2e_tmux() {
  tmux -L "$E2E_SOCKET" -f "$E2E_WORK/tmux.conf" "$@"
}

# e2e_start DIR PROGRAM [ARGS...]: runs the program in DIR in a fresh pane.
# When it ends, its exit code and the terminal's modes (stty -a, taken in the
# pane) are kept for e2e_wait_exit and e2e_check_sane; the pane stays open so
# its last screen can still be captured.
e2e_start() {
  local dir=$1
  shift
  e2e_tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1
  rm -f "$E2E_WORK/stty.after" "$E2E_WORK/exit.code"
  {
    echo "unset LC_ALL LC_CTYPE"
    # No display in the pane: the program picks the terminal by itself.
    echo "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER"
    echo "export TERM=$(printf '%q' "$E2E_TERM") LANG=C.UTF-8"
    # The sanitized build's leak check knows the libraries' own leaks.
    echo "export LSAN_OPTIONS=suppressions=$(printf '%q' "$E2E_HERE/lsan.supp")"
    echo "if cd $(printf '%q' "$dir"); then"
    local arg
    for arg in "$@"; do printf " %s" "$(_e2e_quote "$arg")"; done
    echo
    echo "  code=\$?"
    echo "else"
    echo "  code=127"
    echo "fi"
    echo "stty -a >$(printf '%q' "$E2E_WORK/stty.after") 2>&1"
    echo "echo \$code >$(printf '%q' "$E2E_WORK/exit.tmp")"
    echo "mv $(printf '%q' "$E2E_WORK/exit.tmp") $(printf '%q' "$E2E_WORK/exit.code")"
    # The pane stays open, showing what the program left on the screen, until
    # the next start or the end of the test (tmux's remain-on-exit would
    # write a line of its own into it).
    echo "exec sleep infinity"
  } >"$E2E_WORK/run.sh"
  e2e_tmux new-session -d -s "$E2E_SESSION" -x 80 -y 25 "$E2E_SHELL $E2E_WORK/run.sh"
}

# One word quoted for any POSIX shell (dash as well as bash).
_e2e_quote() {
  printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

# e2e_keys KEY...: tmux key names, one after another.
e2e_keys() {
  local key
  for key in "$@"; do
    e2e_tmux send-keys -t "$E2E_SESSION" "$key" || return 1
    [ "$key" = Escape ] && sleep "$E2E_ESC_PAUSE"
  done
  return 0
}

# e2e_type TEXT: the characters of TEXT, typed as they are.
e2e_type() {
  e2e_tmux send-keys -t "$E2E_SESSION" -l -- "$1"
}

# The pane's text, one line per row (25 lines).
e2e_capture() {
  e2e_tmux capture-pane -p -t "$E2E_SESSION"
}

# The pane with its colours and attributes as escape sequences.
e2e_capture_escapes() {
  e2e_tmux capture-pane -p -e -t "$E2E_SESSION"
}

# e2e_row N: row N (1..25) of the pane.
e2e_row() {
  e2e_capture | sed -n "${1}p"
}

# e2e_wait_for TEXT [SECONDS]: waits until TEXT shows in the pane.
e2e_wait_for() {
  _e2e_wait_screen present "$1" "${2:-$E2E_TIMEOUT}"
}

# e2e_wait_gone TEXT [SECONDS]: waits until TEXT no longer shows.
e2e_wait_gone() {
  _e2e_wait_screen absent "$1" "${2:-$E2E_TIMEOUT}"
}

_e2e_wait_screen() {
  local want=$1 text=$2 end_ms screen
  end_ms=$(_e2e_deadline_ms "$3")
  while :; do
    if ! screen=$(e2e_capture 2>&1); then
      echo "e2e: the pane is gone: $screen" >&2
      return 1
    fi
    if grep -qF -- "$text" <<<"$screen"; then
      [ "$want" = present ] && return 0
    else
      [ "$want" = absent ] && return 0
    fi
    if [ "$(date +%s%3N)" -ge "$end_ms" ]; then
      echo "e2e: timed out waiting for \"$text\" to be $want; the pane shows:" >&2
      echo "$screen" >&2
      return 1
    fi
    sleep 0.05
  done
}

# Milliseconds since the epoch when SECONDS (fractions allowed) have passed.
_e2e_deadline_ms() {
  echo $(($(date +%s%3N) + $(awk -v s="$1" 'BEGIN { print int(s * 1000) }')))
}

# e2e_wait_until SECONDS INTERVAL COMMAND [ARGS...]: runs COMMAND every
# INTERVAL seconds until it succeeds (0), or SECONDS have passed (1). The
# clock is bash's own, so a poll starts no process but COMMAND and sleep.
e2e_wait_until() {
  local end_us interval=$2
  end_us=$((${EPOCHREALTIME/./} + $(awk -v s="$1" 'BEGIN { print int(s * 1000000) }')))
  shift 2
  until "$@"; do
    [ "${EPOCHREALTIME/./}" -ge "$end_us" ] && return 1
    sleep "$interval"
  done
}

# e2e_wait_exit [SECONDS]: waits for the program to end and prints its exit
# code; fails when it is still running at the end.
e2e_wait_exit() {
  local end_ms
  end_ms=$(_e2e_deadline_ms "${1:-$E2E_TIMEOUT}")
  # The pane's shell writes the code down: tmux's own pane_dead_status is
  # sometimes never filled in when the pane's terminal closes first.
  until [ -s "$E2E_WORK/exit.code" ]; do
    if [ "$(date +%s%3N)" -ge "$end_ms" ]; then
      echo "e2e: the program is still running" >&2
      return 1
    fi
    sleep 0.05
  done
  cat "$E2E_WORK/exit.code"
}

# e2e_check_sane: after the program ended, the terminal must be back in line
# mode with echo and keyboard signals, as a shell expects it.
e2e_check_sane() {
  local modes mode
  [ -s "$E2E_WORK/stty.after" ] || { echo "e2e: no terminal modes recorded (still running?)" >&2; return 1; }
  modes=$(tr -s ' \n;' '\n' <"$E2E_WORK/stty.after")
  for mode in echo icanon isig; do
    if ! grep -qx -- "$mode" <<<"$modes"; then
      echo "e2e: the terminal was left with -$mode:" >&2
      cat "$E2E_WORK/stty.after" >&2
      return 1
    fi
  done
  return 0
}

# The process id of the program itself (the pane runs it under a small shell).
e2e_program_pid() {
  local shell_pid
  shell_pid=$(e2e_tmux display-message -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -P "$shell_pid" | head -n 1
}

# e2e_program_cpu_ns PID: the processor time the process has used so far, in
# nanoseconds, from the scheduler's accounts of all its threads (finer than
# the clock ticks of /proc/PID/stat).
e2e_program_cpu_ns() {
  local total=0 task ns
  for task in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$task" 2>/dev/null && total=$((total + ns))
  done
  echo "$total"
}

# e2e_resize COLUMNS ROWS: the terminal changes size under the program.
e2e_resize() {
  e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"
}

# e2e_quit: "Q" at the main menu; the program must end with exit code 0 and
# leave the terminal sane.
e2e_quit() {
  local code
  e2e_keys q
  code=$(e2e_wait_exit) || e2e_fail "the program did not end after Quit"
  [ "$code" = 0 ] || e2e_fail "exit code $code after Quit"
  e2e_check_sane || e2e_fail "terminal modes not restored after Quit"
}

# e2e_check_rules_file DIR WHEN: DIR holds a rules file of exactly 500 bytes,
# written WHEN (for the message: "at Quit", "on SIGTERM", ...).
e2e_check_rules_file() {
  local size
  size=$(stat -c %s "$1/TALMOREX.PKR" 2>/dev/null) || e2e_fail "no rules file written $2"
  [ "$size" = 500 ] || e2e_fail "rules file of $size bytes written $2"
}

# e2e_rules_file_stake DIR: the stake DIR's rules file holds, to the cent.
# Offset 43 of the 500-byte record: a 6-byte real (exponent biased by 129,
# 39-bit fraction lowest byte first, sign in bit 7 of byte 5).
e2e_rules_file_stake() {
  od -An -tu1 -j43 -N6 "$1/TALMOREX.PKR" | awk '{
    if ($1 == 0) { printf "%.2f", 0; exit }
    fraction = $2 + $3 * 256 + $4 * 65536 + $5 * 16777216 + ($6 % 128) * 4294967296
    value = 2 ^ ($1 - 129) * (1 + fraction / 2 ^ 39)
    if ($6 >= 128) value = -value
    printf "%.2f", value
  }'
}

# e2e_fail MESSAGE: reports, shows the pane and ends the test script.
e2e_fail() {
  echo "FAIL: $*" >&2
  e2e_capture >&2 2>/dev/null
  exit 1
}

# ---- The window under Xvfb ---------------------------------------------------

E2E_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# e2e_window_fail MESSAGE: the test ends, showing the window's text cells (when
# it shows text) and what the program printed.
e2e_window_fail() {
  echo "FAIL: $*" >&2
  e2e_window_capture >&2 2>/dev/null
  cat "$E2E_WORK/window.log" >&2
  exit 1
}

# e2e_xvfb_start: a private X server on a free display number, 1280 x 1024 in
# true colour; E2E_DISPLAY names it. Ended with the test script.
e2e_xvfb_start() {
  local tool end_ms
  for tool in Xvfb xdotool import convert identify python3; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 1; }
  done
  # Xvfb writes its display number down once it takes connections.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_WORK/display.number" \
    >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  end_ms=$(_e2e_deadline_ms "$E2E_TIMEOUT")
  until grep -q '^[0-9]' "$E2E_WORK/display.number" 2>/dev/null; do
    if [ "$(date +%s%3N)" -ge "$end_ms" ] || ! kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
      echo "e2e: Xvfb did not start:" >&2
      cat "$E2E_WORK/xvfb.log" >&2
      exit 1
    fi
    sleep 0.05
  done
  E2E_DISPLAY=":$(head -n 1 "$E2E_WORK/display.number")"
}

# e2e_window_manager_start: a small window manager (evilwm) on the Xvfb
# display, for what only a window manager does to a window: full screen at
# the program's request, resizing from outside ("fixed" is the X server's
# own font: no font package needed). Returns once it manages the
# screen (it names itself on the root window, as EWMH asks).
e2e_window_manager_start() {
  local tool end_ms
  for tool in evilwm xprop xwininfo; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is not installed" >&2; exit 1; }
  done
  DISPLAY=$E2E_DISPLAY evilwm --bw 0 -fn fixed >"$E2E_WORK/wm.log" 2>&1 &
  E2E_WM_PID=$!
  end_ms=$(_e2e_deadline_ms "$E2E_TIMEOUT")
  until DISPLAY=$E2E_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    if [ "$(date +%s%3N)" -ge "$end_ms" ] || ! kill -0 "$E2E_WM_PID" 2>/dev/null; then
      echo "e2e: the window manager did not start:" >&2
      cat "$E2E_WORK/wm.log" >&2
      exit 1
    fi
    sleep 0.05
  done
}

# The program's window on the screen: "X Y WIDTH HEIGHT" of its inside.
e2e_window_geometry() {
  DISPLAY=$E2E_DISPLAY xwininfo -id "$E2E_WINDOW" | awk -F: '
    /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /^ *Width/ { w = $2 } /^ *Height/ { h = $2 }
    END { printf "%d %d %d %d\n", x, y, w, h }'
}

# Whether the window manager has the program's window in full screen.
e2e_window_is_full_screen() {
  DISPLAY=$E2E_DISPLAY xprop -id "$E2E_WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN
}

# e2e_window_start DIR PROGRAM [ARGS...]: runs the program in DIR on the
# Xvfb display; E2E_WINDOW_PID is the program itself, E2E_WINDOW_START_MS
# when it was started.
e2e_window_start() {
  local dir=$1
  shift
  E2E_WINDOW=""
  E2E_WINDOW_CODE=""
  E2E_WINDOW_START_MS=$(date +%s%3N)
  (cd "$dir" && DISPLAY=$E2E_DISPLAY LSAN_OPTIONS="suppressions=$E2E_HERE/lsan.supp" exec "$@") \
    >"$E2E_WORK/window.log" 2>&1 &
  E2E_WINDOW_PID=$!
}

# e2e_window_wait_shown: waits until the program's window is on the display
# and has the keyboard; E2E_WINDOW is its id.
e2e_window_wait_shown() {
  local end_ms
  end_ms=$(_e2e_deadline_ms "$E2E_TIMEOUT")
  # xdotool's own --sync looks only every half second.
  until E2E_WINDOW=$(DISPLAY=$E2E_DISPLAY xdotool search --onlyvisible --pid "$E2E_WINDOW_PID" \
    2>/dev/null | head -n 1) && [ -n "$E2E_WINDOW" ]; do
    if [ "$(date +%s%3N)" -ge "$end_ms" ]; then
      echo "e2e: no window appeared" >&2
      cat "$E2E_WORK/window.log" >&2
      return 1
    fi
    sleep 0.02
  done
  # No window manager gives it the focus: the keys must go to it.
  DISPLAY=$E2E_DISPLAY xdotool windowfocus --sync "$E2E_WINDOW"
}

# e2e_window_keys KEY...: X key names (space Return Escape Down F1 ctrl+e).
e2e_window_keys() {
  DISPLAY=$E2E_DISPLAY xdotool key --delay 30 "$@"
}

# e2e_window_shot FILE: a screenshot of the window's inside.
e2e_window_shot() {
  DISPLAY=$E2E_DISPLAY import -window "$E2E_WINDOW" "$1"
}

# e2e_window_pixel X Y: the colour of one pixel of the window, as rrggbb.
e2e_window_pixel() {
  DISPLAY=$E2E_DISPLAY import -window "$E2E_WINDOW" -crop "1x1+$1+$2" -depth 8 rgb:- 2>/dev/null |
    od -An -tx1 | tr -d ' \n'
}

# The 25 rows of text the window shows; with --attr their attributes.
e2e_window_capture() {
  e2e_window_shot "$E2E_WORK/shot.png" && python3 "$E2E_HERE/window_screen.py" "$E2E_WORK/shot.png" "$@"
}

# e2e_window_row N: row N (1..25) of the window's text screen.
e2e_window_row() {
  e2e_window_capture | sed -n "${1}p"
}

# e2e_window_attr ROW COLUMN: the attribute of one cell as two hex digits.
e2e_window_attr() {
  e2e_window_capture --attr | sed -n "${1}p" | cut -d ' ' -f "$2"
}

# e2e_window_wait_for TEXT [SECONDS]: waits until TEXT shows in the window.
e2e_window_wait_for() {
  local end_ms screen
  end_ms=$(_e2e_deadline_ms "${2:-$E2E_TIMEOUT}")
  while :; do
    screen=$(e2e_window_capture 2>&1)
    grep -qF -- "$1" <<<"$screen" && return 0
    if [ "$(date +%s%3N)" -ge "$end_ms" ]; then
      echo "e2e: timed out waiting for \"$1\" in the window; it shows:" >&2
      echo "$screen" >&2
      return 1
    fi
    sleep 0.1
  done
}

# e2e_window_close: what a window manager's close button sends.
e2e_window_close() {
  DISPLAY=$E2E_DISPLAY python3 "$E2E_HERE/close_window.py" "$E2E_WINDOW"
}

# e2e_window_wait_exit [SECONDS]: waits for the program to end; its exit
# code goes to E2E_WINDOW_CODE. Fails when it is still running at the end.
e2e_window_wait_exit() {
  local end_ms
  end_ms=$(_e2e_deadline_ms "${1:-$E2E_TIMEOUT}")
  # An ended child stays a zombie until waited for: kill -0 still finds it.
  while [ "$(awk '{ print $3 }' "/proc/$E2E_WINDOW_PID/stat" 2>/dev/null)" = S ] ||
    [ "$(awk '{ print $3 }' "/proc/$E2E_WINDOW_PID/stat" 2>/dev/null)" = R ]; do
    if [ "$(date +%s%3N)" -ge "$end_ms" ]; then
      echo "e2e: the program is still running" >&2
      return 1
    fi
    sleep 0.05
  done
  wait "$E2E_WINDOW_PID"
  E2E_WINDOW_CODE=$?
  E2E_WINDOW_PID=""
}

# CPU time (clock ticks, user and system) the program has used so far.
e2e_window_cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$E2E_WINDOW_PID/stat"
}

e2e_init
