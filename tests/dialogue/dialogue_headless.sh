#!/usr/bin/env bash
# The dialogue driven through standard input, one key a byte (F1 is the bytes 0, 59),
# with the final screen read from standard output.
# usage: dialogue_headless.sh path/to/linesweep
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

# run NAME KEYS: runs the program in $SCRATCH/NAME with KEYS (printf format) as its
# input; the screen goes to $SCRATCH/NAME.screen and the exit status to STATUS.
run() {
  mkdir -p "$SCRATCH/$1"
  # shellcheck disable=SC2059
  (cd "$SCRATCH/$1" && printf "$2" | timeout 20 "$BIN" >"$SCRATCH/$1.screen" 2>"$SCRATCH/$1.err")
  STATUS=$?
}

expectScreen() {
  grep -F -q -- "$2" "$SCRATCH/$1.screen" || {
    fail "$1: the final screen lacks: $2"
    cat "$SCRATCH/$1.screen"
  }
}

expectStatus() {
  [ "$STATUS" = "$2" ] || { fail "$1: exit status $STATUS, not $2"; cat "$SCRATCH/$1.err"; }
}

# A whole run: any key, the name, Y; insert 3 spaces (Y, 3), F1 on blank lines, N, N,
# Y on the escape codes, Enter to confirm.
mkdir -p "$SCRATCH/whole"
printf 'Hello world   \r\n\r\nsecond line\014\033\r\n\032junk' >"$SCRATCH/whole/NOTES.TXT"
run whole 'xnotes.txt\ryy3\000\073nny\r'
expectStatus whole 0
expectScreen whole 'Converted  "NOTES.TXT"  To  "NOTES.TX@"'
expectScreen whole "Input Bytes = 38   Output Bytes = 34   Difference = 4"
printf '   Hello world\r\n\r\n   second line\r\n' >"$SCRATCH/whole.expected"
cmp "$SCRATCH/whole.expected" "$SCRATCH/whole/NOTES.TX@" || fail "whole: output bytes differ"

# Rejections on the way: an empty entry, *.* after its question and notice, N at the
# question, N at the confirmation; then remove 2 spaces of offset. CR LF is one Enter.
mkdir -p "$SCRATCH/detour"
printf '    four\r\n  two\r\nx\r\n' >"$SCRATCH/detour/INDENT.TXT"
run detour 'x\r\n*.*\ryk''indent.txt\rn''indent.txt\r\ny''nnnnnn''n''n''y2''nnnn''y'
expectStatus detour 0
expectScreen detour 'Converted  "INDENT.TXT"  To  "INDENT.TX@"'
printf '  four\r\ntwo\r\nx\r\n' >"$SCRATCH/detour.expected"
cmp "$SCRATCH/detour.expected" "$SCRATCH/detour/INDENT.TX@" || fail "detour: output bytes differ"

# The input ends in the name field: every key after the end is ESC, so the dialogue
# ends there and nothing is converted.
mkdir -p "$SCRATCH/ended"
printf 'data\r\n' >"$SCRATCH/ended/A.TXT"
run ended 'xa.txt'
expectStatus ended 0
expectScreen ended 'Converted  "a.txt"  To  "NO FILE"'
[ ! -e "$SCRATCH/ended/A.TX@" ] || fail "ended: an output was made after ESC"

# Nothing at all on the input: the introduction and the name field both take ESC.
run empty ''
expectStatus empty 0
expectScreen empty 'Converted  "NO FILE"  To  "NO FILE"'

# ESC in the insert popup leaves the program too.
run popup 'xa.txt\ryy\033'
expectStatus popup 0
expectScreen popup 'Converted  "A.TXT"  To  "NO FILE"'
