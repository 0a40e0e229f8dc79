#!/usr/bin/env bash
# Headless runs: the answers come from standard input, the summary is printed at the end.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

work=$SCRATCH/work
mkdir -p "$work"
answers=$SCRATCH/answers

# A fresh output: nothing is asked, the summary is printed whole.
printf 'Dear Sir,   \r\n\r\nthe blanks go.\t\f \r\nYours\x1a after the end' >"$work/LETTER.TXT"
printf '' >"$answers"
run_linesweep "$work" "$answers" 'letter.txt/e'
expect_eq "exit code" "$RC" 0
expect_bytes "$work/LETTER.TX@" 'Dear Sir,\r\n\r\nthe blanks go.\r\nYours\r\n'
# The text after the end mark is not converted, and the run says so.
expect_eq "stderr" "$(cat "$ERR")" \
  "linesweep: LETTER.TXT: 14 bytes after the end mark (Ctrl-Z) were not converted"
cat >"$SCRATCH/expected" <<'SUMMARY'
╔═════════════════════════════════════════════════════════════════════════════╗
║        LINE-SWEEP  -  strips the blanks from the ends of text lines         ║
╠═════════════════════════════════════════════════════════════════════════════╣
║                                                                             ║
║                  Converted  "LETTER.TXT"  To  "LETTER.TX@"                  ║
║                                                                             ║
║            Lines Of Text Input = 4     Lines Of Text Output = 4             ║
║                                                                             ║
║           Input Bytes = 55   Output Bytes = 36   Difference = 19            ║
║                                                                             ║
╠═════════════════════════════════════════════════════════════════════════════╣
║  LINE-SWEEP v1.0.0  -  manual: man linesweep  -  summary: linesweep --help  ║
║                                                                             ║
╚═════════════════════════════════════════════════════════════════════════════╝
SUMMARY
cmp -s "$SCRATCH/expected" "$OUT" || fail "summary differs: $(diff "$SCRATCH/expected" "$OUT")"

# An existing output: the answer decides. Each case starts from the same two files.
while IFS='|' read -r label keys replaced; do
  printf 'new line   \r\n' >"$work/REPORT.TXT"
  printf 'old output' >"$work/REPORT.TX@"
  # shellcheck disable=SC2059
  printf "$keys" >"$answers"
  run_linesweep "$work" "$answers" 'REPORT.TXT'
  expect_eq "$label: exit code" "$RC" 0
  expect_empty "$label: stderr" "$ERR"
  expect_bytes "$work/REPORT.TXT" 'new line   \r\n'
  expect_contains "$label: names" "$OUT" 'Converted  "REPORT.TXT"  To  "REPORT.TX@"'
  if [ "$replaced" = yes ]; then
    expect_bytes "$work/REPORT.TX@" 'new line\r\n'
    expect_contains "$label: lines" "$OUT" 'Lines Of Text Input = 1     Lines Of Text Output = 1'
    expect_contains "$label: sizes" "$OUT" 'Input Bytes = 13   Output Bytes = 10   Difference = 3'
  else
    expect_bytes "$work/REPORT.TX@" 'old output'
    expect_contains "$label: lines" "$OUT" 'Lines Of Text Input = 0     Lines Of Text Output = 0'
    expect_contains "$label: sizes" "$OUT" 'Input Bytes = 0   Output Bytes = 0   Difference = 0'
  fi
done <<'CASES'
Y|Y|yes
y and LF|y\n|yes
Enter, a line end that is no consent|\r|no
LF alone|\n|no
CR LF, then y|\r\ny|yes
LF, then Y|\nY|yes
n and LF, over and over|n\nn\nn\n|no
N|N|no
end of input||no
ESC|\033|no
F1|\000;|no
F10|\000D|no
a refused key, then N|xN|no
CASES

# `yes |` overwrites every output of a pattern; files are taken in name order.
printf 'a  \r\n' >"$work/A.TXT"
printf 'b  \r\nb2\r\n' >"$work/B.TXT"
printf 'old' >"$work/A.TX@"
printf 'old' >"$work/B.TX@"
(cd "$work" && yes | "$BIN" '?.TXT' >"$SCRATCH/yes.out" 2>"$SCRATCH/yes.err")
expect_eq "yes: exit code" "$?" 0
expect_bytes "$work/A.TX@" 'a\r\n'
expect_bytes "$work/B.TX@" 'b\r\nb2\r\n'
expect_contains "yes: last file" "$SCRATCH/yes.out" 'Converted  "?.TXT"  To  "B.TX@"'
expect_contains "yes: last counts" "$SCRATCH/yes.out" 'Lines Of Text Input = 2     Lines Of Text Output = 2'

# `yes n` and `echo N` keep every output: the line end after each answer answers
# nothing.
for feed in 'yes n' 'echo N'; do
  for name in A B C D; do
    printf '%s  \r\n' "$name" >"$work/$name.TXT"
    printf 'old' >"$work/$name.TX@"
  done
  (cd "$work" && $feed | "$BIN" '?.TXT' >"$SCRATCH/no.out" 2>"$SCRATCH/no.err")
  expect_eq "$feed: exit code" "$?" 0
  for name in A B C D; do expect_bytes "$work/$name.TX@" 'old'; done
  rm -f "$work"/[ABCD].TX[T@]
done

# A pattern that matches nothing, in a directory that does not exist either.
printf '' >"$answers"
run_linesweep "$work" "$answers" 'NOWHERE\*.TXT'
expect_eq "no match: exit code" "$RC" 2
expect_eq "no match: stderr" "$(cat "$ERR")" 'linesweep: no file matches NOWHERE\*.TXT'
expect_contains "no match: names" "$OUT" 'Converted  "NO FILE"  To  "NO FILE"'
grep -q 'Input Bytes' "$OUT" && fail "no match: the sizes row is shown"

# A rejected name: the notice waits for a key, then the summary.
run_linesweep "$work" "$answers" '*.*'
expect_eq "bad wildcard: exit code" "$RC" 2
expect_eq "bad wildcard: stderr" "$(cat "$ERR")" 'linesweep: bad wildcard in file name *.*'
expect_contains "bad wildcard: names" "$OUT" 'Converted  "*.*"  To  "NO FILE"'

# --help and --version print and touch nothing else.
run_linesweep "$work" "$answers" --version
expect_eq "--version: exit code" "$RC" 0
case $(cat "$OUT") in
  "linesweep 1.0.0 (byte kernels: "*")") ;;
  *) fail "--version: $(cat "$OUT")" ;;
esac
# LINESWEEP_SIMD asks for a level; the plain one every processor has.
LINESWEEP_SIMD=scalar run_linesweep "$work" "$answers" --version
expect_eq "--version, scalar" "$(cat "$OUT")" "linesweep 1.0.0 (byte kernels: scalar)"
run_linesweep "$work" "$answers" --help
expect_eq "--help: exit code" "$RC" 0
expect_contains "--help" "$OUT" "Usage: linesweep"
expect_empty "--help: stderr" "$ERR"

# A stop signal while the question waits: 128 + 15, the existing output kept.
printf 'x\r\n' >"$work/WAIT.TXT"
printf 'kept' >"$work/WAIT.TX@"
fifo=$SCRATCH/keys.fifo
mkfifo "$fifo"
(cd "$work" && exec "$BIN" 'WAIT.TXT' <"$fifo" >"$SCRATCH/sig.out" 2>"$SCRATCH/sig.err") &
pid=$!
exec 9>"$fifo"  # keeps the question waiting: no end of input
sleep 0.3
kill -TERM "$pid"
wait "$pid"
expect_eq "SIGTERM: exit code" "$?" 143
exec 9>&-
expect_bytes "$work/WAIT.TX@" 'kept'
expect_empty "SIGTERM: stdout" "$SCRATCH/sig.out"

# A stop signal in the middle of a conversion: what was converted is in the output,
# whole lines of it, the start of the full conversion.
awk 'BEGIN { for (i = 0; i < 3000000; i++) printf "line %07d   \r\n", i }' >"$work/LONG.TXT"
(cd "$SCRATCH" && mkdir full && cd full && "$BIN" '..\WORK\LONG.TXT' </dev/null >/dev/null)
(cd "$work" && exec "$BIN" 'LONG.TXT' </dev/null >/dev/null 2>&1) &
pid=$!
# The output appears after the stop handlers are in place.
for _ in $(seq 250); do [ -e "$work/LONG.TX@" ] && break; sleep 0.02; done
kill -TERM "$pid"
wait "$pid"
rc=$?
if [ "$rc" -eq 0 ]; then
  echo "note: the conversion ended before the signal came"
  cmp -s "$work/LONG.TX@" "$SCRATCH/full/LONG.TX@" || fail "SIGTERM: a finished output differs"
else
  expect_eq "SIGTERM mid-run: exit code" "$rc" 143
  if [ -s "$work/LONG.TX@" ]; then
    size=$(stat -c %s "$work/LONG.TX@")
    cmp -s -n "$size" "$work/LONG.TX@" "$SCRATCH/full/LONG.TX@" ||
      fail "SIGTERM: the output is not the start of the conversion"
    [ "$(tail -c 2 "$work/LONG.TX@" | od -An -c | tr -d ' ')" = '\r\n' ] ||
      fail "SIGTERM: the output ends inside a line"
  fi
fi
