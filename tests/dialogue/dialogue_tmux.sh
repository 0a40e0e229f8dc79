#!/usr/bin/env bash
# The interactive run with real keys in an 80 x 25 tmux pane: the introduction, a name
# typed in lower case and mended with Backspace, Home and Insert, the options answered
# with Y, a digit, F1, N and Y, the confirmation, then the summary and the output bytes.
# Also ESC in the name field.
# usage: dialogue_tmux.sh path/to/linesweep
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1
start_tmux || exit 1
PANE=""
FAIL_SHOWS_PANE=1

# Starts the program in its own session; the pane stays after it ends, so the final
# screen can be read, and its exit status lands in a file.
start() {
  PANE=$1
  mkdir -p "$SCRATCH/$PANE"
  tmx new-session -d -s "$PANE" -x 80 -y 25 -c "$SCRATCH/$PANE" \
    "LANG=C.UTF-8 LC_ALL=C.UTF-8 '$BIN'; echo \$? >'$SCRATCH/$PANE.status'; exec sleep 600"
}

# Row r (1-25) of the pane, as it is now.
row() { pane_screen | sed -n "${1}p"; }

# Waits up to 10 s for a text to appear on the screen.
waitFor() {
  pane_wait_text 10 "$1" && return 0
  fail "never saw: $1"
  return 1
}

# Waits up to 10 s for the cursor to stand at row r, column c (1-based).
waitCursor() {
  i=0
  while [ $i -lt 100 ]; do
    [ "$(tmx display-message -p -t "$PANE" '#{cursor_y} #{cursor_x}')" = "$(($1 - 1)) $(($2 - 1))" ] && return 0
    sleep 0.1
    i=$((i + 1))
  done
  fail "cursor never at row $1, column $2"
  return 1
}

# The program's exit status, once it has ended (up to 10 s), else "none".
waitStatus() {
  if wait_for_file "$SCRATCH/$PANE.status" 10; then cat "$SCRATCH/$PANE.status"; else echo "none"; fi
}

keys() { tmx send-keys -t "$PANE" "$@"; }
typed() { tmx send-keys -t "$PANE" -l -- "$1"; }

expectRow() {
  row "$1" | grep -E -q -- "$2" || fail "row $1 does not match: $2"
}

# --- a whole interactive run ------------------------------------------------------
start whole
printf 'Hello world   \r\n\r\nsecond line\014\033\r\n\032junk' >"$SCRATCH/whole/NOTES.TXT"

waitFor "Hit ANY Key To Continue..."
keys x
waitFor "ENTER NAME OF 'ASCII' INPUT FILE:"
waitCursor 8 51
# "otes.txtt", one t too many; Backspace takes it back, then Home and Insert put the
# missing n in front (the field starts in overtype).
typed 'otes.txtt'
waitFor "otes.txtt---"
keys BSpace
waitFor "otes.txt----"
keys Home IC
typed 'n'
waitFor "notes.txt---"
keys Enter
waitFor "ABOVE ENTRIES CORRECT? (Y/N):"
expectRow 8 "INPUT FILE: NOTES\.TXT---"
expectRow 10 "WILL BE\.\.: NOTES\.TX@ "
keys y
waitFor "OPTIONAL PROGRAM FEATURES"
expectRow 25 "^ *ESC = EXIT PROGRAM *$"
keys y
waitFor "Offset How Many Spaces? (0 to 9):"
waitCursor 10 54
keys 3
waitFor "Yes - 3"
expectRow 25 "^ *ESC = TOP FIELD *$"
waitCursor 14 64
keys F1
waitCursor 16 64
keys n
waitCursor 18 64
keys N
waitCursor 20 64
keys Y
waitFor "Are ALL Of Your Entries Okay? (Y/N):"
expectRow 10 "OFFSET\? \(Y/N\)\.+: +Yes - 3 "
expectRow 12 "OFFSET\? \(Y/N\)\.+: +[^ A-Za-z]"
expectRow 14 "LINES\? \(Y/N\)\.+: +[^ A-Za-z]"
expectRow 16 "TEXT\? \(Y/N\)\.+: +No "
expectRow 18 "SPACEBARS\? \(Y/N\)\.+: +No "
expectRow 20 "Etc> \(Y/N\)\.: +Yes "
keys Enter
STATUS=$(waitStatus)
[ "$STATUS" = 0 ] || fail "exit status $STATUS, not 0"
waitFor 'Converted  "NOTES.TXT"  To  "NOTES.TX@"'
waitFor "Lines Of Text Input = 3     Lines Of Text Output = 3"
waitFor "Input Bytes = 38   Output Bytes = 34   Difference = 4"
# Under the summary, on row 16, the note on the text after the end mark; the shell's
# prompt would come up below it.
waitFor 'linesweep: NOTES.TXT: 4 bytes after the end mark (Ctrl-Z) were not converted'
waitCursor 17 1
printf '   Hello world\r\n\r\n   second line\r\n' >"$SCRATCH/expected"
cmp "$SCRATCH/expected" "$SCRATCH/whole/NOTES.TX@" || fail "output bytes differ"

# --- ESC in the name field ----------------------------------------------------------
start escape
waitFor "Hit ANY Key To Continue..."
keys x
waitFor "ENTER NAME OF 'ASCII' INPUT FILE:"
typed 'abc'
waitFor "abc---------"
keys Escape
STATUS=$(waitStatus)
[ "$STATUS" = 0 ] || fail "exit status $STATUS after ESC, not 0"
# The name stands as it was typed; no output file was named or made.
waitFor 'Converted  "abc"  To  "NO FILE"'
[ -z "$(ls -A "$SCRATCH/escape")" ] || fail "files were made after ESC: $(ls -A "$SCRATCH/escape")"
