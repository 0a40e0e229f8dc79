#!/usr/bin/env bash
# Names as a shell gives them, typed through a real shell: paths with "/", absolute
# paths, names with blanks, find -execdir, a bad file among good ones, the program's
# own outputs passed back by "*", and the Linux switches /K /V /Q. Headless (standard
# input is never a terminal here).
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1
require_command find || exit 1

work=$SCRATCH/work
program_on_path

# Every case starts from the same inputs, and no output.
fresh_inputs() {
  rm -rf "$work"
  mkdir -p "$work/docs"
  printf 'in  \r\n' >"$work/docs/IN.TXT"
  printf 'two \r\n' >"$work/docs/TWO.TXT"
  printf 'my  \r\n' >"$work/my file.txt"
  printf 'odd \r\n' >"$work/odd\\name.txt"
  printf 'a  \r\n' >"$work/A.TXT"
  printf 'b \r\n' >"$work/B.TXT"
  { printf 'k\r\n'; head -c 40000 /dev/zero | tr '\0' x; printf '\r\n'; } >"$work/LONG.TXT"
}

# Every output under the work folder, by path, one line.
outputs_made() {
  (cd "$work" && find . -name '*@' | sed 's#^\./##' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
}

long_error="linesweep: Illegal function call: reading LONG.TXT (a line is longer than 32,767 bytes; only CR ends a line, so the file's lines may end in LF alone; /U reads them as lines)"

# label | shell command in the work folder | outputs made | exit status | stderr (%b;
# LONG for the long line's message)
while IFS='|' read -r label command made status stderr; do
  fresh_inputs
  (cd "$work" && bash -c "$command" </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err")
  rc=$?
  expect_eq "$label: exit status" "$rc" "$status"
  expect_eq "$label: outputs" "$(outputs_made)" "$made"
  expected=$(printf '%b' "$stderr")
  expect_eq "$label: stderr" "$(cat "$SCRATCH/err")" "${expected//LONG/$long_error}"
done <<'CASES'
a relative path|linesweep docs/IN.TXT|IN.TX@|0|
an absolute path|linesweep "$PWD/docs/IN.TXT"|IN.TX@|0|
a path with a switch word|linesweep docs/IN.TXT /E|IN.TX@|0|
a name with a blank, quoted|linesweep 'my file.txt'|my file.tx@|0|
a name with a blank, escaped, among switch words|linesweep /L my\ file.txt /E|my file.tx@|0|
a backslash is a byte of a file's name|linesweep 'odd\name.txt' A.TXT|A.TX@ odd\name.tx@|0|
paths of two folders|linesweep docs/*.TXT A.TXT|A.TX@ IN.TX@ TWO.TX@|0|
find -execdir, one name a run|find docs -name '*.TXT' -execdir linesweep {} \;|docs/IN.TX@ docs/TWO.TX@|0|
find -execdir, all names in one run|find docs -name '*.TXT' -execdir linesweep /E {} +|docs/IN.TX@ docs/TWO.TX@|0|
a path in a folder that names no file|linesweep docs/NOPE.TXT||2|linesweep: no file matches docs/NOPE.TXT
a DOS path|linesweep 'DOCS\\*.TXT'|IN.TX@ TWO.TX@|0|
a bad file first in a word list|linesweep LONG.TXT A.TXT B.TXT|A.TX@ B.TX@|1|LONG
a bad file in the middle of a word list|linesweep A.TXT LONG.TXT B.TXT|A.TX@ B.TX@|1|LONG
a bad file last in a word list|linesweep A.TXT B.TXT LONG.TXT|A.TX@ B.TX@|1|LONG
a bad file last in a pattern run|linesweep '*.TXT'|A.TX@ B.TX@|1|linesweep: '*.TXT' matches DOS 8.3 names only: 2 longer names in . were left; give them as the shell expands *.txt\nLONG
a bad file first in a pattern run|linesweep 'LO*.TXT' A.TXT|A.TX@|1|LONG
a bad file and a missing name|linesweep NOPE.TXT LONG.TXT A.TXT|A.TX@|1|linesweep: no file matches NOPE.TXT\nLONG
an unknown switch converts nothing|linesweep A.TXT /Z||2|linesweep: no switch /Z; try 'linesweep --help'
an offset of two digits converts nothing|linesweep A.TXT /I12||2|linesweep: no switch /I12; try 'linesweep --help'
an unknown switch attached|linesweep A.TXT/Z B.TXT||2|linesweep: no switch /Z (and no file A.TXT/Z); try 'linesweep --help'
one argument ignores it, as always|linesweep A.TXT/Z|A.TX@|0|
help among other words converts nothing|linesweep --help A.TXT||2|linesweep: --help must be the whole command line; try 'linesweep --help'
/V tells each file|linesweep A.TXT B.TXT /V|A.TX@ B.TX@|0|linesweep: A.TXT -> A.TX@: 1 line, 5 -> 3 bytes\nlinesweep: B.TXT -> B.TX@: 1 line, 4 -> 3 bytes
/V with a bad file|linesweep A.TXT LONG.TXT /V|A.TX@|1|linesweep: A.TXT -> A.TX@: 1 line, 5 -> 3 bytes\nLONG
CASES

# The cases whose standard output matters: /Q writes no final screen, without it the
# summary is there, also when a file failed alone.
fresh_inputs
(cd "$work" && linesweep A.TXT LONG.TXT </dev/null >"$SCRATCH/out" 2>/dev/null)
expect_contains "a bad file: the summary" "$SCRATCH/out" 'Converted  "LONG.TXT"  To  "LONG.TX@"'
fresh_inputs
(cd "$work" && linesweep A.TXT /Q </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err")
expect_eq "/Q: exit status" "$?" 0
expect_empty "/Q: stdout" "$SCRATCH/out"
expect_empty "/Q: stderr" "$SCRATCH/err"
expect_bytes "$work/A.TX@" 'a\r\n'
fresh_inputs
(cd "$work" && linesweep 'A.TXT/Q' </dev/null >"$SCRATCH/out" 2>/dev/null)
expect_empty "/Q attached to one word: stdout" "$SCRATCH/out"

# A bad file keeps its old output, byte for byte.
fresh_inputs
printf 'old output' >"$work/LONG.TX@"
(cd "$work" && yes | linesweep A.TXT LONG.TXT >/dev/null 2>"$SCRATCH/err")
expect_eq "a bad file over an old output: exit status" "$?" 1
expect_bytes "$work/LONG.TX@" 'old output'
expect_bytes "$work/A.TX@" 'a\r\n'

# `*` a second time passes the outputs of the first back as inputs: each of them is
# skipped without a word, the inputs are converted again, and the folder is refused.
fresh_inputs
rm "$work/LONG.TXT" "$work/odd\\name.txt"
(cd "$work" && linesweep ./*.TXT 'my file.txt' </dev/null >/dev/null 2>&1)
printf 'a2  \r\n' >"$work/A.TXT"
(cd "$work" && yes | linesweep * >"$SCRATCH/out" 2>"$SCRATCH/err")
expect_eq "yes | linesweep *: exit status" "$?" 2
expect_eq "yes | linesweep *: stderr" "$(cat "$SCRATCH/err")" "linesweep: docs: a folder, skipped"
expect_bytes "$work/A.TX@" 'a2\r\n'
expect_bytes "$work/B.TX@" 'b\r\n'
expect_bytes "$work/my file.tx@" 'my\r\n'
expect_contains "yes | linesweep *: summary" "$SCRATCH/out" 'Converted  "my file.txt"  To  "my file.tx@"'

# /K: the output gets the input's modification time; without it, the time of the run.
fresh_inputs
touch -d '2001-02-03 04:05:06.789' "$work/A.TXT" "$work/B.TXT"
(cd "$work" && linesweep A.TXT /K </dev/null >/dev/null 2>&1 && linesweep B.TXT </dev/null >/dev/null 2>&1)
expect_eq "/K: the date kept" "$(stat -c %y "$work/A.TX@")" "$(stat -c %y "$work/A.TXT")"
[ "$(stat -c %Y "$work/B.TX@")" -gt "$(stat -c %Y "$work/B.TXT")" ] ||
  fail "without /K the output has the input's date"
fresh_inputs
touch -d '1999-12-31 23:59:59' "$work/docs/IN.TXT"
printf 'old' >"$work/IN.TX@"
(cd "$work" && echo y | linesweep 'docs/IN.TXT' /K/V >/dev/null 2>"$SCRATCH/err")
expect_eq "/K over a replaced output" "$(stat -c %y "$work/IN.TX@")" "$(stat -c %y "$work/docs/IN.TXT")"
expect_eq "/K/V: stderr" "$(cat "$SCRATCH/err")" "linesweep: docs/IN.TXT -> IN.TX@: 1 line, 6 -> 4 bytes"

# /V: a kept output is told as kept.
fresh_inputs
printf 'old' >"$work/A.TX@"
(cd "$work" && linesweep A.TXT /V </dev/null >/dev/null 2>"$SCRATCH/err")
expect_eq "/V kept: stderr" "$(cat "$SCRATCH/err")" "linesweep: A.TXT: kept A.TX@ (not replaced)"

# The LF note: a Unix text converted without /U is told once the run is over.
fresh_inputs
printf 'one\ntwo\n' >"$work/UNIX.TXT"
(cd "$work" && linesweep UNIX.TXT A.TXT </dev/null >/dev/null 2>"$SCRATCH/err")
expect_eq "LF note: stderr" "$(cat "$SCRATCH/err")" \
  "linesweep: UNIX.TXT: 2 LF bytes inside lines; /U reads them as line ends"
