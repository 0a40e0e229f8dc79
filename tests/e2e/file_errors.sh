#!/usr/bin/env bash
# File errors: one message line on standard error and exit code 1. An error of the
# output side, or any error in a run of one file, ends the run at once with nothing
# on standard output; a bad input among several files fails alone.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1
require_unprivileged_user || exit 1

# An input that cannot be read, after a file that could, in a pattern's run: it fails
# alone, the first output is whole and the run reaches its summary.
work=$SCRATCH/work
mkdir -p "$work"
chmod 777 "$work"
printf 'first   \r\nfile\r\n' >"$work/A.TXT"
printf 'secret\r\n' >"$work/B.TXT"
chmod 644 "$work/A.TXT"
chmod 000 "$work/B.TXT"
run_linesweep_as_user "$work" /dev/null '*.TXT/E'
expect_eq "unreadable input: exit code" "$RC" 1
expect_eq "unreadable input: message" "$(cat "$ERR")" \
  "linesweep: Permission denied: opening B.TXT (Permission denied)"
expect_contains "unreadable input: summary" "$OUT" 'Converted  "*.TXT"  To  "B.TX@"'
expect_bytes "$work/A.TX@" 'first\r\nfile\r\n'
[ -e "$work/B.TX@" ] && fail "unreadable input: an output was created for it"

# A current directory that refuses new files.
mkdir -p "$SCRATCH/in" "$SCRATCH/closed"
printf 'doc\r\n' >"$SCRATCH/in/DOC.TXT"
chmod 755 "$SCRATCH/in"
chmod 644 "$SCRATCH/in/DOC.TXT"
chmod 555 "$SCRATCH/closed"
run_linesweep_as_user "$SCRATCH/closed" /dev/null '..\IN\DOC.TXT'
expect_eq "closed directory: exit code" "$RC" 1
expect_eq "closed directory: message" "$(cat "$ERR")" \
  "linesweep: Permission denied: creating DOC.TX@ (Permission denied)"
expect_empty "closed directory: stdout" "$OUT"
expect_bytes "$SCRATCH/in/DOC.TXT" 'doc\r\n'

# A current directory that is gone: the input is found by its absolute name, but the
# output has nowhere to go.
mkdir -p "$SCRATCH/gone"
dos_input=$(printf '%s' "$SCRATCH/in/DOC.TXT" | tr '/' '\\')
(cd "$SCRATCH/gone" && rmdir "$SCRATCH/gone" &&
  "$BIN" "$dos_input" </dev/null >"$SCRATCH/gone.out" 2>"$SCRATCH/gone.err")
expect_eq "missing directory: exit code" "$?" 1
grep -qxE 'linesweep: (File|Path) not found: creating DOC\.TX@ \(No such file or directory\)' \
  "$SCRATCH/gone.err" || fail "missing directory: message $(cat "$SCRATCH/gone.err")"
expect_empty "missing directory: stdout" "$SCRATCH/gone.out"

# An unreadable file named before a readable one, in a word list: it fails alone, the
# other is converted, status 1, the summary written.
rm -rf "$work" && mkdir -p "$work" && chmod 777 "$work"
printf 'secret\r\n' >"$work/SECRET.TXT"
printf 'ok   \r\n' >"$work/OK.TXT"
chmod 000 "$work/SECRET.TXT"
chmod 644 "$work/OK.TXT"
run_linesweep_as_user "$work" /dev/null SECRET.TXT OK.TXT
expect_eq "unreadable first: exit code" "$RC" 1
expect_eq "unreadable first: message" "$(cat "$ERR")" \
  "linesweep: Permission denied: opening SECRET.TXT (Permission denied)"
expect_bytes "$work/OK.TX@" 'ok\r\n'
[ -e "$work/SECRET.TX@" ] && fail "unreadable first: an output was created for it"
expect_contains "unreadable first: summary" "$OUT" 'Converted  "OK.TXT"  To  "OK.TX@"'

# An error of the output folder still ends a run of several files: the first file
# meets a directory that refuses new files, the second is never tried, and both are
# named as not converted.
printf 'two\r\n' >"$SCRATCH/in/TWO.TXT"
chmod 644 "$SCRATCH/in/TWO.TXT"
run_linesweep_as_user "$SCRATCH/closed" /dev/null '..\IN\DOC.TXT' '..\IN\TWO.TXT'
expect_eq "closed directory, two files: exit code" "$RC" 1
expect_eq "closed directory, two files: message" "$(cat "$ERR")" "$(printf '%s\n' \
  "linesweep: Permission denied: creating DOC.TX@ (Permission denied)" \
  'linesweep: not converted: ..\IN\DOC.TXT, ..\IN\TWO.TXT')"
expect_empty "closed directory, two files: stdout" "$OUT"

# A pattern's files and the names after it are named too; a file this user may not
# replace fails alone, in a folder the user may write in.
mkdir -p "$SCRATCH/open"
chmod 777 "$SCRATCH/open"
printf 'mine\r\n' >"$SCRATCH/in/MINE.TXT"
printf 'theirs' >"$SCRATCH/open/DOC.TX@"
chmod 644 "$SCRATCH/in/MINE.TXT" "$SCRATCH/open/DOC.TX@"
(cd "$SCRATCH/open" && yes | head -n 20 | "${AS_USER[@]}" "$BIN" '..\IN\DOC.TXT' '..\IN\MINE.TXT' \
  >"$SCRATCH/open.out" 2>"$SCRATCH/open.err")
expect_eq "a file this user may not replace: exit code" "$?" 1
if [ -n "${AS_USER[*]}" ]; then
  expect_eq "a file this user may not replace: message" "$(cat "$SCRATCH/open.err")" \
    "linesweep: Permission denied: creating DOC.TX@ (Permission denied)"
  expect_bytes "$SCRATCH/open/DOC.TX@" 'theirs'
  expect_bytes "$SCRATCH/open/MINE.TX@" 'mine\r\n'
fi
run_linesweep_as_user "$SCRATCH/closed" /dev/null '..\IN\*.TXT' 'NEXT.TXT'
expect_eq "closed directory, a pattern: exit code" "$RC" 1
expect_eq "closed directory, a pattern: message" "$(cat "$ERR")" "$(printf '%s\n' \
  "linesweep: Permission denied: creating DOC.TX@ (Permission denied)" \
  'linesweep: not converted: ..\IN\DOC.TXT, ..\IN\MINE.TXT, ..\IN\TWO.TXT, NEXT.TXT')"
