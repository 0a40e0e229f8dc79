#!/usr/bin/env bash
# The command line as a shell hands it over: several words, names the shell has
# expanded, long names, switch words, and "-" as a filter from standard input to
# standard output. Headless throughout (standard input is not a terminal).
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

work=$SCRATCH/work
none=$SCRATCH/none
printf '' >"$none"

# Every case starts from the same four inputs, and no output.
fresh_inputs() {
  rm -rf "$work"
  mkdir -p "$work"
  printf 'a  \r\n\fa2\f\r\n' >"$work/A.TXT"
  printf 'b \r\n' >"$work/B.TXT"
  printf 'm  \r\n' >"$work/meeting-notes.txt"
  printf 'r  \r\n' >"$work/my.report.txt"
}

# The outputs in the directory, in name order, one line.
outputs_made() {
  (cd "$work" && LC_ALL=C ls -1 -- *@ 2>/dev/null | tr '\n' ' ' | sed 's/ $//')
}

# label | arguments (shell words) | outputs made | exit status | standard error
while IFS='|' read -r label words made status stderr; do
  fresh_inputs
  eval "args=($words)"
  run_linesweep "$work" "$none" "${args[@]}"
  expect_eq "$label: exit status" "$RC" "$status"
  expect_eq "$label: outputs" "$(outputs_made)" "$made"
  expect_eq "$label: stderr" "$(cat "$ERR")" "$(printf '%b' "$stderr")"
done <<'CASES'
one word|A.TXT/E|A.TX@|0|
two words|A.TXT /E|A.TX@|0|
the name quoted with its switch is still the dialogue|'A.TXT /E'||0|
switch words only start the dialogue|/E /L||0|
names in the order given|B.TXT a.txt|A.TX@ B.TX@|0|
a missing name among several|A.TXT NOPE.TXT B.TXT|A.TX@ B.TX@|2|linesweep: no file matches NOPE.TXT
every name missing|NOPE.TXT GONE.TXT||2|linesweep: no file matches NOPE.TXT\nlinesweep: no file matches GONE.TXT
a refused name among several|'*.*' B.TXT PROG.EXE|B.TX@|2|linesweep: bad wildcard in file name *.*\nlinesweep: not a text file name PROG.EXE
a long name given in full|meeting-notes.txt|meeting-notes.tx@|0|
a long name counts its last dot|my.report.txt /e|my.report.tx@|0|
a pattern still finds 8.3 names only, and says so|'*.TXT'|A.TX@ B.TX@|0|linesweep: '*.TXT' matches DOS 8.3 names only: 2 longer names in . were left; give them as the shell expands *.txt
a long pattern finds nothing|'MEETING-*.TXT'||2|linesweep: no file matches MEETING-*.TXT
control bytes in a missing name are escaped|$'NO\e[2J\a.TXT' A.TXT|A.TX@|2|linesweep: no file matches NO\\033[2J\\007.TXT
help is only the whole command line|A.TXT --help||2|linesweep: --help must be the whole command line; try 'linesweep --help'
"-" must be the only name|- A.TXT||1|linesweep: - (standard input) must be the only name of the run
CASES

# A bad file after a missing name: status 1, the missing name told first, then the
# file's failure; it fails alone, so the run still reaches its summary.
fresh_inputs
{ printf 'kept\r\n'; head -c 40000 /dev/zero | tr '\0' x; printf '\r\n'; } >"$work/LONG.TXT"
run_linesweep "$work" "$none" NOPE.TXT LONG.TXT
expect_eq "missing, then a file error: exit status" "$RC" 1
expect_eq "missing, then a file error: first line" "$(sed -n 1p "$ERR")" \
  "linesweep: no file matches NOPE.TXT"
case "$(sed -n 2p "$ERR")" in
  "linesweep: Illegal function call: reading LONG.TXT"*) ;;
  *) fail "missing, then a file error: second line is [$(sed -n 2p "$ERR")]" ;;
esac
expect_contains "missing, then a file error: summary" "$OUT" 'Converted  "LONG.TXT"  To  "LONG.TX@"'
[ -e "$work/LONG.TX@" ] && fail "missing, then a file error: an output was made for LONG.TXT"

# `*.TXT` and `*.txt` expanded by a real shell: every name the shell passes is
# converted, long ones included, and the summary shows the last.
fresh_inputs
(cd "$work" && bash -c '"$0" *.txt /E' "$BIN" <"$none" >"$SCRATCH/shell.out" 2>"$SCRATCH/shell.err")
expect_eq "shell *.txt: exit status" "$?" 0
expect_eq "shell *.txt: outputs" "$(outputs_made)" "meeting-notes.tx@ my.report.tx@"
expect_bytes "$work/meeting-notes.tx@" 'm\r\n'
expect_contains "shell *.txt: summary" "$SCRATCH/shell.out" 'Converted  "my.report.txt"  To  "my.report.tx@"'
expect_empty "shell *.txt: stderr" "$SCRATCH/shell.err"
fresh_inputs
(cd "$work" && bash -c '"$0" *.TXT' "$BIN" <"$none" >"$SCRATCH/shell.out" 2>"$SCRATCH/shell.err")
expect_eq "shell *.TXT: exit status" "$?" 0
expect_eq "shell *.TXT: outputs" "$(outputs_made)" "A.TX@ B.TX@"
expect_bytes "$work/A.TX@" 'a\r\n\fa2\f\r\n'
expect_contains "shell *.TXT: summary" "$SCRATCH/shell.out" 'Converted  "B.TXT"  To  "B.TX@"'
# A shell pattern that matches nothing arrives as itself, and is a bad wildcard.
(cd "$work" && bash -c '"$0" *.NONE?' "$BIN" <"$none" >"$SCRATCH/shell.out" 2>"$SCRATCH/shell.err")
expect_eq "shell unmatched: exit status" "$?" 2
expect_eq "shell unmatched: stderr" "$(cat "$SCRATCH/shell.err")" "linesweep: bad wildcard in file name *.NONE?"

# Offsets from the command line: /In inserts n spaces before every non-empty line,
# /Rn removes the first n bytes of every line that long.
fresh_inputs
printf 'one\r\n\r\n  two\r\n' >"$work/A.TXT"
run_linesweep "$work" "$none" A.TXT /I3
expect_eq "/I3: exit status" "$RC" 0
expect_bytes "$work/A.TX@" '   one\r\n\r\n     two\r\n'
printf '  one\r\nabc\r\nx\r\n' >"$work/B.TXT"
run_linesweep "$work" "$none" 'B.TXT/R2'
expect_eq "/R2: exit status" "$RC" 0
expect_bytes "$work/B.TX@" 'one\r\nc\r\nx\r\n'

# /W and /P as one argument and among several words.
fresh_inputs
printf 'one \215\n\002two\002\r\n.pa\r\n' >"$work/W.TXT"
run_linesweep "$work" "$none" 'W.TXT/W/P'
expect_eq "W.TXT/W/P: exit status" "$RC" 0
expect_bytes "$work/W.TX@" 'one two\r\n'
rm -f "$work/W.TX@"
run_linesweep "$work" "$none" W.TXT /W
expect_eq "W.TXT /W: exit status" "$RC" 0
expect_bytes "$work/W.TX@" 'one\r\ntwo\r\n'

# Help and version: only the whole command line, to standard output, status 0.
for words in --help -h /?; do
  run_linesweep "$work" "$none" "$words"
  expect_eq "$words: exit status" "$RC" 0
  expect_contains "$words: usage" "$OUT" "Usage: linesweep"
  expect_empty "$words: stderr" "$ERR"
done
for words in --version -V; do
  LINESWEEP_SIMD=scalar run_linesweep "$work" "$none" "$words"
  expect_eq "$words: exit status" "$RC" 0
  expect_eq "$words" "$(cat "$OUT")" "linesweep 1.0.0 (byte kernels: scalar)"
done

# The filter: standard input to standard output through the same pipeline, nothing
# else written, no key read, status 0; what was not converted as lines is noted.
# label | switch words | input (printf) | output (printf) | standard error
while IFS='|' read -r label words input output note; do
  eval "args=($words)"
  # shellcheck disable=SC2059
  printf "$input" >"$SCRATCH/in"
  (cd "$work" && "$BIN" "${args[@]}" <"$SCRATCH/in" >"$SCRATCH/out" 2>"$SCRATCH/err")
  expect_eq "filter $label: exit status" "$?" 0
  expect_bytes "$SCRATCH/out" "$output"
  expect_eq "filter $label: stderr" "$(cat "$SCRATCH/err")" "$note"
done <<'CASES'
CR LF lines|-|one  \r\ntwo \t \r\n|one\r\ntwo \t\r\n|
control codes stripped with /E|-/E|one \t\f\r\n|one\r\n|
LF-only lines are one line (LF is data)|-|one  \ntwo  \n|one  \ntwo  \n\r\n|linesweep: standard input: 2 LF bytes inside lines; /U reads them as line ends
Ctrl-Z ends the data|-/E|one \f\r\n\032two\r\n|one\r\n|linesweep: standard input: 5 bytes after the end mark (Ctrl-Z) were not converted
empty input|-||
switches in words of their own|- /L /I2|a\r\n\r\n\r\n\r\nb\r\n|  a\r\n\r\n\r\n  b\r\n
a lone CR ends a line|-/H|\301b\rc|Ab\r\nc\r\n
a WordStar document, paragraphs joined|- /W /P /U /C|.op\r\n\002Caf\033\202\034\002 au \215\n  lait, inter\037\215\nnational\r\n|Caf\303\251 au lait, international\n
WordStar switches attached|-/W|\023Wor\344\023\215\n.pa\r\n|Word\r\n
page breaks and Amiga line ends|-/U/H|a\r\212b\n\rc\r\r\n|a\nb\nc\n
CASES

# The filter's report (/N): what it would write is told on standard output instead,
# from a pipe and from a file alike.
printf 'one  \r\ntwo\nx\r\n' >"$SCRATCH/mixed"
for from in pipe file; do
  if [ "$from" = pipe ]; then
    (cd "$work" && cat "$SCRATCH/mixed" | "$BIN" - /N >"$SCRATCH/out" 2>"$SCRATCH/err")
  else
    (cd "$work" && "$BIN" - /N <"$SCRATCH/mixed" >"$SCRATCH/out" 2>"$SCRATCH/err")
  fi
  expect_eq "filter report from a $from: exit status" "$?" 0
  expect_eq "filter report from a $from" "$(cat "$SCRATCH/out")" \
    "- -> -: CP437, mixed, 2 lines, 14 -> 12 bytes, new; 1 LF byte inside lines; /U reads them as line ends
1 file, 0 refused, 0 errors: 14 -> 12 bytes"
  expect_empty "filter report from a $from: stderr" "$SCRATCH/err"
done

# Through a pipe: the text is data, never answers (a "y" in it replaces nothing).
fresh_inputs
printf 'old' >"$work/A.TX@"
(cd "$work" && printf 'y\r\ny\r\n' | "$BIN" - >"$SCRATCH/out" 2>"$SCRATCH/err")
expect_eq "filter pipe: exit status" "$?" 0
expect_bytes "$SCRATCH/out" 'y\r\ny\r\n'
expect_bytes "$work/A.TX@" 'old'
expect_eq "filter pipe: nothing else made" "$(outputs_made)" "A.TX@"

# Filter errors: one line on standard error, status 1, no summary.
(cd "$work" && "$BIN" - </ >"$SCRATCH/out" 2>"$SCRATCH/err")
expect_eq "filter from a directory: exit status" "$?" 1
expect_eq "filter from a directory: stderr" "$(cat "$SCRATCH/err")" \
  "linesweep: Path/File access error: reading standard input (Is a directory)"
expect_empty "filter from a directory: stdout" "$SCRATCH/out"
printf 'line\r\n' >"$work/SELF.TXT"
(cd "$work" && "$BIN" - <SELF.TXT >>SELF.TXT 2>"$SCRATCH/err")
expect_eq "filter into its own input: exit status" "$?" 1
expect_eq "filter into its own input: stderr" "$(cat "$SCRATCH/err")" \
  "linesweep: File already open: writing standard output"
expect_bytes "$work/SELF.TXT" 'line\r\n'
if [ -w /dev/full ]; then
  (cd "$work" && printf 'x\r\n' | "$BIN" - >/dev/full 2>"$SCRATCH/err")
  expect_eq "filter to a full disk: exit status" "$?" 1
  expect_eq "filter to a full disk: stderr" "$(cat "$SCRATCH/err")" \
    "linesweep: Disk full: writing standard output (No space left on device)"
else
  fail "filter to a full disk: /dev/full is missing or not writable here"
fi
# A reader that goes away: the filter ends as one killed by SIGPIPE ends, quietly, 141.
awk 'BEGIN { for (i = 0; i < 200000; i++) printf "a line of text  \r\n" }' >"$SCRATCH/big"
(cd "$work" && "$BIN" - <"$SCRATCH/big" 2>"$SCRATCH/err" | head -c 10 >"$SCRATCH/head"
  exit "${PIPESTATUS[0]}")
expect_eq "filter into a closed pipe: exit status" "$?" 141
expect_empty "filter into a closed pipe: stderr" "$SCRATCH/err"
expect_eq "filter into a closed pipe: what was read" "$(cat "$SCRATCH/head")" "a line of "
