#!/usr/bin/env bash
# Memory that runs out (ulimit -v) as a file is converted: the run ends with one line
# that names the file and the system's text, exit 1, and leaves no output and no copy;
# an output that was to be replaced stays as it was; in a run of several files the run
# ends there.
# Usage: memory_faults.sh path/to/linesweep   (FAULTS_ONLY picks cases)
BIN=${1:-}
HERE=$(dirname "$0")
. "$HERE/faults_lib.sh"

# The smallest address-space limit (KiB, in steps of 256) under which the program
# starts at all; a run under it has no room for the blocks a file is read through.
start_limit() {
  local limit
  for ((limit = 2048; limit <= 262144; limit += 256)); do
    if (ulimit -v "$limit" && "$BIN" --version >/dev/null 2>&1); then
      echo "$limit"
      return 0
    fi
  done
  return 1
}

case_out_of_memory() {
  local dir limit feed
  dir=$SCRATCH/memory
  mkdir -p "$dir"
  limit=$(start_limit) || {
    fail "the program does not start under any limit up to 256 MiB"
    return
  }
  # Room for the run itself, not for the file's blocks (half a MiB or more each).
  limit=$((limit + 512))
  awk 'BEGIN { for (i = 0; i < 100000; i++) printf "line %07d of a big file   \r\n", i }' \
    >"$dir/BIG.TXT"
  for feed in new replaced; do
    begin_case "memory runs out converting a file ($feed output, ulimit -v $limit)"
    if [ "$feed" = new ]; then rm -f "$dir/BIG.TX@"; else printf 'old\r\n' >"$dir/BIG.TX@"; fi
    (cd "$dir" && ulimit -v "$limit" && yes | "$BIN" BIG.TXT >"$dir.out" 2>"$dir.err")
    expect_eq "exit code" "$?" 1
    grep -qxE 'linesweep: Out of string space: (reading|converting) BIG\.TXT \(Cannot allocate memory\)' \
      "$dir.err" || fail "the line names no file or no system text: $(cat "$dir.err")"
    expect_eq "lines on standard error" "$(wc -l <"$dir.err")" 1
    if [ "$feed" = new ]; then
      expect_no_output "$feed" "$dir/BIG.TX@"
    else
      expect_eq "old output" "$(cat "$dir/BIG.TX@")" $'old\r'
      expect_no_aside "$feed" "$dir"
    fi
  done
}

# Memory is the run's, not one file's: the run ends at the first file, as on a full
# disk, and every name not converted is told.
case_out_of_memory_several() {
  begin_case "memory runs out in a run of several files"
  local dir limit
  dir=$SCRATCH/memory-several
  mkdir -p "$dir"
  limit=$(start_limit) || {
    fail "the program does not start under any limit up to 256 MiB"
    return
  }
  limit=$((limit + 512))
  awk 'BEGIN { for (i = 0; i < 100000; i++) printf "line %07d   \r\n", i }' >"$dir/A1.TXT"
  cp "$dir/A1.TXT" "$dir/A2.TXT"
  (cd "$dir" && ulimit -v "$limit" && "$BIN" A1.TXT A2.TXT </dev/null >"$dir.out" 2>"$dir.err")
  expect_eq "exit code" "$?" 1
  grep -qxE 'linesweep: Out of string space: (reading|converting) A1\.TXT \(Cannot allocate memory\)' \
    "$dir.err" || fail "no line for the first file: $(cat "$dir.err")"
  expect_eq "memory lines" "$(grep -c 'Out of string space' "$dir.err")" 1
  expect_contains "the names not converted" "$dir.err" "linesweep: not converted: A1.TXT, A2.TXT"
  expect_no_output "A1" "$dir/A1.TX@"
  expect_no_output "A2" "$dir/A2.TX@"
}

run_chosen_cases
case_out_of_memory
case_out_of_memory_several
exit 0
