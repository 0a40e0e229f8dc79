#!/usr/bin/env bash
# The output is never opened onto the input: a name already in the output form, and
# an output name that is a symbolic or a hard link to the input.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

work=$SCRATCH/work
mkdir -p "$work"
yes_answer=$SCRATCH/yes
printf 'Y' >"$yes_answer"

printf 'precious  \r\ndata\r\n' >"$work/NAME.TX@"
printf 'linked  \r\n' >"$work/SOFT.TXT"
ln -s SOFT.TXT "$work/SOFT.TX@"
printf 'hard  \r\n' >"$work/HARD.TXT"
ln "$work/HARD.TXT" "$work/HARD.TX@"

while IFS='|' read -r label name output bytes; do
  run_linesweep "$work" "$yes_answer" "$name"
  expect_eq "$label: exit code" "$RC" 1
  expect_eq "$label: message" "$(cat "$ERR")" "linesweep: File already open: creating $output"
  expect_empty "$label: stdout" "$OUT"
  expect_bytes "$work/$name" "$bytes"
done <<'CASES'
name in the output form|NAME.TX@|NAME.TX@|precious  \r\ndata\r\n
symbolic link|SOFT.TXT|SOFT.TX@|linked  \r\n
hard link|HARD.TXT|HARD.TX@|hard  \r\n
CASES

# Declined, the same names simply keep everything.
run_linesweep "$work" /dev/null 'SOFT.TXT'
expect_eq "declined link: exit code" "$RC" 0
expect_bytes "$work/SOFT.TXT" 'linked  \r\n'
