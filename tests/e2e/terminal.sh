#!/usr/bin/env bash
# The real terminal, inside a private tmux server at 80 x 25: the per-file screen with
# its running line number, the overwrite popup answered with real keys, and the
# summary left on the terminal after the program has ended, the prompt below it.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

start_tmux || exit 1

work=$SCRATCH/work
mkdir -p "$work"
# The conversion is fast, so the file is large: ten copies of four million short lines.
awk 'BEGIN { for (i = 0; i < 4000000; i++) printf "x  \r\n" }' >"$work/part"
for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$work/part"; done >"$work/A.TXT"
rm -f "$work/part"
printf 'b   \r\n' >"$work/B.TXT"
printf 'old' >"$work/B.TX@"

# The commands typed into the pane hold no path of this checkout, which may be long
# enough to wrap: the shell starts in the work folder and runs scripts kept there.
# Each script ends by printing a marker no key can type: a black square and the exit
# status.
marker=$'\u25a0'
write_script() {
  local name=$1
  shift
  {
    echo 'echo $$ >pid'
    printf 'exec %q' "$BIN"
    for arg in "$@"; do printf ' %q' "$arg"; done
    echo
  } >"$work/$name.run"
  printf '%s\n' "sh ./$name.run" 'status=$?' "printf '\\342\\226\\240 EXIT=%s\\n' \"\$status\"" \
    >"$work/$name"
}
write_script convert '*.TXT/E'
write_script same 'SAME.TX@'

tmx new-session -d -x 80 -y 25 -s run -c "$work" "env -i PATH=/usr/bin:/bin HOME=/ TERM=screen-256color LC_ALL=C.UTF-8 PS1='prompt$ ' sh"
PANE=run
screen=$SCREEN

# wait_for SECONDS EXTENDED-REGEX: polls the pane until a line matches.
wait_for() {
  pane_wait_match "$1" "$2" && return 0
  fail "never saw [$2]; the pane shows:"
  cat "$screen"
  return 1
}
row() { screen_row "$1"; }

wait_for 10 'prompt\$' || exit 1
tmx send-keys -t run "set +m; . ./convert" Enter

# The conversion is too quick to be watched, so it is held still once A.TX@ has
# output (the screen has been shown with a count by then) and let go afterwards.
# The output is written aside until it is complete, to a file without a name in its
# folder (shown by /proc among the program's open files as "FOLDER/#INODE (deleted)").
copy_has_bytes() {
  local fd folder
  folder=$(cd "$work" && pwd -P)
  for fd in /proc/"$(cat "$work/pid")"/fd/*; do
    case "$(readlink "$fd" 2>/dev/null)" in
      "$folder/#"*" (deleted)") [ -s "$fd" ] && return 0 ;;
    esac
  done
  return 1
}
held=0
for _ in $(seq 1 1000); do
  if [ -s "$work/pid" ] && copy_has_bytes; then
    kill -STOP "$(cat "$work/pid")" && held=1
    break
  fi
  sleep 0.01
done
[ "$held" -eq 1 ] || fail "could not catch A.TXT while it was converted"

# The per-file screen while A.TXT is converted: the count runs from column 52.
if wait_for 20 'Working On Line Number: +[0-9]+'; then
  expect_contains "reading" "$screen" 'READING: "A.TXT"'
  expect_contains "creating" "$screen" 'CREATING: "A.TX@"'
  line=$(row 12)
  expect_eq "label columns 26-48" "${line:25:23}" "Working On Line Number:"
  expect_eq "blank at column 51" "${line:50:1}" " "
  [[ "${line:51:1}" =~ [1-9] ]] || fail "the line number does not start at column 52: [$line]"
fi
[ "$held" -eq 1 ] && kill -CONT "$(cat "$work/pid")"

# B.TX@ exists: the popup over B.TXT's screen, answered with a real y.
if wait_for 30 'OUTPUT FILE ALREADY EXISTS - OVERWRITE\? \(Y/N\):'; then
  expect_contains "second file" "$screen" 'READING: "B.TXT"'
  expect_contains "popup row" <(row 17) 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'
  tmx send-keys -t run y
fi

# The summary stays on the terminal, in colour, with the prompt below it.
# The shell writes its prompt a moment after the marker: the screen is read once both
# are there.
if wait_for 20 "^$marker EXIT=" && wait_for 10 '^prompt\$'; then
  expect_contains "exit code" "$screen" "$marker EXIT=0"
  top=$(grep -n '╔' "$screen" | head -1 | cut -d: -f1)
  names=$(grep -n 'Converted  "\*.TXT"  To  "B.TX@"' "$screen" | head -1 | cut -d: -f1)
  bottom=$(grep -n '╚' "$screen" | tail -1 | cut -d: -f1)
  done_at=$(grep -n "^$marker EXIT=" "$screen" | head -1 | cut -d: -f1)
  if [ -z "$top" ] || [ -z "$names" ] || [ -z "$bottom" ]; then
    fail "no summary left on the terminal:"
    cat "$screen"
  else
    expect_eq "box top row" "$top" 1
    expect_eq "names row" "$((names - top))" 4
    expect_eq "box height" "$((bottom - top))" 13
    expect_eq "prompt row" "$((done_at - top))" 15  # the cursor's row 16
    expect_eq "row 15 blank" "$(sed -n "$((bottom + 1))p" "$screen" | tr -d ' ')" ""
    expect_contains "counts" "$screen" 'Lines Of Text Input = 1     Lines Of Text Output = 1'
    expect_contains "prompt" <(sed -n "$((done_at + 1))p" "$screen") 'prompt$'
    tmx capture-pane -p -e -t run >"$SCRATCH/colour.txt"
    grep -F 'Converted' "$SCRATCH/colour.txt" | grep -q $'\e\\[' ||
      fail "the summary lost its colours"
  fi
fi
expect_bytes "$work/B.TX@" 'b\r\n'

# A file error in the terminal: the screen is given back first, then the message.
printf 'precious  \r\n' >"$work/SAME.TX@"
tmx send-keys -t run "clear; . ./same" Enter
if wait_for 20 'OUTPUT FILE ALREADY EXISTS - OVERWRITE\? \(Y/N\):'; then
  tmx send-keys -t run Y
  if wait_for 20 "^$marker EXIT="; then
    expect_contains "error exit code" "$screen" "$marker EXIT=1"
    expect_contains "error message" "$screen" 'linesweep: File already open: creating SAME.TX@'
    grep -q 'READING' "$screen" && fail "the per-file screen was left on the terminal"
  fi
fi
expect_bytes "$work/SAME.TX@" 'precious  \r\n'
lines=$(wc -l <"$work/A.TX@")
expect_eq "lines of A.TX@" "$lines" 40000000

# Several names at the terminal: the shell expands *.TXT, a missing name among them
# gets its popup and the run goes on, the summary shows the last name with the output
# of the last file found, and the status is 2 with nothing on standard error (the
# user has seen the popup).
mkdir -p "$work/words"
printf 'a  \r\n' >"$work/words/A.TXT"
printf 'b  \r\nb2\r\n' >"$work/words/B.TXT"
printf 'm  \r\n' >"$work/words/meeting-notes.txt"
{
  echo 'cd words || exit 1'
  printf 'exec %q *.TXT NOPE.TXT meeting-notes.txt /E 2>err\n' "$BIN"
} >"$work/several.run"
printf '%s\n' "sh ./several.run" 'status=$?' "printf '\\342\\226\\240 EXIT=%s\\n' \"\$status\"" \
  >"$work/several"
tmx send-keys -t run "clear; . ./several" Enter
if wait_for 20 'UNABLE TO LOCATE "NOPE.TXT" INPUT FILE:'; then
  tmx send-keys -t run n
  if wait_for 20 "^$marker EXIT="; then
    expect_contains "several names: exit status" "$screen" "$marker EXIT=2"
    expect_contains "several names: summary" "$screen" \
      'Converted  "meeting-notes.txt"  To  "meeting-notes.tx@"'
    expect_contains "several names: counts" "$screen" \
      'Lines Of Text Input = 1     Lines Of Text Output = 1'
  fi
fi
expect_bytes "$work/words/A.TX@" 'a\r\n'
expect_bytes "$work/words/B.TX@" 'b\r\nb2\r\n'
expect_bytes "$work/words/meeting-notes.tx@" 'm\r\n'
expect_empty "several names: standard error at a terminal" "$work/words/err"

# A bad file among several at the terminal: its notice pops up over its screen, any
# key closes it, the run goes on with the next file and reaches its summary, and the
# failure is told again on standard error once the terminal is restored; status 1.
mkdir -p "$work/bad"
{ printf 'k\r\n'; head -c 40000 /dev/zero | tr '\0' x; printf '\r\n'; } >"$work/bad/LONG.TXT"
printf 'ok   \r\n' >"$work/bad/OK.TXT"
{
  echo 'cd bad || exit 1'
  printf 'exec %q LONG.TXT OK.TXT 2>err\n' "$BIN"
} >"$work/badfile.run"
printf '%s\n' "sh ./badfile.run" 'status=$?' "printf '\\342\\226\\240 EXIT=%s\\n' \"\$status\"" \
  >"$work/badfile"
tmx send-keys -t run "clear; . ./badfile" Enter
if wait_for 20 'ILLEGAL FUNCTION CALL: "LONG.TXT" SKIPPED:'; then
  expect_contains "bad file: its screen under the notice" "$screen" 'READING: "LONG.TXT"'
  [ -e "$work/bad/OK.TX@" ] && fail "bad file: the next file was converted before the notice closed"
  tmx send-keys -t run x
  if wait_for 20 "^$marker EXIT="; then
    expect_contains "bad file: exit status" "$screen" "$marker EXIT=1"
    expect_contains "bad file: summary" "$screen" 'Converted  "OK.TXT"  To  "OK.TX@"'
  fi
fi
expect_bytes "$work/bad/OK.TX@" 'ok\r\n'
[ -e "$work/bad/LONG.TX@" ] && fail "bad file: an output was created for it"
expect_eq "bad file: standard error after the run" "$(cat "$work/bad/err")" \
  "linesweep: Illegal function call: reading LONG.TXT (a line is longer than 32,767 bytes; only CR ends a line, so the file's lines may end in LF alone; /U reads them as lines)"
