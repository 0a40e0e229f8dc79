#!/usr/bin/env bash
# The long options with the real program: each gives the run its DOS switch gives on
# one input (output bytes, its date, standard output and error, exit status), "--"
# ends the options, and a word beginning with "-" that is no option converts nothing.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

none=$SCRATCH/none
printf '' >"$none"

# One input that every switch acting today changes: trailing blanks and control codes,
# high-bit bytes (WordStar and code page 437), justified double spaces, a run of blank
# lines, an indent, lone LFs.
fresh() { # folder
  rm -rf "$1"
  mkdir -p "$1"
  printf '  Dear  sir,  this\t\f \r\nis  justified\xe5 text.\x1b \r\n\r\n\r\n\r\n\r\n' >"$1/IN.TXT"
  printf 'unix line\nnext \n\x82t\xc4\r\n\x1ajunk' >>"$1/IN.TXT"
  touch -d '2001-02-03 04:05:06' "$1/IN.TXT"
}

# What a run in the folder left: the output's bytes, whether it kept the input's date,
# what it printed, its exit status.
run_in() { # folder word...
  local dir=$1
  shift
  fresh "$dir"
  run_linesweep "$dir" "$none" IN.TXT "$@"
  local date=new
  [ "$(stat -c %Y "$dir/IN.TX@" 2>/dev/null)" = "$(stat -c %Y "$dir/IN.TXT")" ] && date=kept
  printf 'status %s\noutput %s\ndate %s\n' "$RC" "$(checksum "$dir/IN.TX@" 2>/dev/null)" "$date"
  cat "$OUT" "$ERR"
}

plain=$(run_in "$SCRATCH/plain")
while IFS='|' read -r option dos; do
  [ -n "$option" ] || continue
  begin_case "$option against $dos"
  read -ra words <<<"$option"
  by_dos=$(run_in "$SCRATCH/dos" "$dos")
  by_long=$(run_in "$SCRATCH/long" "${words[@]}")
  expect_eq "the same run" "$by_long" "$by_dos"
  [ "$by_long" != "$plain" ] || fail "$option made no difference to the run"
  expect_eq "exit status" "$(sed -n 's/^status //p' <<<"$by_long")" 0
done <<'PAIRS'
--strip-controls|/E
--clear-high-bit|/H
--unjustify|/J
--limit-blank-lines|/L
--insert-offset=4|/I4
--insert-offset 7|/I7
--remove-offset=2|/R2
--remove-offset 3|/R3
--unix|/U
--utf8|/C
--keep-date|/K
--verbose|/V
--quiet|/Q
PAIRS

# All at once, in a different order from the DOS words, give one run too.
begin_case "every option at once"
by_dos=$(run_in "$SCRATCH/dos" /E/H/J /L /R1 /U /C /K /V)
by_long=$(run_in "$SCRATCH/long" --verbose --keep-date --utf8 --unix --remove-offset=1 \
  --limit-blank-lines --unjustify --clear-high-bit --strip-controls)
expect_eq "the same run" "$by_long" "$by_dos"

# Names after "--": a file whose name begins with "-", and one that reads as switches.
begin_case "names after --"
work=$SCRATCH/names
fresh "$work"
printf 'dash  \r\n' >"$work/-dash.txt"
printf 'slash  \r\n' >"$work/E"
run_linesweep "$work" "$none" --strip-controls -- -dash.txt /E
expect_eq "exit status" "$RC" 2  # "/E" after "--" is a name, and no such file is found
expect_bytes "$work/-dash.tx@" 'dash\r\n'
expect_eq "stderr" "$(cat "$ERR")" "linesweep: no file matches /E"
run_linesweep "$work" "$none" -- IN.TXT -dash.txt
expect_eq "exit status, both found" "$RC" 0

# Options that do not exist, and bad values: one line, status 2, nothing converted.
while IFS='|' read -r label words message; do
  [ -n "$label" ] || continue
  begin_case "$label"
  work=$SCRATCH/errors
  fresh "$work"
  eval "args=($words)"
  run_linesweep "$work" "$none" "${args[@]}"
  expect_eq "exit status" "$RC" 2
  expect_eq "stderr" "$(cat "$ERR")" "$message"
  expect_empty "stdout" "$OUT"
  if [ -e "$work/IN.TX@" ]; then fail "an output was made"; fi
done <<'CASES'
an unknown long option|IN.TXT --bogus|linesweep: --bogus is no option; try 'linesweep --help'
a short option that is none|-v IN.TXT|linesweep: -v is no option; try 'linesweep --help'
no abbreviation|IN.TXT --unj|linesweep: --unj is no option; try 'linesweep --help'
a value where none is taken|IN.TXT --unix=1|linesweep: --unix=1: --unix takes no value; try 'linesweep --help'
an offset of two digits|IN.TXT --insert-offset=12|linesweep: --insert-offset=12: the offset is one digit, 0-9; try 'linesweep --help'
an offset without its digit|IN.TXT --insert-offset=|linesweep: --insert-offset=: the offset is one digit, 0-9; try 'linesweep --help'
an offset as the last word|IN.TXT --remove-offset|linesweep: --remove-offset needs a digit 0-9 (--remove-offset=N); try 'linesweep --help'
an empty output folder|IN.TXT --output-dir=|linesweep: --output-dir= names no folder; try 'linesweep --help'
help beside other words|IN.TXT --unix --help|linesweep: --help must be the whole command line; try 'linesweep --help'
CASES
