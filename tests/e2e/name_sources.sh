#!/usr/bin/env bash
# Where a run's files come from, through a real shell: words that are paths (folders
# among the shell's names, a path to nothing), names whose outputs meet in one name,
# the program's own outputs passed back by "*", output names that fail one file
# alone, and options that do not exist. Headless (standard input is never a terminal).
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

work=$SCRATCH/work
program_on_path

# Every output under the work folder, by path, one line.
outputs_made() {
  (cd "$work" && find . -name '*@' | sed 's#^\./##' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
}

# A name of 255 bytes whose output would have 256: too long for the file system.
long=$(printf 'n%.0s' {1..253}).t
long_output=${long}@

# Separated by '#': label, setup in the fresh work folder, command there, outputs made,
# exit status, stderr (%b; LONG for the long name's error), a file and the bytes it
# holds (printf). An answer of yes is given a bounded number of times.
while IFS='#' read -r label setup command made status stderr check bytes; do
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && LC_ALL=C bash -c "$setup") || fail "$label: setup failed"
  (cd "$work" && LC_ALL=C bash -c "$command" </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err")
  rc=$?
  expect_eq "$label: exit status" "$rc" "$status"
  expect_eq "$label: outputs" "$(outputs_made)" "${made//LONG/$long_output}"
  expected=$(printf '%b' "$stderr")
  expect_eq "$label: stderr" "$(cat "$SCRATCH/err")" \
    "${expected//LONG/linesweep: Path/File access error: creating $long_output (File name too long)}"
  if [ -n "$check" ]; then expect_bytes "$work/$check" "$bytes"; fi
done <<CASES
two names, one output, yes to all#printf 'one\r\n' >LETTER1; printf 'two\r\n' >LETTER2#yes | head -n 20 | linesweep LETTER1 LETTER2#LE@#1#linesweep: LETTER2: not converted: its output LE@ was written from LETTER1 in this run#LE@#one\r\n
an older output is replaced once#printf 'one\r\n' >LETTER1; printf 'two\r\n' >LETTER2; printf old >LE@#yes | head -n 20 | linesweep LETTER1 LETTER2 /V#LE@#1#linesweep: LETTER1 -> LE@: 1 line, 5 -> 5 bytes\nlinesweep: LETTER2: not converted: its output LE@ was written from LETTER1 in this run#LE@#one\r\n
names that differ in case only#printf 'upper\r\n' >REPORT.TXT; printf 'lower\r\n' >report.txt#yes | head -n 20 | linesweep REPORT.TXT report.txt /V#REPORT.TX@#1#linesweep: REPORT.TXT -> REPORT.TX@: 1 line, 7 -> 7 bytes\nlinesweep: report.txt: not converted: its output REPORT.TX@ was written from REPORT.TXT in this run#REPORT.TX@#upper\r\n
/V names the output on disk#printf 'lower  \r\n' >report.txt; printf old >REPORT.TX@#yes | head -n 20 | linesweep report.txt /V#REPORT.TX@#0#linesweep: report.txt -> REPORT.TX@: 1 line, 9 -> 7 bytes#REPORT.TX@#lower\r\n
folders among the shell's names are no switches#mkdir -p src/h src/c; printf 'Caf\202 cr\212me\r\n' >src/a.txt#linesweep src/* /U /V#a.tx@#2#linesweep: src/a.txt -> a.tx@: 1 line, 12 -> 11 bytes\nlinesweep: src/c: a folder, skipped\nlinesweep: src/h: a folder, skipped#a.tx@#Caf\202 cr\212me\n
a folder with a switch's name#mkdir -p docs/old; printf 'in  \r\n' >docs/IN.TXT#linesweep docs/* /U#IN.TX@#2#linesweep: docs/old: a folder, skipped#IN.TX@#in\n
a folder given alone#mkdir -p src/h#linesweep src/h##2#linesweep: src/h: a folder, skipped##
a path to nothing, one argument#printf 'a\r\n' >A.TXT#linesweep /usr/share/A.TXT##2#linesweep: no file matches /usr/share/A.TXT##
a path to nothing among several#printf 'a  \r\n' >A.TXT#linesweep /usr/share/A.TXT A.TXT#A.TX@#2#linesweep: no file matches /usr/share/A.TXT#A.TX@#a\r\n
a path in a folder, to nothing#mkdir docs#linesweep docs/NOPE.TXT/E##2#linesweep: no file matches docs/NOPE.TXT/E##
a FIFO among the names#mkfifo PIPE.TXT; printf 'a\r\n' >A.TXT#linesweep PIPE.TXT A.TXT#A.TX@#2#linesweep: PIPE.TXT: not a regular file, skipped##
the shell's * a second time#printf 'a  \r\n' >A.TXT; printf 'b  \r\n' >B.TXT; yes | head -n 20 | linesweep * >/dev/null 2>&1; printf 'a2  \r\n' >A.TXT#yes | head -n 20 | linesweep * /V#A.TX@ B.TX@#0#linesweep: skipped A.TX@ (an output of this program)\nlinesweep: A.TXT -> A.TX@: 1 line, 6 -> 4 bytes\nlinesweep: skipped B.TX@ (an output of this program)\nlinesweep: B.TXT -> B.TX@: 1 line, 5 -> 3 bytes#A.TX@#a2\r\n
without /V, its own outputs are passed over in silence#printf 'a\r\n' >A.TXT; printf 'x' >A.TX@#linesweep A.TX@ A.TXT#A.TX@#0##A.TX@#x
one argument keeps File already open#printf 'x' >A.TX@#yes | head -n 20 | linesweep A.TX@#A.TX@#1#linesweep: File already open: creating A.TX@#A.TX@#x
one argument keeps File already open with /A#printf 'x' >A.TX@#yes | head -n 20 | linesweep /A A.TX@#A.TX@#1#linesweep: File already open: creating A.TX@#A.TX@#x
one path keeps File already open with /S#printf 'x' >A.TX@#yes | head -n 20 | linesweep /S ./A.TX@#A.TX@#1#linesweep: File already open: creating ./A.TX@#A.TX@#x
the report of one argument tells File already open#printf 'x' >A.TX@#linesweep /N A.TX@ >&2#A.TX@#1#A.TX@ -> A.TX@: CP437, File already open: creating A.TX@\n1 file, 0 refused, 1 error: 0 -> 0 bytes#A.TX@#x
the report of an input that is its own output tells File already open#printf 'a  \r\n' >A.TXT#linesweep /N --output-dir=. A.TXT >&2##1#A.TXT -> ./A.TXT: CP437, File already open: creating ./A.TXT\n1 file, 0 refused, 1 error: 0 -> 0 bytes#A.TXT#a  \r\n
an output name that is a folder fails its file alone#printf 'd\r\n' >D.TXT; printf 'e\r\n' >E.TXT; printf 'f\r\n' >F.TXT; mkdir E.TX@#yes | head -n 20 | linesweep D.TXT E.TXT F.TXT#D.TX@ E.TX@ F.TX@#1#linesweep: Path/File access error: creating E.TX@ (Is a directory)#F.TX@#f\r\n
an output name too long fails its file alone#printf 'd\r\n' >D.TXT; printf 'n\r\n' >$long; printf 'f\r\n' >F.TXT#linesweep D.TXT $long F.TXT#D.TX@ F.TX@#1#LONG#F.TX@#f\r\n
an option that does not exist#printf 'a\r\n' >A.TXT#linesweep --bogus A.TXT##2#linesweep: --bogus is no option; try 'linesweep --help'##
an option alone#printf 'a\r\n' >A.TXT#linesweep --bogus##2#linesweep: --bogus is no option; try 'linesweep --help'##
a short option that does not exist#printf 'a\r\n' >A.TXT#linesweep -v##2#linesweep: -v is no option; try 'linesweep --help'##
-- ends the options#printf 'v  \r\n' >./-v#linesweep -- -v#-v@#0##-v@#v\r\n
-- before a missing name#printf 'a\r\n' >A.TXT#linesweep -- -x A.TXT#A.TX@#2#linesweep: no file matches -X##
CASES
