#!/usr/bin/env bash
# Nothing lost, nothing exposed, end to end with the real program on real files: links
# at the output name, kills, a full disk, an over-long line and a file-size limit after
# the user agreed to replace an output, two runs into one output, permission bits,
# line ends that are no consent, closed standard descriptors, long names, control
# bytes in names on standard error, a final screen nobody can take, a terminal that
# cannot be drawn on, a name taken meanwhile (strace holds the program back, and
# takes away RENAME_NOREPLACE and hard links), a signal at the rename, what a replaced
# output keeps, the leftovers of a kill, a file system without locks, /K at the
# rename, a kill where the copy goes over a placeholder, a killed copy under a drawn
# name, opens interrupted by signals, a terminal gone before the final screen, the
# filter with nowhere to write, and the kind of copy each file system gets.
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
  # A kill leaves only the hidden copy, which the next run in the folder removes.

  begin_case "an over-long line after Y keeps the old output"
  { printf 'short\r\n'; head -c 40000 /dev/zero | tr '\0' x; printf '\r\n'; } >"$dir/LONG.TXT"
  printf 'old long\r\n' >"$dir/LONG.TX@"
  (cd "$dir" && yes | "$BIN" 'LONG.TXT' >/dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 1
  expect_contains "message" "$dir.err" "linesweep: Illegal function call"
  expect_eq "old output" "$(cat "$dir/LONG.TX@")" $'old long\r'
  expect_no_aside "long line" "$dir"

  begin_case "a file-size limit: Disk full (File too large), no new output"
  rm -f "$dir/BIG.TX@"
  (cd "$dir" && ulimit -f 2048 && exec "$BIN" 'BIG.TXT' </dev/null >"$dir.out" 2>"$dir.err")
  expect_eq "exit code" "$?" 1
  expect_eq "message" "$(cat "$dir.err")" "linesweep: Disk full: writing BIG.TX@ (File too large)"
  expect_no_output "size limit" "$dir/BIG.TX@"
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

  begin_case "two runs into one new output: the later keeps the earlier's"
  rm -f "$dir/BIG.TX@"
  (cd "$dir" && "$BIN" 'BIG.TXT' </dev/null >/dev/null 2>"$dir/err1") &
  one=$!
  (cd "$dir" && "$BIN" 'BIG.TXT' </dev/null >/dev/null 2>"$dir/err2") &
  two=$!
  wait "$one"
  expect_eq "first exit code" "$?" 0
  wait "$two"
  expect_eq "second exit code" "$?" 0
  expect_same_file "output" "$dir/BIG.TX@" "$dir/expected"
  expect_no_aside "race into a new output" "$dir"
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
  # A closed pipe ends the run as SIGPIPE ends any program that writes to one: no
  # word, 141. The file was converted before.
  begin_case "final screen to a pipe nobody reads"
  rm -f "$dir/F.TX@"
  (cd "$dir" && perl -e 'pipe(my $r, my $w) or die; close $r; open(STDOUT, ">&", $w) or die;
                         exec { $ARGV[0] } @ARGV' "$BIN" 'F.TXT' </dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 141
  expect_empty "message" "$dir.err"
  expect_eq "output still made" "$(cat "$dir/F.TX@")" $'x\r'
}

case_dumb_terminal() {
  begin_case "TERM=dumb: the question is told on the terminal"
  local dir
  dir=$(fresh dumb)
  printf 'x  \r\n' >"$dir/D.TXT"
  printf 'old' >"$dir/D.TX@"
  start_pane dumb 80 25 "$dir" TERM=dumb -- "$BIN" D.TXT
  if pane_wait_match 10 '^D\.TX@: OUTPUT FILE ALREADY EXISTS - OVERWRITE\? \(Y/N\):$'; then
    # The terminal hands over a line at a time; the Enter after y answers nothing.
    tmx send-keys -t "$PANE" y Enter
  else
    fail "the question was not told: $(pane_screen)"
  fi
  pane_finish 10
  expect_eq "exit code" "$PANE_RC" 0
  expect_eq "replaced" "$(cat "$dir/D.TX@")" $'x\r'
  grep -q 'OVERWRITE' "$STATE.err" && fail "the question went to standard error"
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

# With SIGHUP ignored, a terminal that goes away while a file converts: nothing reads
# a key, so the run goes on and puts the output in place, but the final screen cannot
# be written (every write gives EIO) and the run cannot say it ended well: exit 1, the
# failure on standard error. The first read of the input is held back (strace) while
# the pane goes; the pane's shell ignores the hangup too, and lives on to note the
# status.
case_terminal_gone_final_screen() {
  begin_case "a terminal gone away during a conversion: the final screen fails"
  local dir tries=250
  dir=$(fresh gone-final)
  printf 'line one   \r\nline two\r\n' >"$dir/BIG.TXT"
  PANE=gone-final
  STATE=$SCRATCH/panes/gone-final
  rm -f "$STATE".*
  # shellcheck disable=SC2016  # expanded by the pane's shell
  tmx new-session -d -s gone-final -x 80 -y 25 -c "$dir" "${PANE_ENV[@]}" ASAN_OPTIONS=detect_leaks=0 \
    bash -c 'trap "" HUP; "$@" 2>"$0.err"; echo $? >"$0.rc"' "$STATE" \
    strace -f -qq -o "$STATE.log" -P BIG.TXT -e trace=read -e inject=read:delay_exit=1500000:when=1 \
    "$BIN" BIG.TXT
  until grep -q '(DELAYED)' "$STATE.log" 2>/dev/null || [ "$tries" -eq 0 ]; do
    sleep 0.02
    tries=$((tries - 1))
  done
  [ "$tries" -gt 0 ] || fail "the read of the input was never held back"
  tmx kill-session -t gone-final
  pane_finish 30
  expect_eq "exit code" "$PANE_RC" 1
  expect_eq "message" "$(grep -v '^strace: ' "$STATE.err")" \
    "linesweep: Device I/O error: writing the terminal (Input/output error)"
  expect_eq "the output" "$(cat "$dir/BIG.TX@")" $'line one\r\nline two\r'
}

# Under strace a sanitizer build cannot look for leaks (the leak check needs ptrace
# itself), so it is told not to; every other check stays.
UNTRACED_LEAKS=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")

# strace_run DIR LOG STDIN-COMMAND STRACE-ARGS... -- ARGS...: the program under strace
# in DIR, its exit code in STRACE_RC; what strace says of itself goes to DIR.strace.
strace_run() {
  local dir=$1 log=$2 feed=$3
  shift 3
  local trace=()
  while [ "$1" != -- ]; do trace+=("$1"); shift; done
  shift
  (cd "$dir" && $feed | "${UNTRACED_LEAKS[@]}" strace -o "$log" "${trace[@]}" "$BIN" "$@" >"$dir.out" 2>"$dir.strace")
  STRACE_RC=$?
}

# A name taken after the program looked at it and before the output is put in place:
# the open of the input is held back (strace), and a hard link to another file made
# at the output name meanwhile.
# taken_meanwhile DIR FEED TRACE-ARGS...: runs BIG.TXT -> BIG.TX@ so, feeding FEED.
taken_meanwhile() {
  local dir=$1 feed=$2 log=$1.log
  shift 2
  rm -f "$dir/BIG.TX@" "$log" "$dir/PRECIOUS"
  printf 'precious\r\n' >"$dir/PRECIOUS"
  (strace_run "$dir" "$log" "$feed" -P BIG.TXT -P BIG.TX@ "$@" \
     -e inject=openat:delay_exit=1500000 -- BIG.TXT; echo "$STRACE_RC" >"$dir.rc") &
  local pid=$! tries=500
  until grep -q 'BIG.TXT.*(DELAYED)' "$log" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || break
    sleep 0.02
  done
  [ "$tries" -gt 0 ] || fail "the open of the input was never held back: $(cat "$dir.strace")"
  ln "$dir/PRECIOUS" "$dir/BIG.TX@"
  wait "$pid"
  STRACE_RC=$(cat "$dir.rc")
}

case_taken_meanwhile() {
  local dir fallback
  dir=$(fresh taken)
  printf 'line one   \r\nline two\r\n' >"$dir/BIG.TXT"
  # The same through each way of putting a new output in place: the unnamed copy
  # linked in (linkat); where that link is refused, the copy named, then renameat2
  # with RENAME_NOREPLACE; link and unlink where the flag is missing; an O_EXCL create
  # and a copy where hard links are missing too.
  local fallbacks=(
    "linkat|-e trace=openat,linkat"
    "renameat2|-e trace=openat,renameat2,linkat -e inject=linkat:error=EPERM"
    "link|-e trace=openat,renameat2,linkat -e inject=renameat2:error=EINVAL -e inject=linkat:error=EPERM"
    "copy|-e trace=openat,renameat2,link,linkat -e inject=renameat2:error=EINVAL -e inject=link,linkat:error=EPERM"
  )
  local row args
  for row in "${fallbacks[@]}"; do
    IFS='|' read -r fallback args <<<"$row"
    # shellcheck disable=SC2086  # the strace arguments are words
    begin_case "taken meanwhile ($fallback): kept without a Y"
    taken_meanwhile "$dir" "cat /dev/null" $args
    expect_eq "exit code" "$STRACE_RC" 0
    expect_eq "the file at the name" "$(cat "$dir/BIG.TX@")" $'precious\r'
    expect_eq "its other name" "$(cat "$dir/PRECIOUS")" $'precious\r'
    expect_no_aside "kept" "$dir"

    begin_case "taken meanwhile ($fallback): replaced after Y"
    # shellcheck disable=SC2086
    taken_meanwhile "$dir" yes $args
    expect_eq "exit code" "$STRACE_RC" 0
    expect_eq "output" "$(od -An -c "$dir/BIG.TX@" | tr -s ' ')" \
      "$(printf 'line one\r\nline two\r\n' | od -An -c | tr -s ' ')"
    expect_eq "the file that held the name" "$(cat "$dir/PRECIOUS")" $'precious\r'
    expect_no_aside "replaced" "$dir"

    begin_case "a new output through $fallback"
    rm -f "$dir/BIG.TX@"
    chmod 640 "$dir/BIG.TXT"
    # shellcheck disable=SC2086
    (cd "$dir" && umask 022 && "${UNTRACED_LEAKS[@]}" strace -o /dev/null $args "$BIN" BIG.TXT </dev/null >/dev/null 2>"$dir.err")
    expect_eq "exit code" "$?" 0
    expect_eq "output" "$(od -An -c "$dir/BIG.TX@" | tr -s ' ')" \
      "$(printf 'line one\r\nline two\r\n' | od -An -c | tr -s ' ')"
    expect_eq "mode" "$(stat -c %a "$dir/BIG.TX@")" 640
    expect_no_aside "new output" "$dir"
    chmod 644 "$dir/BIG.TXT"
  done
}

# The same at a terminal: the question is asked on the screen once the name is found
# taken, and only a key typed then answers it; a stop while it is asked leaves the
# other file and no copy.
case_taken_meanwhile_terminal() {
  local dir answer tries pid
  dir=$(fresh taken-terminal)
  printf 'line one   \r\n' >"$dir/BIG.TXT"
  for answer in y n TERM; do
    begin_case "taken meanwhile at a terminal: $answer"
    rm -f "$dir/BIG.TX@" "$dir/PRECIOUS" "$dir.log"
    printf 'precious\r\n' >"$dir/PRECIOUS"
    start_pane "taken-$answer" 80 25 "$dir" ASAN_OPTIONS=detect_leaks=0 -- \
      strace -o "$dir.log" -P BIG.TXT -e trace=openat -e inject=openat:delay_exit=1500000 \
      "$BIN" BIG.TXT
    tries=500
    until grep -q 'BIG.TXT.*(DELAYED)' "$dir.log" 2>/dev/null; do
      tries=$((tries - 1))
      [ "$tries" -gt 0 ] || break
      sleep 0.02
    done
    [ "$tries" -gt 0 ] || fail "the open of the input was never held back"
    ln "$dir/PRECIOUS" "$dir/BIG.TX@"
    if pane_wait_text 15 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
      case $answer in
        TERM)
          pid=$(ps -o pid= --ppid "$(cat "$STATE.pid")" | tr -d ' ')
          kill -TERM "$pid"
          ;;
        *) tmx send-keys -t "$PANE" "$answer" ;;
      esac
    else
      fail "the question was not shown: $(pane_screen)"
    fi
    pane_finish 20
    case $answer in
      y)
        expect_eq "exit code" "$PANE_RC" 0
        expect_eq "output" "$(cat "$dir/BIG.TX@")" $'line one\r'
        ;;
      n)
        expect_eq "exit code" "$PANE_RC" 0
        expect_eq "kept" "$(cat "$dir/BIG.TX@")" $'precious\r'
        ;;
      TERM)
        expect_eq "exit code" "$PANE_RC" 143
        expect_eq "kept" "$(cat "$dir/BIG.TX@")" $'precious\r'
        ;;
    esac
    expect_eq "the other name" "$(cat "$dir/PRECIOUS")" $'precious\r'
    expect_no_aside "$answer" "$dir"
    expect_terminal_restored "$answer"
  done
}

# A signal that arrives as the output is put in place (strace sends it as the rename
# returns): the run ends with 128 + 15, the output in place and whole.
case_signal_at_rename() {
  local dir feed
  dir=$(fresh rename-signal)
  printf 'text   \r\n' >"$dir/R.TXT"
  for feed in new replaced; do
    begin_case "SIGTERM at the rename of a $feed output"
    if [ "$feed" = new ]; then rm -f "$dir/R.TX@"; else printf 'old\r\n' >"$dir/R.TX@"; fi
    (cd "$dir" && yes | "${UNTRACED_LEAKS[@]}" strace -o /dev/null -e trace=rename,renameat,renameat2,linkat \
       -e inject=rename,renameat,renameat2,linkat:signal=TERM "$BIN" R.TXT >"$dir.out" 2>"$dir.err")
    expect_eq "exit code" "$?" 143
    expect_eq "output" "$(cat "$dir/R.TX@")" $'text\r'
    [ -s "$dir.out" ] && fail "a stopped run wrote a final screen: $(head -c 200 "$dir.out")"
    expect_no_aside "$feed" "$dir"
  done
}

# What a replaced output keeps: its owner and group (root keeps both; another user the
# group the user belongs to), its mode, its ACL and its user.* attributes. The copy is
# private (0600) while it is written.
case_kept_attributes() {
  require_unprivileged_user || return
  require_command setfacl || return
  require_command getfattr || return
  local dir who
  dir=$(fresh kept)
  chmod 777 "$dir"
  printf 'new   \r\n' >"$dir/K.TXT"
  for who in root user; do
    begin_case "a replaced output keeps owner, group, ACL and attributes ($who)"
    rm -f "$dir/K.TX@"
    printf 'old\r\n' >"$dir/K.TX@"
    chown root:users "$dir/K.TX@"
    chmod 664 "$dir/K.TX@"
    setfacl -m u:daemon:--- "$dir/K.TX@"
    setfattr -n user.origin -v scanner "$dir/K.TX@"
    if [ "$who" = root ]; then
      (cd "$dir" && yes | "$BIN" K.TXT >/dev/null 2>"$dir.err")
    else
      (cd "$dir" && yes | setpriv --reuid=nobody --regid=nogroup --groups=users "$BIN" K.TXT \
         >/dev/null 2>"$dir.err")
    fi
    expect_eq "exit code" "$?" 0
    expect_eq "output" "$(cat "$dir/K.TX@")" $'new\r'
    expect_eq "owner" "$(stat -c %U "$dir/K.TX@")" "$([ "$who" = root ] && echo root || echo nobody)"
    expect_eq "group" "$(stat -c %G "$dir/K.TX@")" users
    expect_eq "mode" "$(stat -c %a "$dir/K.TX@")" 664
    expect_eq "ACL entry" "$(getfacl -cp "$dir/K.TX@" 2>/dev/null | grep '^user:daemon:')" "user:daemon:---"
    setpriv --reuid=daemon --regid=daemon --clear-groups cat "$dir/K.TX@" >/dev/null 2>&1 &&
      fail "the user the ACL denies reads the new output"
    expect_eq "attribute" "$(getfattr --only-values -n user.origin "$dir/K.TX@" 2>/dev/null)" scanner
    expect_no_aside "$who" "$dir"
  done

  begin_case "a 660 output of root and a team group replaced by a member of the team"
  rm -f "$dir/T.TX@"
  printf 'team   \r\n' >"$dir/T.TXT"
  printf 'old\r\n' >"$dir/T.TX@"
  chown root:users "$dir/T.TX@"
  chmod 660 "$dir/T.TX@"
  (cd "$dir" && yes | setpriv --reuid=nobody --regid=nogroup --groups=users "$BIN" T.TXT \
     >/dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 0
  expect_eq "output" "$(cat "$dir/T.TX@")" $'team\r'
  expect_eq "owner:group mode" "$(stat -c '%U:%G %a' "$dir/T.TX@")" "nobody:users 660"

  begin_case "the copy is private while it is written"
  local big=$dir/BIG.TXT
  big_text "$big"
  chmod 644 "$big"
  printf 'old\r\n' >"$dir/BIG.TX@"
  chmod 664 "$dir/BIG.TX@"
  (cd "$dir" && exec "$BIN" BIG.TXT < <(yes) >/dev/null 2>&1) &
  local pid=$! copy
  if wait_midway "$pid" "$dir/BIG.TX@" 999999999; then
    copy=$(aside_of "$dir/BIG.TX@")
    expect_eq "mode of the copy" "$(stat -c %a "$copy")" 600
    kill -CONT "$pid"
  else
    fail "could not catch the conversion"
  fi
  wait "$pid"
  expect_eq "exit code" "$?" 0
  expect_eq "mode after" "$(stat -c %a "$dir/BIG.TX@")" 664
}

# caught_midway DIR OUTPUT ANSWER: the program converting DIR/BIG.TXT, stopped midway
# (its pid in CAUGHT_PID), with no BIG.TX@ before it (OUTPUT new) or one holding "old"
# (OUTPUT old), standard input answering Y (ANSWER yes) or nothing. On a busy machine
# the conversion can end before it is caught: up to three tries.
caught_midway() {
  local dir=$1 try
  for try in 1 2 3; do
    rm -f "$dir/BIG.TX@"
    [ "$2" = old ] && printf 'old\r\n' >"$dir/BIG.TX@"
    if [ "$3" = yes ]; then
      (cd "$dir" && exec "$BIN" BIG.TXT < <(yes) >/dev/null 2>&1) &
    else
      (cd "$dir" && exec "$BIN" BIG.TXT </dev/null >/dev/null 2>&1) &
    fi
    CAUGHT_PID=$!
    wait_midway "$CAUGHT_PID" "$dir/BIG.TX@" 999999999 && return 0
    wait "$CAUGHT_PID" 2>/dev/null
  done
  return 1
}

# After SIGKILL a new output's copy, which has no name, leaves nothing at all. A
# replaced output's copy has a hidden name (it is renamed over the old file): the kill
# leaves it, and the next run writing in that folder removes it, but never the copy of
# a run still going.
case_killed_leftover() {
  local dir pid
  dir=$(fresh killed)
  big_text "$dir/BIG.TXT"
  printf 'small  \r\n' >"$dir/S.TXT"
  begin_case "kill -9 on a new output leaves nothing"
  if caught_midway "$dir" new no; then
    pid=$CAUGHT_PID
    kill -KILL "$pid"
    kill -CONT "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    expect_no_output "after the kill" "$dir/BIG.TX@"
  else
    fail "could not catch the conversion"
  fi

  begin_case "kill -9 on a replaced output, then a second run"
  if caught_midway "$dir" old yes; then
    pid=$CAUGHT_PID
    kill -KILL "$pid"
    kill -CONT "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    expect_eq "the output" "$(cat "$dir/BIG.TX@")" $'old\r'
    aside_of "$dir/BIG.TX@" >/dev/null || fail "the kill left no copy (nothing to remove)"
    (cd "$dir" && "$BIN" S.TXT </dev/null >/dev/null 2>&1)
    expect_eq "second run" "$?" 0
    expect_no_aside "after the second run" "$dir"
  else
    fail "could not catch the conversion"
  fi

  begin_case "the copy of a run still going is left alone"
  rm -f "$dir/S.TX@"
  if caught_midway "$dir" old yes; then
    pid=$CAUGHT_PID
    local copy
    copy=$(aside_of "$dir/BIG.TX@")
    (cd "$dir" && "$BIN" S.TXT </dev/null >/dev/null 2>&1)
    [ -e "$copy" ] || fail "another run removed a copy in progress"
    kill -CONT "$pid"
    wait "$pid"
    expect_eq "exit code of the first run" "$?" 0
    sed 's/ *\r$/\r/' "$dir/BIG.TXT" >"$dir.expected"
    expect_same_file "its output" "$dir/BIG.TX@" "$dir.expected"
  else
    fail "could not catch the conversion"
  fi
  expect_no_aside "at the end" "$dir"
}

# The slot names of the copies aside, as the program makes them: ".linesweep-" and the
# slot's value in base 36, least significant digit first, eight digits.
slot_name() {
  local digits=0123456789abcdefghijklmnopqrstuvwxyz
  echo ".linesweep-${digits:$(($1 % 36)):1}${digits:$(($1 / 36)):1}000000"
}

# tracee_of PID: the program that strace (PID) runs, once it has started.
tracee_of() {
  local tries=1000 child
  while [ "$tries" -gt 0 ]; do
    child=$(pgrep -P "$1" -x linesweep) && {
      echo "$child"
      return 0
    }
    tries=$((tries - 1))
    sleep 0.01
  done
  return 1
}

# A file system without locks (flock fails with ENOLCK, as NFS without its lock daemon
# gives): the run goes on without them and leaves nothing behind, run after run; a
# copy it cannot tell from one still being written is left alone.
case_locks_missing() {
  local dir round
  dir=$(fresh nolocks)
  printf 'one   \r\n' >"$dir/A.TXT"
  printf 'two   \r\n' >"$dir/B.TXT"
  local nolocks=("${UNTRACED_LEAKS[@]}" strace -f -o /dev/null -e trace=flock
                 -e inject=flock:error=ENOLCK "$BIN")
  begin_case "no locks: a new output"
  (cd "$dir" && "${nolocks[@]}" A.TXT </dev/null >/dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 0
  expect_eq "output" "$(cat "$dir/A.TX@")" $'one\r'
  expect_no_aside "new output" "$dir"
  for round in 1 2; do
    begin_case "no locks: replaced outputs in a run of several files ($round)"
    (cd "$dir" && yes | "${nolocks[@]}" '?.TXT' >/dev/null 2>"$dir.err")
    expect_eq "exit code" "$?" 0
    expect_eq "A.TX@" "$(cat "$dir/A.TX@")" $'one\r'
    expect_eq "B.TX@" "$(cat "$dir/B.TX@")" $'two\r'
    expect_no_aside "run $round" "$dir"
  done
  begin_case "no locks: a copy that cannot be told from one being written stays"
  printf 'partial' >"$dir/$(slot_name 0)"
  (cd "$dir" && yes | "${nolocks[@]}" A.TXT >/dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 0
  expect_eq "output" "$(cat "$dir/A.TX@")" $'one\r'
  expect_eq "what is left aside" "$(cd "$dir" && echo .linesweep-*)" "$(slot_name 0)"
  # Where locks work, the next run finds it held by nobody and removes it.
  (cd "$dir" && yes | "$BIN" A.TXT >/dev/null 2>"$dir.err")
  expect_eq "exit code with locks" "$?" 0
  expect_no_aside "with locks" "$dir"
}

# /K dates the copy before it is put in place: a signal as it is renamed leaves the
# whole output with the input's date, and a file that another program puts at the
# name after the rename keeps its own.
case_keep_date() {
  local dir feed want theirs pid
  dir=$(fresh keep-date)
  printf 'text   \r\n' >"$dir/K.TXT"
  touch -d '2001-02-03 04:05:06.123456789' "$dir/K.TXT"
  want=$(stat -c %y "$dir/K.TXT")
  for feed in new replaced; do
    begin_case "/K: SIGTERM at the rename of a $feed output"
    if [ "$feed" = new ]; then rm -f "$dir/K.TX@"; else printf 'old\r\n' >"$dir/K.TX@"; fi
    (cd "$dir" && yes | "${UNTRACED_LEAKS[@]}" strace -o /dev/null -e trace=rename,renameat,renameat2,linkat \
       -e inject=rename,renameat,renameat2,linkat:signal=TERM "$BIN" K.TXT /K >"$dir.out" 2>"$dir.err")
    expect_eq "exit code" "$?" 143
    expect_eq "output" "$(cat "$dir/K.TX@")" $'text\r'
    expect_eq "its date" "$(stat -c %y "$dir/K.TX@")" "$want"
    expect_no_aside "$feed" "$dir"
  done

  begin_case "/K: a file put at the name after the rename keeps its date"
  rm -f "$dir/K.TX@" "$dir.log"
  printf 'theirs\r\n' >"$dir/THEIRS"
  theirs=$(stat -c %y "$dir/THEIRS")
  (cd "$dir" && exec "${UNTRACED_LEAKS[@]}" strace -o "$dir.log" -e trace=rename,renameat,renameat2,linkat \
     -e inject=rename,renameat,renameat2,linkat:delay_exit=1500000 "$BIN" K.TXT /K </dev/null \
     >"$dir.out" 2>"$dir.err") &
  pid=$!
  wait_for_file "$dir/K.TX@" 20 || fail "the output was never put in place"
  mv "$dir/THEIRS" "$dir/K.TX@"
  wait "$pid"
  expect_eq "exit code" "$?" 0
  expect_eq "the file at the name" "$(cat "$dir/K.TX@")" $'theirs\r'
  expect_eq "its date" "$(stat -c %y "$dir/K.TX@")" "$theirs"
}

# Where neither rename without replacing nor hard links work, the complete copy is put
# over an empty placeholder made with O_EXCL: SIGKILL at any moment leaves no part of
# the conversion under the output's name, at most the empty placeholder, which the
# next run that writes in the folder removes, with everything else the killed run left.
case_copy_fallback_kill() {
  local dir moment spid pid tries total
  dir=$(fresh fallback-kill)
  big_text "$dir/BIG.TXT"
  total=$(sed 's/ *\r$/\r/' "$dir/BIG.TXT" | wc -c)
  printf 'small  \r\n' >"$dir/S.TXT"
  local fallback=(-e inject=renameat2:error=EINVAL -e inject=link,linkat:error=EPERM)
  for moment in conversion placeholder rename; do
    begin_case "copy fallback: SIGKILL at the $moment"
    rm -f "$dir/BIG.TX@" "$dir/S.TX@"
    local trace=()
    case $moment in
      # Each read of the input held back a little, so that the kill comes midway.
      conversion) trace=(-f -P BIG.TXT -P BIG.TX@ -e trace=read,renameat2,link,linkat
                         -e inject=read:delay_exit=20000) ;;
      # Held back once the placeholder is made, or before the copy is renamed over it.
      placeholder) trace=(-P BIG.TX@ -e trace=openat,renameat2,link,linkat
                          -e inject=openat:delay_exit=10000000) ;;
      rename) trace=(-e trace=rename,renameat,renameat2,link,linkat
                     -e inject=rename,renameat:delay_enter=10000000) ;;
    esac
    (cd "$dir" && exec "${UNTRACED_LEAKS[@]}" strace -o /dev/null "${fallback[@]}" "${trace[@]}" \
       "$BIN" BIG.TXT </dev/null >/dev/null 2>&1) &
    spid=$!
    pid=$(tracee_of "$spid") || {
      fail "the program did not start"
      wait "$spid"
      continue
    }
    if [ "$moment" = conversion ]; then
      wait_midway "$pid" "$dir/BIG.TX@" "$total" || fail "could not catch the conversion"
    else
      tries=2000
      until [ -e "$dir/BIG.TX@" ] || [ "$tries" -eq 0 ]; do
        tries=$((tries - 1))
        sleep 0.01
      done
      [ "$tries" -gt 0 ] || fail "no placeholder was made"
    fi
    kill -KILL "$pid"
    # strace would sit out its delay before it let the program die: it goes too. The
    # program, its SIGKILL pending, runs nothing more once strace lets it go.
    kill -KILL "$spid" 2>/dev/null
    wait "$spid" 2>/dev/null
    while [ -e "/proc/$pid" ]; do sleep 0.01; done
    [ -s "$dir/BIG.TX@" ] && fail "$(file_size "$dir/BIG.TX@") bytes of the conversion under its name"
    if [ "$moment" = conversion ]; then
      [ -e "$dir/BIG.TX@" ] && fail "a placeholder before the conversion was complete"
    else
      expect_eq "the placeholder" "$(stat -c '%s %a' "$dir/BIG.TX@" 2>&1)" "0 0"
    fi
    # A name given as a path: the run reads no listing of the folder.
    (cd "$dir" && "$BIN" ./S.TXT </dev/null >/dev/null 2>"$dir.err")
    expect_eq "the next run" "$?" 0
    expect_no_output "after the next run" "$dir/BIG.TX@"
  done
}

# A copy that finds every slot taken by another user's files (in a sticky folder) goes
# under a drawn name in the user's own spare folder, or beside the slots where another
# user holds that folder's name too. A kill leaves it; the next run that writes in the
# folder finds it there without listing it, and the other user's files stay.
case_drawn_name_leftover() {
  require_root || return
  require_unprivileged_user || return
  local dir spare slot pid spid copy where total
  dir=$(fresh drawn)
  chmod 1777 "$dir"
  for ((slot = 0; slot < 8; slot++)); do  # every slot (AsideSlots)
    printf 'root' >"$dir/$(slot_name "$slot")"
    chmod 600 "$dir/$(slot_name "$slot")"
  done
  big_text "$dir/BIG.TXT"
  total=$(sed 's/ *\r$/\r/' "$dir/BIG.TXT" | wc -c)
  printf 'small  \r\n' >"$dir/S.TXT"
  spare=$dir/.linesweep-copies-$(id -u nobody)
  for where in "in the spare folder" "beside the slots"; do
    begin_case "a killed run's copy under a drawn name, $where"
    rm -rf "$dir/BIG.TX@" "$dir/S.TX@" "$spare"
    [ "$where" = "beside the slots" ] && printf 'root' >"$spare"
    # A replaced output's copy, which has a name (a new output's has none).
    printf 'old\r\n' >"$dir/BIG.TX@"
    chown nobody "$dir/BIG.TX@"
    # Each read of the input held back a little, so that the copy is still being
    # written when it is found, however busy the machine.
    (cd "$dir" && exec "${UNTRACED_LEAKS[@]}" strace -o /dev/null -f -P BIG.TXT -e trace=read \
       -e inject=read:delay_exit=20000 "${AS_USER[@]}" "$BIN" BIG.TXT < <(yes) >/dev/null 2>&1) &
    spid=$!
    pid=$(tracee_of "$spid") || pid=$spid
    copy=""
    until [ -n "$copy" ] || ! kill -0 "$pid" 2>/dev/null; do
      copy=$(find "$dir" -maxdepth 2 -name '.linesweep-*' -type f -user nobody -size +0 | head -1)
    done
    # Caught while the copy is still being written, or not at all.
    [ -n "$copy" ] && kill -STOP "$pid" 2>/dev/null
    if [ -n "$copy" ] && [ "$(file_size "$copy")" -lt "$total" ]; then
      kill -KILL "$pid"
      # strace would sit out its delay before it let the program die: it goes too.
      kill -KILL "$spid" 2>/dev/null
      wait "$spid" 2>/dev/null
      while [ -e "/proc/$pid" ]; do sleep 0.01; done
      if [ "$where" = "in the spare folder" ]; then
        expect_eq "the copy's folder" "$(dirname "$copy")" "$spare"
      else
        expect_eq "the copy's folder" "$(dirname "$copy")" "$dir"
      fi
      [ -e "$copy" ] || fail "the kill left no copy (nothing to find)"
    else
      fail "could not catch the conversion"
      kill -CONT "$pid" 2>/dev/null
      wait "$spid"
      copy=""
    fi
    (cd "$dir" && "${AS_USER[@]}" "$BIN" ./S.TXT </dev/null >/dev/null 2>"$dir.err")
    expect_eq "the next run" "$?" 0
    [ -n "$copy" ] && [ -e "$copy" ] && fail "the killed run's copy survived the next run"
    if [ "$where" = "in the spare folder" ]; then
      [ -e "$spare" ] && fail "the spare folder survived: $(ls -a "$spare")"
    else
      expect_eq "the other user's file at the spare folder's name" "$(cat "$spare")" root
    fi
    expect_eq "the other user's slot files" \
      "$(find "$dir" -maxdepth 1 -name '.linesweep-????????' -user root | wc -l)" 8
  done
}

# An open that a signal interrupts (EINTR) is made again, a few times; one that is
# interrupted every time fails with one line instead of holding the run in a loop.
case_interrupted_open() {
  local dir path what message
  dir=$(fresh eintr)
  printf 'x  \r\n' >"$dir/E.TXT"
  begin_case "EINTR at the input's first five opens"
  (cd "$dir" && timeout 120 "${UNTRACED_LEAKS[@]}" strace -o /dev/null -P E.TXT -e trace=openat \
     -e inject=openat:error=EINTR:when=1..5 "$BIN" E.TXT </dev/null >/dev/null 2>"$dir.err")
  expect_eq "exit code" "$?" 0
  expect_eq "output" "$(cat "$dir/E.TX@")" $'x\r'
  # The copy of a new output is opened without a name, by its folder; a replaced
  # output's by its hidden name.
  for what in input "new output's copy" "replaced output's copy"; do
    begin_case "EINTR at every open of the $what"
    rm -f "$dir/E.TX@"
    message="linesweep: Path/File access error: creating E.TX@ (Interrupted system call)"
    case $what in
      input) path=E.TXT
             message="linesweep: Path/File access error: opening E.TXT (Interrupted system call)" ;;
      new*) path=. ;;
      replaced*) path=./$(slot_name 0)
                 printf 'old\r\n' >"$dir/E.TX@" ;;
    esac
    (cd "$dir" && yes | timeout 120 "${UNTRACED_LEAKS[@]}" strace -o /dev/null -P "$path" -e trace=openat \
       -e inject=openat:error=EINTR "$BIN" E.TXT >/dev/null 2>"$dir.err")
    expect_eq "exit code (124: still trying)" "$?" 1
    expect_eq "message" "$(grep '^linesweep:' "$dir.err")" "$message"
    if [ "$what" = "replaced output's copy" ]; then
      expect_eq "the old output" "$(cat "$dir/E.TX@")" $'old\r'
      expect_no_aside "$what" "$dir"
    else
      expect_no_output "$what" "$dir/E.TX@"
    fi
  done
}

case_filter_closed_output() {
  begin_case "the filter with standard output closed"
  local dir
  dir=$(fresh filter)
  printf 'x  \r\n' >"$dir/F"
  "$BIN" - <"$dir/F" >&- 2>"$dir.err"
  expect_eq "exit code" "$?" 1
  expect_eq "message" "$(cat "$dir.err")" \
    "linesweep: Path/File access error: writing standard output (Bad file descriptor)"
}

# A new output's copy by its file system: on one whose close reports nothing (tmpfs,
# as the local disks) an unnamed file, its one descriptor serving the writer and the
# link; on one not known to be such (ramfs, which makes unnamed files too, stands for a
# network or user-space file system whose close may tell of a failed write) a named
# copy, its writer closed before it goes in by RENAME_NOREPLACE. Either way the
# outputs are whole and nothing is left aside.
case_copy_by_file_system() {
  local top=$SCRATCH/copy-fs kind dir log
  mkdir -p "$top"
  mount_tmpfs "$top/tmpfs" 1m 0755 || return
  mkdir -p "$top/ramfs"
  if ! mount -t ramfs -o mode=0755 ramfs "$top/ramfs" 2>"$top/mount.err"; then
    fail "cannot mount a ramfs: $(cat "$top/mount.err")"
    return
  fi
  MOUNTS+=("$top/ramfs")
  for kind in tmpfs ramfs; do
    begin_case "a new output's copy on $kind"
    dir=$top/$kind
    log=$top/$kind.log
    printf 'one   \r\n' >"$dir/A.TXT"
    printf 'two   \r\n' >"$dir/B.TXT"
    strace_run "$dir" "$log" true -e trace=open,openat,fcntl,linkat,rename,renameat2 -- '?.TXT'
    expect_eq "exit code" "$STRACE_RC" 0
    expect_eq "A.TX@" "$(cat "$dir/A.TX@")" $'one\r'
    expect_eq "B.TX@" "$(cat "$dir/B.TX@")" $'two\r'
    expect_no_aside "$kind" "$dir"
    if [ "$kind" = tmpfs ]; then
      expect_eq "unnamed copies" "$(grep -c 'O_TMPFILE' "$log")" 2
      expect_eq "linked in" "$(grep -c '^linkat(.*AT_EMPTY_PATH) = 0' "$log")" 2
      expect_eq "second descriptors" "$(grep -c 'F_DUPFD' "$log")" 0
      expect_eq "renames" "$(grep -c '^rename' "$log")" 0
    else
      expect_eq "unnamed copies" "$(grep -c 'O_TMPFILE' "$log")" 0
      expect_eq "put in place" "$(grep -c '^renameat2(.*RENAME_NOREPLACE) = 0' "$log")" 2
    fi
  done
}

# A one-file run, as `find -exec` makes one a file, in a folder of a few names (a tmpfs
# folder, which is read once for the output's look-up and the sweep), in the same folder
# grown past that size, and on the disk (where the spellings and the copies' slots are
# looked up): an output in another spelling is that file, kept on N and replaced under
# its own name on Y; the run that writes there removes a killed run's copy and leaves
# the copy a running process holds.
case_one_file_by_folder_size() {
  local top=$SCRATCH/one-file where dir held i
  mkdir -p "$top"
  mount_tmpfs "$top/tmpfs" 4m 0755 || return
  for where in "a few names on a tmpfs" "grown past the listed size" "on the disk"; do
    begin_case "one file: $where"
    case $where in
      a*) dir=$top/tmpfs/few ;;
      grown*) dir=$top/tmpfs/grown ;;
      *) dir=$(fresh one-file-disk) ;;
    esac
    mkdir -p "$dir"
    if [ "$where" = "grown past the listed size" ]; then
      for ((i = 0; i < 400; i++)); do : >"$dir/other-$i.dat"; done
    fi
    printf 'one   \r\n' >"$dir/A.TXT"
    printf 'older\r\n' >"$dir/a.tX@"
    printf 'partial' >"$dir/.linesweep-30000000"
    printf 'in progress' >"$dir/.linesweep-10000000"
    flock "$dir/.linesweep-10000000" sleep 60 &
    held=$!
    while flock -n "$dir/.linesweep-10000000" true; do sleep 0.01; done
    (cd "$dir" && "$BIN" A.TXT <<<n >"$dir.out" 2>&1)
    expect_eq "exit code on N" "$?" 0
    expect_eq "kept on N" "$(cat "$dir/a.tX@")" $'older\r'
    (cd "$dir" && "$BIN" A.TXT < <(yes) >"$dir.out" 2>&1)
    expect_eq "exit code on Y" "$?" 0
    expect_eq "replaced on Y" "$(cat "$dir/a.tX@")" $'one\r'
    [ -e "$dir/A.TX@" ] && fail "a second output beside a.tX@"
    # The run that wrote there swept the folder.
    [ -e "$dir/.linesweep-30000000" ] && fail "the killed run's copy is left"
    [ -e "$dir/.linesweep-10000000" ] || fail "the copy a running process holds was removed"
    kill "$held" 2>/dev/null
    wait "$held" 2>/dev/null
    rm -f "$dir/.linesweep-10000000"
    expect_no_aside "$where" "$dir"
  done
}

run_chosen_cases
case_one_file_by_folder_size
case_copy_by_file_system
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
case_terminal_gone_final_screen
case_taken_meanwhile
case_taken_meanwhile_terminal
case_signal_at_rename
case_kept_attributes
case_killed_leftover
case_locks_missing
case_keep_date
case_copy_fallback_kill
case_drawn_name_leftover
case_interrupted_open
case_filter_closed_output
exit 0
