#!/usr/bin/env bash
# Several names at a real terminal (a private tmux server, 80 x 25): the shell expands
# *.TXT, a missing name among them gets its popup and the run goes on, the summary
# shows the last name with the output of the last file found, and the status is 2
# with nothing on standard error (the user has seen the popup).
BIN=${1:-}
. "$(dirname "$0")/e2e_lib.sh"

socket=linesweep-words-$$-$RANDOM
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
CLEANUPS+=("tmux -L '$socket' -f /dev/null kill-server")

work=$SCRATCH/work
mkdir -p "$work"
printf 'a  \r\n' >"$work/A.TXT"
printf 'b  \r\nb2\r\n' >"$work/B.TXT"
printf 'm  \r\n' >"$work/meeting-notes.txt"

tmx new-session -d -x 80 -y 25 -s run "env -i PATH=/usr/bin:/bin HOME=/ TERM=screen-256color LC_ALL=C.UTF-8 PS1='prompt$ ' sh"
screen=$SCRATCH/screen.txt

# wait_for SECONDS EXTENDED-REGEX: polls the pane until a line matches.
wait_for() {
  local tries=$(($1 * 50))
  while [ "$tries" -gt 0 ]; do
    tmx capture-pane -p -t run >"$screen"
    grep -qE -- "$2" "$screen" && return 0
    sleep 0.02
    tries=$((tries - 1))
  done
  fail "never saw [$2]; the pane shows:"
  cat "$screen"
  return 1
}

wait_for 10 'prompt\$' || exit 1
tmx send-keys -t run "cd '$work' && '$BIN' *.TXT NOPE.TXT meeting-notes.txt /E 2>err; echo EXIT=\$?" Enter
if wait_for 20 'UNABLE TO LOCATE "NOPE.TXT" INPUT FILE:'; then
  tmx send-keys -t run n
fi
if wait_for 20 '^EXIT='; then
  expect_contains "exit status" "$screen" 'EXIT=2'
  expect_contains "summary names" "$screen" 'Converted  "MEETING-NOTES.TXT"  To  "meeting-notes.tx@"'
  expect_contains "summary counts" "$screen" 'Lines Of Text Input = 1     Lines Of Text Output = 1'
fi
expect_bytes "$work/A.TX@" 'a\r\n'
expect_bytes "$work/B.TX@" 'b\r\nb2\r\n'
expect_bytes "$work/meeting-notes.tx@" 'm\r\n'
expect_empty "standard error at a terminal" "$work/err"
