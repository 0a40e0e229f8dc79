#!/usr/bin/env bash
# Nothing lost, nothing exposed, end to end with the real program on real files: links
# at the output name, kills, a full disk, an over-long line and a file-size limit after
# the user agreed to replace an output, two runs into one output, permission bits,
# line ends that are no consent, closed standard descriptors, long names, control
# bytes in names on standard error, a final screen nobody can take, and a terminal
# that cannot be drawn on.
# Usage: replace_faults.sh path/to/linesweep   (FAULTS_ONLY picks cases)
BIN=${1:-}
HERE=$(dirname "$0")
. "$HERE/faults_lib.sh"

start_tmux || exit 1

# fresh DIR: an empty 0755 folder of the scratch directory.
fresh() {
  rm -rf "${SCRATCH:?}/$1"
  mkdir -p "$SCRATCH/$1"
  chmod 755 "$SCRATCH/$1"
  echo "$SCRATCH/$1"
}

# expect_no_aside WHAT DIR: no copy in progress was left behind.
expect_no_aside() {
  local left
  left=$(find "$2" -maxdepth 1 -name '.linesweep-*' | head -3)
  [ -z "$left" ] || fail "$1: a copy aside was left: $left"
}

# A big input: about 40 MB of lines with trailing blanks.
big_text() {
  awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "line %07d of a big file   \r\n", i }' >"$1"
}

case_links() {
  begin_case "a link at the output name is replaced, never written through"
  local dir other
  dir=$(fresh links)
  other=$(fresh links-elsewhere)
  chmod 1777 "$dir"
  printf 'precious\r\n' >"$other/PRECIOUS"
  printf 'new   \r\n' >"$dir/A.TXT"
  ln -s "$other/PRECIOUS" "$dir/A.TX@"
  (cd "$dir" && yes | "$BIN" 'A.TXT' >/dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 0
  expect_eq "target" "$(cat "$other/PRECIOUS")" $'precious\r'
  [ -L "$dir/A.TX@" ] && fail "the link is still there"
  expect_eq "output" "$(od -An -c "$dir/A.TX@" | tr -s ' ')" "$(printf 'new\r\n' | od -An -c | tr -s ' ')"

  begin_case "a dangling link counts as an existing output"
  rm -f "$dir/A.TX@"
  ln -s "$other/NOT-THERE" "$dir/A.TX@"
  (cd "$dir" && "$BIN" 'A.TXT' </dev/null >"$dir.out" 2>"$dir.err")
  expect_eq "exit code (kept)" "$?" 0
  [ -L "$dir/A.TX@" ] || fail "the link was replaced unasked"
  [ -e "$other/NOT-THERE" ] && fail "a file was created where the link points"
  (cd "$dir" && yes | "$BIN" 'A.TXT' >/dev/null 2>"$dir.err")
  expect_eq "exit code (replaced)" "$?" 0
  [ -L "$dir/A.TX@" ] && fail "the dangling link is still there"
  [ -e "$other/NOT-THERE" ] && fail "a file was created where the link points"
  expect_no_aside "links" "$dir"
}

# The old output byte for byte after each way a replacing run can fail.
case_failed_replacement() {
  local dir sum
  dir=$(fresh failed)
  big_text "$dir/BIG.TXT"
  printf 'old output\r\n' >"$dir/BIG.TX@"
  sum=$(checksum "$dir/BIG.TX@")

  begin_case "SIGKILL after Y keeps the old output"
  (cd "$dir" && exec "$BIN" 'BIG.TXT' < <(yes) >/dev/null 2>&1) &
  local pid=$! out
  if wait_midway "$pid" "$dir/BIG.TX@" 999999999; then
    kill -KILL "$pid"
    kill -CONT "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    expect_eq "old output" "$(checksum "$dir/BIG.TX@")" "$sum"
  else
    fail "could not catch the conversion"
  fi
  find "$dir" -maxdepth 1 -name '.linesweep-*' -delete  # all that a kill may leave

  begin_case "an over-long line after Y keeps the old output"
  { printf 'short\r\n'; head -c 40000 /dev/zero | tr '\0' x; printf '\r\n'; } >"$dir/LONG.TXT"
  printf 'old long\r\n' >"$dir/LONG.TX@"
  (cd "$dir" && yes | "$BIN" 'LONG.TXT' >/dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 1
  expect_contains "message" "$dir.err" "linesweep: Illegal function call"
  expect_eq "old output" "$(cat "$dir/LONG.TX@")" $'old long\r'
  expect_no_aside "long line" "$dir"

  begin_case "a file-size limit: Disk full (File too large), nothing cut unseen"
  rm -f "$dir/BIG.TX@"
  (cd "$dir" && ulimit -f 2048 && exec "$BIN" 'BIG.TXT' </dev/null >"$dir.out" 2>"$dir.err")
  expect_eq "exit code" "$?" 1
  expect_eq "message" "$(cat "$dir.err")" "linesweep: Disk full: writing BIG.TX@ (File too large)"
  local size
  size=$(file_size "$dir/BIG.TX@")
  [ "$size" -gt 0 ] && [ "$size" -le $((2048 * 1024)) ] || fail "new output of $size bytes"
  cmp -s -n "$size" "$dir/BIG.TX@" <(sed 's/ *\r$/\r/' "$dir/BIG.TXT") ||
    fail "the new output is not the start of the conversion"
  printf 'old output\r\n' >"$dir/BIG.TX@"
  (cd "$dir" && ulimit -f 2048 && yes | "$BIN" 'BIG.TXT' >/dev/null 2>"$dir.err")
  expect_eq "exit code after Y" "$?" 1
  expect_eq "old output after Y" "$(checksum "$dir/BIG.TX@")" "$sum"
  expect_no_aside "size limit" "$dir"

  begin_case "a full disk after Y keeps the old output"
  mount_tmpfs "$SCRATCH/small-disk" 4m || return
  printf 'old output\r\n' >"$SCRATCH/small-disk/BIG.TX@"
  (cd "$SCRATCH/small-disk" && yes | "$BIN" "..\\failed\\BIG.TXT" >/dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 1
  expect_eq "message" "$(cat "$dir.err")" \
    "linesweep: Disk full: writing BIG.TX@ (No space left on device)"
  expect_eq "old output" "$(checksum "$SCRATCH/small-disk/BIG.TX@")" "$sum"
  expect_no_aside "full disk" "$SCRATCH/small-disk"
}

case_racing_runs() {
  begin_case "two runs into one output each leave a whole file"
  local dir
  dir=$(fresh race)
  big_text "$dir/BIG.TXT"
  sed 's/ *\r$/\r/' "$dir/BIG.TXT" >"$dir/expected"
  printf 'old\r\n' >"$dir/BIG.TX@"
  (cd "$dir" && yes | "$BIN" 'BIG.TXT' >/dev/null 2>"$dir/err1") &
  local one=$!
  (cd "$dir" && yes | "$BIN" 'BIG.TXT' >/dev/null 2>"$dir/err2") &
  local two=$!
  wait "$one"
  expect_eq "first exit code" "$?" 0
  wait "$two"
  expect_eq "second exit code" "$?" 0
  expect_same_file "output" "$dir/BIG.TX@" "$dir/expected"
  expect_no_aside "race" "$dir"
}

case_modes() {
  begin_case "permission bits"
  local dir
  dir=$(fresh modes)
  printf 'secret   \r\n' >"$dir/P.TXT"
  chmod 600 "$dir/P.TXT"
  (cd "$dir" && umask 022 && "$BIN" 'P.TXT' </dev/null >/dev/null 2>&1)
  expect_eq "new output of a private file" "$(stat -c %a "$dir/P.TX@")" 600
  printf 'x\r\n' >"$dir/Q.TXT"
  chmod 666 "$dir/Q.TXT"
  printf 'old\r\n' >"$dir/Q.TX@"
  chmod 640 "$dir/Q.TX@"
  (cd "$dir" && umask 022 && yes | "$BIN" 'Q.TXT' >/dev/null 2>&1)
  expect_eq "replaced output keeps its mode" "$(stat -c %a "$dir/Q.TX@")" 640
  expect_eq "replaced output" "$(cat "$dir/Q.TX@")" $'x\r'
}

case_consent() {
  local dir feed name
  dir=$(fresh consent)
  for feed in 'yes n' 'echo N' "printf n\\r\\nn\\r\\nn\\r\\nn\\r\\n" "printf \\n\\n\\n\\n"; do
    begin_case "no consent from line ends: $feed"
    for name in A B C D; do
      printf '%s  \r\n' "$name" >"$dir/$name.TXT"
      printf 'old' >"$dir/$name.TX@"
    done
    (cd "$dir" && $feed | "$BIN" '?.TXT' >/dev/null 2>&1)
    expect_eq "exit code" "$?" 0
    for name in A B C D; do expect_eq "$name.TX@" "$(cat "$dir/$name.TX@")" old; done
  done
  begin_case "yes still replaces"
  (cd "$dir" && yes | "$BIN" '?.TXT' >/dev/null 2>&1)
  for name in A B C D; do expect_eq "$name.TX@" "$(cat "$dir/$name.TX@")" "$name"$'\r'; done
}

case_closed_descriptors() {
  begin_case "closed standard input: no file answers the question"
  local dir
  dir=$(fresh closed)
  printf 'yyyyyyyy\r\n' >"$dir/Y.TXT"
  printf 'old' >"$dir/Y.TX@"
  (cd "$dir" && "$BIN" 'Y.TXT' <&- >"$dir.out" 2>"$dir.err")
  expect_eq "exit code" "$?" 0
  expect_eq "old output" "$(cat "$dir/Y.TX@")" old
  begin_case "closed standard output and error: the run still converts"
  rm -f "$dir/Y.TX@"
  (cd "$dir" && "$BIN" 'Y.TXT' </dev/null >&- 2>&-)
  expect_eq "exit code" "$?" 0
  expect_eq "output" "$(cat "$dir/Y.TX@")" $'yyyyyyyy\r'
}

case_long_names() {
  begin_case "a long name is searched and opened whole"
  local dir prefix
  dir=$(fresh long)
  printf 'a\r\n' >"$dir/A.TXT"
  prefix=""
  while [ "${#prefix}" -lt 76 ]; do prefix="$prefix.\\"; done
  # Cut at 79 characters this would read as A.TXT.
  (cd "$dir" && "$BIN" "${prefix}A.TXTJUNK" </dev/null >"$dir.out" 2>"$dir.err")
  [ -e "$dir/A.TX@" ] && fail "a file neither named nor matched was converted"
  (cd "$dir" && "$BIN" "${prefix}A.TXT" </dev/null >"$dir.out" 2>"$dir.err")
  expect_eq "exit code" "$?" 0
  expect_eq "whole name converted" "$(cat "$dir/A.TX@")" $'a\r'
}

case_escaped_names() {
  begin_case "control bytes in a name on standard error"
  require_unprivileged_user || return
  local dir
  dir=$(fresh escaped)
  printf 'x\r\n' >"$dir/"$'G\x9b31m.TXT'
  chmod 000 "$dir/"$'G\x9b31m.TXT'
  (cd "$dir" && "${AS_USER[@]}" "$BIN" '*.TXT' </dev/null >/dev/null 2>"$SCRATCH/escaped.err")
  expect_eq "exit code" "$?" 1
  expect_eq "message" "$(cat "$SCRATCH/escaped.err")" \
    'linesweep: Permission denied: opening G\23331m.TXT (Permission denied)'
  expect_no_control_bytes "standard error" "$SCRATCH/escaped.err"
}

case_final_screen() {
  local dir
  dir=$(fresh final)
  printf 'x\r\n' >"$dir/F.TXT"
  begin_case "final screen to a full disk"
  (cd "$dir" && "$BIN" 'F.TXT' </dev/null >/dev/full 2>"$dir.err")
  expect_eq "exit code" "$?" 1
  expect_eq "message" "$(cat "$dir.err")" \
    "linesweep: Disk full: writing standard output (No space left on device)"
  begin_case "final screen to a pipe nobody reads"
  rm -f "$dir/F.TX@"
  (cd "$dir" && perl -e 'pipe(my $r, my $w) or die; close $r; open(STDOUT, ">&", $w) or die;
                         exec { $ARGV[0] } @ARGV' "$BIN" 'F.TXT' </dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 1
  expect_eq "message" "$(cat "$dir.err")" \
    "linesweep: Path/File access error: writing standard output (Broken pipe)"
  expect_eq "output still made" "$(cat "$dir/F.TX@")" $'x\r'
}

case_dumb_terminal() {
  begin_case "TERM=dumb: the question is told on standard error"
  local dir
  dir=$(fresh dumb)
  printf 'x  \r\n' >"$dir/D.TXT"
  printf 'old' >"$dir/D.TX@"
  start_pane dumb 80 25 "$dir" TERM=dumb -- "$BIN" D.TXT
  local tries=250
  until grep -qF 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):' "$STATE.err" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || break
    sleep 0.04
  done
  if [ "$tries" -gt 0 ]; then
    # The terminal hands over a line at a time; the Enter after y answers nothing.
    tmx send-keys -t "$PANE" y Enter
  else
    fail "the question was not told: $(cat "$STATE.err" 2>/dev/null)"
  fi
  pane_finish 10
  expect_eq "exit code" "$PANE_RC" 0
  expect_eq "replaced" "$(cat "$dir/D.TX@")" $'x\r'
}

case_hostile_term() {
  begin_case "a TERM holding ESC is shown escaped"
  local dir
  dir=$(fresh hostile-term)
  printf 'x\r\n' >"$dir/T.TXT"
  start_pane hostile-term 80 25 "$dir" "TERM=x"$'\e]2;PWN\a' -- "$BIN" T.TXT
  pane_finish 10
  expect_eq "exit code" "$PANE_RC" 0
  expect_contains "notice" "$STATE.err" 'the terminal type "x\033]2;PWN\007" is not known here'
  expect_no_control_bytes "standard error" "$STATE.err"
}

# With SIGHUP ignored, a terminal that goes away is seen at the next read: the run
# ends instead of waiting on a terminal that is no longer there.
case_terminal_gone() {
  begin_case "a terminal that goes away with SIGHUP ignored ends the run"
  # The run ends at its next read; the bound is generous for a sanitizer build on a
  # machine busy with the rest of the suite.
  local dir pid tries=750
  dir=$(fresh gone)
  printf 'x\r\n' >"$dir/G.TXT"
  printf 'old' >"$dir/G.TX@"
  start_pane gone 80 25 "$dir" -- perl -e '$SIG{HUP} = "IGNORE"; exec { $ARGV[0] } @ARGV' "$BIN" G.TXT
  wait_for_file "$STATE.pid" 10 || { fail "the program did not start"; return; }
  pid=$(cat "$STATE.pid")
  pane_wait_text 10 'OVERWRITE? (Y/N):' || fail "never saw the question: $(pane_screen)"
  tmx kill-session -t gone
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.04
    tries=$((tries - 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    fail "still running after its terminal went away ($(ps -o pcpu= -p "$pid") % CPU)"
    kill -KILL "$pid"
  fi
  expect_eq "old output" "$(cat "$dir/G.TX@")" old
}

run_chosen_cases
case_links
case_failed_replacement
case_racing_runs
case_modes
case_consent
case_closed_descriptors
case_long_names
case_escaped_names
case_final_screen
case_dumb_terminal
case_hostile_term
case_terminal_gone
exit 0
