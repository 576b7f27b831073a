#!/bin/bash
# Checks the end-to-end helpers themselves with small programs whose
# behaviour is known, so a failing game test points at the game.
set -u
source "$(dirname "$0")/lib.sh"

failures=0
check() {  # check DESCRIPTION COMMAND...: runs the command, counts a failure
  local description=$1
  shift
  if "$@"; then
    echo "ok    $description"
  else
    echo "FAIL  $description"
    failures=$((failures + 1))
  fi
}

expect_exit() {  # expect_exit CODE: the program ends with CODE
  local code
  if code=$(e2e_wait_exit 5) && [ "$code" = "$1" ]; then return 0; fi
  echo "  exit code: '${code:-none}', expected $1" >&2
  return 1
}

not() { ! "$@" 2>/dev/null; }

# A pane of 80 x 25 with the terminal type and a UTF-8 locale.
e2e_start "$E2E_WORK" sh -c 'stty size; echo "$TERM $(locale charmap) $(pwd)"; printf "\342\225\224\342\231\245\n"'
check "the pane is 25 rows of 80 columns" e2e_wait_for "25 80" 5
check "TERM is $E2E_TERM in a UTF-8 locale, in the given directory" \
  e2e_wait_for "$E2E_TERM UTF-8 $E2E_WORK" 5
check "wide glyphs come out" e2e_wait_for "╔♥" 5
check "a program ending normally gives 0" expect_exit 0
check "the pane can still be read after the end" e2e_wait_for "25 80" 1

# Keys and literal text reach the program; Ctrl-D ends cat.
e2e_start "$E2E_WORK" cat
e2e_type "hello there"
e2e_keys Enter
check "cat's copy of the line appears" e2e_wait_for "hello there" 5
check "two copies (echo and cat's output)" \
  test "$(e2e_capture | grep -c 'hello there')" = 2
check "row 1 reads back the first line" test "$(e2e_row 1)" = "hello there"
e2e_keys C-d
check "Ctrl-D ends cat with 0" expect_exit 0
check "the terminal is in line mode with echo afterwards" e2e_check_sane

# Exit codes and the checks that must fail.
e2e_start "$E2E_WORK" sh -c 'exit 3'
check "an exit code comes back" expect_exit 3
e2e_start "$E2E_WORK" sh -c 'kill -TERM $$'
check "death by a signal reads as 128 + signal" expect_exit 143
e2e_start "$E2E_WORK" sh -c 'stty -echo -icanon'
e2e_wait_exit 5 >/dev/null
check "a terminal left without echo is caught" not e2e_check_sane
e2e_start "$E2E_WORK" sleep 30
check "waiting for a text that never comes times out" not e2e_wait_for "never shown" 0.3
check "waiting for the end of a running program times out" not e2e_wait_exit 0.3
check "a text that is absent counts as gone" e2e_wait_gone "never shown" 1
check "the program's pid is found" test -n "$(e2e_program_pid)"
kill "$(e2e_program_pid)"
check "a killed program is seen to end" expect_exit 143

# Keys arrive as the bytes a terminal sends: what the program reads with od.
e2e_start "$E2E_WORK" sh -c 'stty raw -echo; od -An -c -N 2; stty sane'
sleep 0.3
e2e_keys Escape x
check "Escape and x arrive as ESC and x" e2e_wait_for '033   x' 5
expect_exit 0 >/dev/null

# The pane can change size under the program.
e2e_start "$E2E_WORK" sh -c 'trap "stty size" WINCH; stty size; while :; do sleep 0.1; done'
e2e_wait_for "25 80" 5 >/dev/null
e2e_resize 60 20
check "a resize reaches the program" e2e_wait_for "20 60" 5

if [ "$failures" -ne 0 ]; then
  echo "$failures of the harness checks failed"
  exit 1
fi
echo "harness self-test passed"
