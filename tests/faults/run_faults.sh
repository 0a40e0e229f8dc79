#!/usr/bin/env bash
# Faults and bad input, end to end, with the real program: a full disk, stop signals in
# the middle of a large conversion, permission faults, hostile file names, binary and
# overlong input, a file that changes while it is read, and awkward terminals. Every
# case checks that nothing is lost and nothing partial is left: the input unchanged,
# the output whole or not there at all, the terminal as it was.
#
# Usage: run_faults.sh path/to/linesweep   (FAULTS_ONLY, at the end, picks cases)
# It runs as root, with tmux, setpriv and prlimit: a case that lacks one fails and says
# so. Checks of faults the program is known to have are marked "known fault";
# FAULTS_KNOWN=warn reports them without failing.
BIN=${1:-}
HERE=$(dirname "$0")
. "$HERE/faults_lib.sh"

REFERENCE=(perl "$HERE/reference_convert.pl")
start_tmux || exit 1

# --- shared data --------------------------------------------------------------

# One block of varied lines: numbered text with trailing blanks and a TAB, lines of
# spaces only, lines that hold an LF. Large inputs are this block over and over, so
# the expected output is the block's own conversion over and over.
DATA=$SCRATCH/data
mkdir -p "$DATA"
chmod 755 "$DATA"
awk 'BEGIN {
  for (i = 1; i <= 20000; i++) {
    if (i % 13 == 0) printf "   \r\n";
    else if (i % 17 == 0) printf "part %06d\nof a line  \r\n", i;
    else printf "line %06d of the archive, kept \t  \r\n", i;
  }
}' >"$DATA/BLOCK.TXT"
(cd "$DATA" && "$BIN" 'BLOCK.TXT/E' </dev/null >/dev/null 2>&1)
BLOCK_OUT=$DATA/BLOCK.TX@
"${REFERENCE[@]}" --strip "$DATA/BLOCK.TXT" "$DATA/block.model"
if ! cmp -s "$BLOCK_OUT" "$DATA/block.model"; then
  CASE=setup
  fail "the conversion of the test block differs from the model; the large cases mean little"
fi
BLOCK_OUT_SIZE=$(file_size "$BLOCK_OUT")

# make_big FILE BLOCKS: BLOCKS copies of the block.
make_big() {
  local i
  for ((i = 0; i < $2; i++)); do cat "$DATA/BLOCK.TXT"; done >"$1"
}

# About 256 MiB, made once for the cases that need a long conversion.
BIG_BLOCKS=344
BIG=$DATA/BIG.TXT
BIG_OUT_SIZE=$((BIG_BLOCKS * BLOCK_OUT_SIZE))
big_input() { [ -f "$BIG" ] || make_big "$BIG" "$BIG_BLOCKS"; }

# --- a full disk --------------------------------------------------------------

case_full_disk() {
  local name="full disk"
  begin_case "$name: headless"
  local top=$SCRATCH/fulldisk
  mkdir -p "$top/IN"
  mount_tmpfs "$top/disk" 8m || return
  make_big "$top/IN/BIG.TXT" 26  # about 20 MB, on the ordinary disk
  local sum
  sum=$(checksum "$top/IN/BIG.TXT")
  (cd "$top" && "$BIN" 'IN\BIG.TXT/E' </dev/null >/dev/null 2>&1)
  local expected=$top/BIG.TX@ whole
  whole=$(file_size "$expected")
  expect_eq "whole run on a normal disk" "$whole" $((26 * BLOCK_OUT_SIZE))

  (cd "$top/disk" && "$BIN" '..\IN\BIG.TXT/E' </dev/null >"$top/out" 2>"$top/err")
  expect_eq "exit code" "$?" 1
  expect_eq "message" "$(cat "$top/err")" \
    "linesweep: Disk full: writing BIG.TX@ (No space left on device)"
  [ -s "$top/out" ] && fail "standard output is not empty: $(head -c 300 "$top/out")"
  check_full_disk_output "$top"
  expect_eq "input checksum" "$(checksum "$top/IN/BIG.TXT")" "$sum"

  begin_case "$name: terminal"
  rm -f "$top/disk/BIG.TX@"
  start_pane fulldisk 80 25 "$top/disk" -- "$BIN" '..\IN\BIG.TXT/E'
  pane_finish 60
  expect_eq "exit code" "$PANE_RC" 1
  expect_eq "message" "$(cat "$STATE.err")" \
    "linesweep: Disk full: writing BIG.TX@ (No space left on device)"
  check_full_disk_output "$top"
  expect_terminal_restored "after the full disk"
  expect_eq "input checksum" "$(checksum "$top/IN/BIG.TXT")" "$sum"
}

# check_full_disk_output TOP: nothing is left of the output that did not fit, and the
# disk has its room back.
check_full_disk_output() {
  expect_no_output "full disk" "$1/disk/BIG.TX@"
  local free
  free=$(df --output=avail -B1 "$1/disk" | tail -1 | tr -d ' ')
  [ "$free" -gt $((7 * 1024 * 1024)) ] || fail "the disk has only $free bytes free after the run"
}

# --- stop signals -------------------------------------------------------------

# The program is caught in the middle of the 256 MiB conversion (stopped with SIGSTOP
# once its copy aside grows), sent the signal, and let go: it must end at once with
# 128 + the signal, leaving no output, neither under the name nor hidden.
# check_stopped_output WHAT OUTPUT
check_stopped_output() {
  expect_no_output "$1" "$2"
}

case_signal_terminal() {
  local sig=$1 number=$2 name="SIG$1 in the terminal"
  begin_case "$name"
  big_input
  local dir=$SCRATCH/sig-$sig attempt caught=0 pid
  mkdir -p "$dir"
  for attempt in 1 2 3; do
    rm -f "$dir/BIG.TX@"
    start_pane "sig-$sig-$attempt" 80 25 "$dir" -- "$BIN" '..\DATA\BIG.TXT/E'
    wait_for_file "$STATE.pid" 10 || break
    pid=$(cat "$STATE.pid")
    if wait_midway "$pid" "$dir/BIG.TX@" "$BIG_OUT_SIZE"; then
      caught=1
      break
    fi
    pane_finish 30
  done
  if [ "$caught" -eq 0 ]; then
    fail "could not catch the conversion in the middle in three tries"
    return
  fi
  kill "-$sig" "$pid"
  kill -CONT "$pid"
  pane_finish 30
  expect_eq "exit status" "$PANE_RC" $((128 + number))
  check_stopped_output "output" "$dir/BIG.TX@"
  expect_terminal_restored "after SIG$sig"
}

# Headless runs in the background of this script. A shell starts background jobs
# with SIGINT ignored, so perl puts the default back before it runs the program, as
# a foreground job would have it. start_headless DIR PERL-DISPOSITIONS ARGS...
# shellcheck disable=SC2016  # the dispositions are perl, not shell
start_headless() {
  local dir=$1 dispositions=$2
  shift 2
  (cd "$dir" && exec perl -e "$dispositions; exec { \$ARGV[0] } @ARGV or exit 127" \
    "$BIN" "$@" </dev/null >"$dir/out" 2>"$dir/err") &
  HEADLESS_PID=$!
}

# catch_headless_midway DIR OUTPUT PERL-DISPOSITIONS ARGS...: starts the program headless
# (start_headless) and stops it midway (wait_midway), up to three times; a run that got
# to the end first is waited for and OUTPUT removed before the next try. Returns 1, with
# the failure reported, when no try was caught.
catch_headless_midway() {
  local dir=$1 out=$2 dispositions=$3 attempt
  shift 3
  for attempt in 1 2 3; do
    rm -f "$out"
    start_headless "$dir" "$dispositions" "$@"
    wait_midway "$HEADLESS_PID" "$out" "$BIG_OUT_SIZE" && return 0
    wait_pid_exit "$HEADLESS_PID" 30
  done
  fail "could not catch the conversion in the middle in three tries"
  return 1
}

case_signal_headless() {
  big_input
  local dir=$SCRATCH/sigint sig number
  mkdir -p "$dir"
  # Every signal whose default ends the process ends the run the same way.
  for sig in "INT 2" "QUIT 3" "USR1 10" "ALRM 14" "XCPU 24"; do
    read -r sig number <<<"$sig"
    begin_case "SIG$sig headless"
    catch_headless_midway "$dir" "$dir/BIG.TX@" "\$SIG{$sig} = 'DEFAULT'" '..\DATA\BIG.TXT/E' ||
      continue
    kill "-$sig" "$HEADLESS_PID"
    kill -CONT "$HEADLESS_PID"
    wait_pid_exit "$HEADLESS_PID" 30
    expect_eq "exit status" "$WAIT_RC" $((128 + number))
    check_stopped_output "output" "$dir/BIG.TX@"
    [ -s "$dir/out" ] && fail "a stopped run wrote a final screen: $(head -c 300 "$dir/out")"
  done

  # Started with SIGHUP ignored (as nohup does), a hangup must not end the run.
  begin_case "SIGHUP ignored at start (nohup)"
  catch_headless_midway "$dir" "$dir/BIG.TX@" "\$SIG{HUP} = 'IGNORE'" '..\DATA\BIG.TXT/E' ||
    return
  kill -HUP "$HEADLESS_PID"
  kill -CONT "$HEADLESS_PID"
  wait_pid_exit "$HEADLESS_PID" 30
  if [ "$WAIT_RC" != 0 ] || [ "$(file_size "$dir/BIG.TX@")" -ne "$BIG_OUT_SIZE" ]; then
    known_fault N1 "a hangup ignored by the caller still ends the run (exit $WAIT_RC)"
  fi
}

# --- permissions --------------------------------------------------------------

# text_of FILE: the file's text without CRs, even where its mode keeps its owner out
# (this script owns it when it does not run as root).
text_of() {
  local mode
  mode=$(stat -c %a "$1")
  [ -r "$1" ] || chmod u+r "$1"
  tr -d '\r' <"$1"
  chmod "$mode" "$1"
}

case_permissions() {
  local name=permissions
  begin_case "$name: another user"
  require_unprivileged_user || return
  local top=$SCRATCH/perm
  mkdir -p "$top/open" "$top/in" "$top/closed"
  chmod 777 "$top/open"
  chmod 755 "$top" "$top/in"
  printf 'secret\r\n' >"$top/open/P.TXT"
  chmod 000 "$top/open/P.TXT"
  printf 'doc   \r\n' >"$top/in/Q.TXT"
  chmod 644 "$top/in/Q.TXT"
  chmod 555 "$top/closed"

  begin_case "$name: unreadable input, terminal"
  start_pane perm-read 80 25 "$top/open" -- "${AS_USER[@]}" "$BIN" 'P.TXT/E'
  pane_finish 20
  expect_eq "exit code" "$PANE_RC" 1
  expect_eq "message" "$(cat "$STATE.err")" \
    "linesweep: Permission denied: opening P.TXT (Permission denied)"
  [ -e "$top/open/P.TX@" ] && fail "an output was created for an unreadable input"
  expect_terminal_restored "unreadable input"

  begin_case "$name: closed current directory, terminal"
  start_pane perm-closed 80 25 "$top/closed" -- "${AS_USER[@]}" "$BIN" '..\IN\Q.TXT/E'
  pane_finish 20
  expect_eq "exit code" "$PANE_RC" 1
  expect_eq "message" "$(cat "$STATE.err")" \
    "linesweep: Permission denied: creating Q.TX@ (Permission denied)"
  expect_eq "input" "$(od -An -c "$top/in/Q.TXT" | tr -s ' ')" "$(printf 'doc   \r\n' | od -An -c | tr -s ' ')"
  expect_terminal_restored "closed directory"

  # An existing output that its owner cannot read is still a file: the question is
  # asked; keeping it leaves it alone, and overwriting works as its mode allows.
  # mode | answers | exit | message | the output afterwards
  local table=(
    "000|none|0||old"
    "000|yes|1|linesweep: Permission denied: creating X.TX@ (Permission denied)|old"
    "200|none|0||old"
    "200|yes|0||new text"
  )
  local row mode answers code message content
  for row in "${table[@]}"; do
    IFS='|' read -r mode answers code message content <<<"$row"
    begin_case "$name: unreadable output, mode $mode, answers $answers"
    local dir=$top/out-$mode-$answers
    mkdir -p "$dir"
    chmod 777 "$dir"
    printf 'new text   \r\n' >"$dir/X.TXT"
    chmod 644 "$dir/X.TXT"
    printf 'old\r\n' >"$dir/X.TX@"
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir/X.TX@"
    chmod "$mode" "$dir/X.TX@"
    if [ "$answers" = yes ]; then
      (cd "$dir" && yes | "${AS_USER[@]}" "$BIN" 'X.TXT/E' >"$dir/out" 2>"$dir/err")
    else
      (cd "$dir" && "${AS_USER[@]}" "$BIN" 'X.TXT/E' </dev/null >"$dir/out" 2>"$dir/err")
    fi
    expect_eq "exit code" "$?" "$code"
    expect_eq "message" "$(cat "$dir/err")" "$message"
    expect_eq "output bytes" "$(text_of "$dir/X.TX@")" "$content"
    expect_eq "output mode" "$(stat -c %04a "$dir/X.TX@")" "0$mode"
    if [ "$code" = 0 ]; then
      expect_contains "summary" "$dir/out" 'Converted  "X.TXT"  To  "X.TX@"'
    fi
    if [ "$answers" = none ]; then
      expect_contains "kept: nothing written" "$dir/out" 'Lines Of Text Output = 0'
    fi
  done

  begin_case "$name: unreadable output, the question on the terminal"
  local dir=$top/out-000-none
  start_pane perm-ask 80 25 "$dir" -- "${AS_USER[@]}" "$BIN" 'X.TXT/E'
  if pane_wait_text 10 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
    tmx send-keys -t "$PANE" n
  else
    fail "no overwrite question for an unreadable output: $(pane_screen)"
  fi
  pane_finish 20
  expect_eq "exit code" "$PANE_RC" 0
  expect_eq "output bytes" "$(text_of "$dir/X.TX@")" old
  expect_terminal_restored "after the question"
}

# --- no threads to be had ------------------------------------------------------

# The notes on what was not converted as lines (LF read as data, bytes after the end
# mark) are no error message: standard error without them.
without_notes() {
  grep -v -E '^linesweep: [^:]+: [0-9,]+ (LF bytes? inside lines; /U reads them as line ends|bytes? after the end mark \(Ctrl-Z\) (was|were) not converted)$' "$1"
}

# A process limit that leaves no room for the threads that read ahead and write
# behind: the conversion reads and writes in place instead, with the same bytes.

case_no_threads() {
  local name="no threads"
  begin_case "$name: a process limit of one"
  # The limit holds only for a user other than root.
  require_command prlimit && require_unprivileged_user || return
  # The limit counts every process of the user, so nobody's processes in the tests that
  # run beside this one would take the room: as root, run as a user id of this case's own.
  local own_id=$((61000 + $$ % 1000))
  [ "${#AS_USER[@]}" -gt 0 ] && AS_USER=(setpriv --reuid="$own_id" --regid="$own_id" --clear-groups)
  local dir=$SCRATCH/nothreads
  mkdir -p "$dir"
  chmod 777 "$dir"
  make_big "$dir/T.TXT" 4
  chmod 644 "$dir/T.TXT"
  # (A sanitizer build's leak check needs a thread of its own to run at exit.)
  (cd "$dir" && "${AS_USER[@]}" env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    prlimit --nproc=1 "$BIN" 'T.TXT/E' </dev/null >"$dir/out" 2>"$dir/err")
  expect_eq "exit code" "$?" 0
  expect_eq "message" "$(without_notes "$dir/err")" ""
  local i
  for ((i = 0; i < 4; i++)); do cat "$BLOCK_OUT"; done >"$dir/expected"
  cmp -s "$dir/T.TX@" "$dir/expected" || fail "the output differs from four converted blocks"
  expect_contains "summary" "$dir/out" 'Converted  "T.TXT"  To  "T.TX@"'
}

# --- hostile names ------------------------------------------------------------

# Names with escape sequences and control bytes never fit 8.3, so no search finds
# them; a name with a high byte does, and shows as its code page 437 glyph (0x82 é).
case_hostile_names() {
  local dir=$SCRATCH/names
  mkdir -p "$dir"
  local hostile=($'A\e]2;PWN\a.TXT' $'B\e[2J.TXT' $'C\rD.TXT' $'E\nF.TXT')
  local name
  for name in "${hostile[@]}"; do printf 'hostile\r\n' >"$dir/$name"; done
  # 8.3 names with high bytes: 0x82 is é, 0x9b (a C1 CSI to some terminals) is ¢.
  printf 'caf\x82  \r\n' >"$dir/"$'CAF\x82.TXT'
  printf 'csi\x9b  \r\n' >"$dir/"$'G\x9b31m.TXT'

  begin_case "hostile names: headless"
  (cd "$dir" && "$BIN" '*.TXT' </dev/null >"$SCRATCH/names.out" 2>"$SCRATCH/names.err")
  expect_eq "exit code" "$?" 0
  expect_eq "outputs made" "$(cd "$dir" && find . -name '*@' | LC_ALL=C sort | od -An -c | tr -s ' ')" \
    "$(printf './CAF\x82.TX@\n./G\x9b31m.TX@\n' | od -An -c | tr -s ' ')"
  expect_eq "converted" "$(od -An -tx1 "$dir/"$'CAF\x82.TX@' | tr -d ' \n')" 636166820d0a
  expect_contains "high byte as its glyph" "$SCRATCH/names.out" 'Converted  "*.TXT"  To  "G¢31m.TX@"'
  expect_no_control_bytes "final screen" "$SCRATCH/names.out"

  begin_case "hostile names: terminal"
  printf 'old\r\n' >"$dir/"$'CAF\x82.TX@'
  rm -f "$dir/"$'G\x9b31m.TX@'
  start_pane names 80 25 "$dir" -- "$BIN" '*.TXT'
  local title
  title=$(tmx display-message -p -t "$PANE" '#{pane_title}')
  if pane_wait_text 10 'OVERWRITE? (Y/N):'; then
    pane_screen >"$SCRATCH/names.screen"
    expect_contains "reading" "$SCRATCH/names.screen" 'READING: "CAFé.TXT"'
    expect_contains "creating" "$SCRATCH/names.screen" 'CREATING: "CAFé.TX@"'
    tmx send-keys -t "$PANE" y
  else
    fail "never saw the overwrite question: $(pane_screen)"
  fi
  pane_finish 20
  expect_eq "exit code" "$PANE_RC" 0
  pane_screen >"$SCRATCH/names.screen"
  expect_contains "summary" "$SCRATCH/names.screen" 'Converted  "*.TXT"  To  "G¢31m.TX@"'
  grep -q PWN "$SCRATCH/names.screen" && fail "a hostile name reached the screen"
  expect_eq "pane title" "$(tmx display-message -p -t "$PANE" '#{pane_title}')" "$title"
  expect_terminal_restored "hostile names"

  # The command line itself may hold control bytes. Any of them is a blank there, so
  # the first one drops what stands before it; the later ones are shown as glyphs
  # (ESC ←, 7 •, CR ♪) and never act on the terminal.
  begin_case "hostile command line: terminal"
  start_pane names-escapes 80 25 "$dir" -- "$BIN" $'\e[2J\e]2;PWN\a\r.txt'
  title=$(tmx display-message -p -t "$PANE" '#{pane_title}')
  if pane_wait_text 10 'UNABLE TO LOCATE'; then
    pane_screen >"$SCRATCH/names.screen"
    expect_contains "name as glyphs" "$SCRATCH/names.screen" 'UNABLE TO LOCATE "[2J←]2;PWN•♪.TXT" INPUT FILE:'
    tmx send-keys -t "$PANE" Enter
  else
    fail "never saw the UNABLE TO LOCATE popup: $(pane_screen)"
  fi
  pane_finish 20
  expect_eq "exit code" "$PANE_RC" 2
  expect_eq "pane title" "$(tmx display-message -p -t "$PANE" '#{pane_title}')" "$title"
  expect_terminal_restored "hostile command line"
}

# --- binary and overlong input ------------------------------------------------

# run_against_model WHAT DIR NAME SWITCHES: converts DIR/NAME headless and compares the
# exit code, the message and the output with the model; the input stays as it was.
run_against_model() {
  local what=$1 dir=$2 name=$3 switches=$4 base=${3%.*} ext=${3##*.}
  local out="$dir/$base.${ext:0:2}@" model=$dir/model.out strip=() sum
  case $switches in */E*) strip+=(--strip) ;; esac
  case $switches in */H*) strip+=(--high) ;; esac
  sum=$(checksum "$dir/$name")
  rm -f "$out"
  "${REFERENCE[@]}" "${strip[@]}" "$dir/$name" "$model"
  local model_rc=$?
  (cd "$dir" && "$BIN" "$name$switches" </dev/null >"$dir/stdout" 2>"$dir/stderr")
  local rc=$?
  if [ "$model_rc" -eq 0 ]; then
    expect_eq "$what: exit code" "$rc" 0
    expect_eq "$what: message" "$(without_notes "$dir/stderr")" ""
  else
    expect_eq "$what: exit code" "$rc" 1
    # The failure and the file, then what the user may do about it in brackets.
    local message
    message=$(cat "$dir/stderr")
    expect_eq "$what: message" "${message%% (*}" "linesweep: Illegal function call: reading $name"
    expect_contains "$what: hint" "$dir/stderr" '32,767 bytes'

    [ -s "$dir/stdout" ] && fail "$what: a failed run wrote a final screen"
    expect_no_output "$what" "$out"
  fi
  [ "$model_rc" -ne 0 ] || expect_same_file "$what: output" "$out" "$model"
  expect_eq "$what: input checksum" "$(checksum "$dir/$name")" "$sum"
}

case_binary_input() {
  local dir=$SCRATCH/binary
  mkdir -p "$dir"
  cp "$(command -v ls)" "$dir/LS.BIN"
  seeded_bytes 4000000 linesweep-faults >"$dir/RANDOM.BIN"
  # Without byte 26 the whole file is read, not just its first few hundred bytes.
  seeded_bytes 4000000 linesweep-faults-2 | tr -d '\032' >"$dir/NOSUB.BIN"
  local name switches
  for name in LS.BIN RANDOM.BIN NOSUB.BIN; do
    for switches in "" /E /E/H; do
      begin_case "binary input: $name$switches"
      run_against_model "$name$switches" "$dir" "$name" "$switches"
    done
  done

  # Only NULs: nothing is kept of them, but the data is not empty, so one empty line.
  begin_case "100 MB of NUL bytes"
  head -c 100000000 /dev/zero >"$dir/NULS.DAT"
  (cd "$dir" && "$BIN" 'NULS.DAT/E' </dev/null >"$dir/stdout" 2>"$dir/stderr")
  expect_eq "exit code" "$?" 0
  expect_eq "output" "$(od -An -tx1 "$dir/NULS.DA@" | tr -d ' \n')" 0d0a
  expect_contains "counts" "$dir/stdout" 'Lines Of Text Input = 1     Lines Of Text Output = 1'
  rm -f "$dir/NULS.DAT" "$dir/NULS.DA@"

  # Lines at the 32,767-byte limit, as read and as grown by the byte-138 mend (with /H
  # each 138 becomes CR LF). A line past it ends the run and no output is made.
  # Without /H a 138 is text and the line does not grow.
  # name | switches | the second line, as a perl expression
  local table=(
    "LIMIT.TXT||'a' x 32767"
    "OVER.TXT||'a' x 32768"
    "SPACES.TXT||'a' x 32767 . '   '"
    "NUL.TXT||'a' x 16000 . chr(0) . 'a' x 16767"
    "MEND.TXT|/H|'a' x 32765 . chr(138)"
    "MENDOVER.TXT|/H|'a' x 32766 . chr(138)"
    "MENDTWO.TXT|/H|chr(138) . 'a' x 32764 . chr(138)"
    "MENDALL.TXT|/H|chr(138) x 16383"
    "MENDALL2.TXT|/H|chr(138) x 16384"
    "KEPT.TXT||'a' x 32766 . chr(138)"
  )
  local row expr switches
  for row in "${table[@]}"; do
    IFS='|' read -r name switches expr <<<"$row"
    begin_case "long line: $name$switches ($expr)"
    perl -e "binmode STDOUT; print 'first  ', \"\\r\\n\", $expr, \"\\r\\n\", 'last', \"\\r\\n\"" \
      >"$dir/$name"
    run_against_model "$name$switches" "$dir" "$name" "$switches"
  done
}

# A file that is cut short or grows while it is read: no crash, no hang, and an output
# that some state of the file explains.
case_changing_input() {
  big_input
  local dir=$SCRATCH/changing
  mkdir -p "$dir"
  local change
  for change in truncated grown; do
    begin_case "input $change while it is read"
    cp "$BIG" "$dir/CHANGE.TXT"
    catch_headless_midway "$dir" "$dir/CHANGE.TX@" '1' 'CHANGE.TXT/E' || continue
    local out=$dir/CHANGE.TX@
    if [ "$change" = truncated ]; then
      truncate -s 1000003 "$dir/CHANGE.TXT"  # in the middle of a line
    else
      awk 'BEGIN { for (i = 1; i <= 5000; i++) printf "appended %d   \r\n", i }' >"$dir/tail.txt"
      cat "$dir/tail.txt" >>"$dir/CHANGE.TXT"
    fi
    kill -CONT "$HEADLESS_PID"
    if ! wait_pid_exit "$HEADLESS_PID" 60; then
      fail "the run hung"
      continue
    fi
    if [ "$WAIT_RC" -ne 0 ]; then
      if [ "$WAIT_RC" -ne 1 ] || [ ! -s "$dir/err" ]; then
        fail "exit status $WAIT_RC without a message: $(head -c 300 "$dir/err")"
      fi
    fi
    local size
    size=$(file_size "$out")
    echo "   exit status $WAIT_RC, $size bytes written"
    expect_ends_with_line_end "output" "$out"
    if [ "$change" = truncated ]; then
      # Lines of the file as it was, then perhaps one cut short by the truncation.
      cmp -s -n $((size - 2)) "$out" <(repeat_file "$BLOCK_OUT" | head -c $((size - 2))) ||
        fail "the output is not the start of the file's conversion"
    else
      "${REFERENCE[@]}" --strip "$dir/tail.txt" "$dir/tail.model"
      if [ "$size" -ne "$BIG_OUT_SIZE" ]; then
        cmp -s "$out" <(repeat_file "$BLOCK_OUT" | head -c "$BIG_OUT_SIZE"; cat "$dir/tail.model") ||
          fail "the output is neither the file's conversion before nor after it grew"
      else
        expect_prefix_of_repeated "output" "$out" "$BLOCK_OUT"
      fi
    fi
    rm -f "$dir/CHANGE.TXT" "$out"
  done
}

# --- terminals ----------------------------------------------------------------

case_resize_storm() {
  begin_case "resize storm"
  big_input
  local dir=$SCRATCH/storm
  mkdir -p "$dir"
  ln -sf "$BIG" "$dir/A.TXT"
  printf 'zeta   \r\n' >"$dir/Z.TXT"
  printf 'old\r\n' >"$dir/Z.TX@"
  # The question's screen for Z.TXT drawn once at 80 x 25, to compare with.
  mkdir -p "$dir/ref"
  cp "$dir/Z.TXT" "$dir/Z.TX@" "$dir/ref/"
  start_pane storm-ref 80 25 "$dir/ref" -- "$BIN" 'Z.TXT/E'
  pane_wait_text 10 'OVERWRITE? (Y/N):' || fail "no question in the reference run"
  sleep 0.3
  pane_screen >"$SCRATCH/storm.ref"
  tmx send-keys -t "$PANE" n
  start_pane storm 80 25 "$dir" -- "$BIN" '*.TXT/E'
  wait_for_file "$STATE.pid" 10
  local spins=0
  until [ -s "$dir/A.TX@" ] || [ "$spins" -gt 5000000 ]; do spins=$((spins + 1)); done
  # Resizes as fast as tmux takes them, through the conversion and into the question.
  (
    sizes=("100 30" "79 24" "40 10" "120 40" "80 25" "81 26" "20 5")
    for ((i = 0; i < ${STORM_RESIZES:-210}; i++)); do
      read -r w h <<<"${sizes[i % ${#sizes[@]}]}"
      tmx resize-window -t storm -x "$w" -y "$h" 2>/dev/null
    done
  ) &
  local storm=$!
  BACKGROUND+=("$storm")
  local during
  during=$(file_size "$dir/A.TX@")
  wait "$storm"
  local after
  after=$(file_size "$dir/A.TX@")
  echo "   the storm began with $during bytes written and ended with $after"
  [ "$during" -lt "$BIG_OUT_SIZE" ] ||
    echo "   note: the conversion had ended before the storm began"
  tmx resize-window -t storm -x 80 -y 25
  # The last resize is seen at the next poll for a key, a few tens of ms later; the
  # screen must then be whole: the same as the question's screen drawn afresh.
  if pane_wait_text 20 'OVERWRITE? (Y/N):'; then
    local tries=100
    until pane_screen | cmp -s - "$SCRATCH/storm.ref" || [ "$tries" -eq 0 ]; do
      sleep 0.05
      tries=$((tries - 1))
    done
    pane_screen >"$SCRATCH/storm.screen"
    if ! cmp -s "$SCRATCH/storm.screen" "$SCRATCH/storm.ref"; then
      known_fault T2 "after the storm the screen stays wrong for 5 s while the question waits: $(diff "$SCRATCH/storm.ref" "$SCRATCH/storm.screen" | head -30)"
    fi
    tmx send-keys -t "$PANE" y
  else
    fail "never saw the overwrite question after the storm: $(pane_screen)"
  fi
  pane_finish 30
  expect_eq "exit code" "$PANE_RC" 0
  pane_screen >"$SCRATCH/storm.screen"
  expect_contains "summary" "$SCRATCH/storm.screen" 'Converted  "*.TXT"  To  "Z.TX@"'
  expect_contains "summary box" "$SCRATCH/storm.screen" '╚═══'
  expect_eq "A.TX@ size" "$(file_size "$dir/A.TX@")" "$BIG_OUT_SIZE"
  expect_prefix_of_repeated "A.TX@" "$dir/A.TX@" "$BLOCK_OUT"
  expect_eq "Z.TX@" "$(od -An -c "$dir/Z.TX@" | tr -s ' ')" "$(printf 'zeta\r\n' | od -An -c | tr -s ' ')"
  expect_terminal_restored "after the storm"
  rm -f "$dir/A.TX@"
}

# end_interactive: ESC past the introduction and out of the file entry.
end_interactive() {
  local i
  for i in 1 2 3 4 5; do
    [ -s "$STATE.rc" ] && return
    tmx send-keys -t "$PANE" Escape
    sleep 0.3
  done
}

case_small_terminal() {
  begin_case "79 x 24 terminal"
  local dir=$SCRATCH/small
  mkdir -p "$dir"
  start_pane small-ref 80 25 "$dir" -- "$BIN"
  local reference_state=$STATE
  pane_wait_text 10 'LINE-SWEEP' || fail "the introduction never showed at 80 x 25"
  sleep 0.3
  tmx capture-pane -p -t small-ref >"$SCRATCH/small.ref"
  tmx capture-pane -p -e -t small-ref >"$SCRATCH/small.ref-e"

  start_pane small 79 24 "$dir" -- "$BIN"
  if pane_wait_text 10 '80 x 24'; then
    pane_screen >"$SCRATCH/small.screen"
    grep -qi enlarge "$SCRATCH/small.screen" || fail "no request to enlarge: $(cat "$SCRATCH/small.screen")"
  else
    fail "no request naming 80 x 24: $(pane_screen)"
  fi
  tmx resize-window -t small -x 80 -y 25
  local tries=100
  while [ "$tries" -gt 0 ]; do
    pane_screen | cmp -s - "$SCRATCH/small.ref" && break
    sleep 0.05
    tries=$((tries - 1))
  done
  pane_screen >"$SCRATCH/small.screen"
  expect_same_file "the screen after enlarging" "$SCRATCH/small.screen" "$SCRATCH/small.ref"
  tmx capture-pane -p -e -t small >"$SCRATCH/small.screen-e"
  expect_same_file "the screen's colours after enlarging" "$SCRATCH/small.screen-e" "$SCRATCH/small.ref-e"
  end_interactive
  pane_finish 10
  expect_eq "exit code" "$PANE_RC" 0
  expect_terminal_restored "after enlarging"
  PANE=small-ref STATE=$reference_state end_interactive
}

# Ctrl-C while the enlarge request shows ends the run at any moment, a conversion
# included: at 60 x 20 the request shows from the start, and the 256 MiB conversion is
# held back (strace slows every write by 20 ms) so that the key surely comes while it
# runs. No output is made or left, the terminal is restored, the status is 130.
case_interrupt_at_request() {
  begin_case "Ctrl-C at the enlarge request during a conversion"
  big_input
  local dir=$SCRATCH/interrupt copy
  mkdir -p "$dir"
  rm -f "$dir/NEW.TX@"
  ln -sf "$BIG" "$dir/NEW.TXT"
  start_pane interrupt 60 20 "$dir" ASAN_OPTIONS=detect_leaks=0 -- \
    strace -f -qq -o /dev/null -e trace=write -e inject=write:delay_enter=20000 "$BIN" 'NEW.TXT/E'
  pane_wait_text 20 'Enlarge to 80 x 24; Ctrl-C quits' || fail "no enlarge request: $(pane_screen)"
  wait_for_file "$STATE.pid" 10
  local tries=500
  until copy=$(aside_of "$dir/NEW.TX@" "$(cat "$STATE.pid")") && [ -s "$copy" ] ||
    [ "$tries" -eq 0 ]; do
    sleep 0.02
    tries=$((tries - 1))
  done
  [ "$tries" -gt 0 ] || fail "the conversion never began writing: $(pane_screen)"
  tmx send-keys -t "$PANE" C-c
  pane_finish 60
  expect_eq "exit status" "$PANE_RC" 130
  [ -e "$dir/NEW.TX@" ] && fail "the output was made: $(file_size "$dir/NEW.TX@") bytes"
  expect_no_aside "after Ctrl-C" "$dir"
  expect_terminal_restored "after Ctrl-C at the request"
}

# TERM=dumb, TERM unset, or an unknown type: a one-line notice and the headless path
# (the final screen as plain text), never escape codes.
case_term_types() {
  local kind
  for kind in dumb unset unknown; do
    begin_case "TERM $kind"
    local dir=$SCRATCH/term-$kind
    mkdir -p "$dir"
    printf 'dumb   \r\n' >"$dir/D.TXT"
    case $kind in
      dumb) start_pane "term-$kind" 80 25 "$dir" TERM=dumb -- "$BIN" 'D.TXT/E' ;;
      unset) start_pane "term-$kind" 80 25 "$dir" -- env -u TERM "$BIN" 'D.TXT/E' ;;
      unknown) start_pane "term-$kind" 80 25 "$dir" TERM=no-such-terminal-here -- "$BIN" 'D.TXT/E' ;;
    esac
    pane_finish 20
    expect_eq "exit code" "$PANE_RC" 0
    expect_contains "notice" "$STATE.err" 'linesweep: cannot use the terminal ('
    expect_eq "notice lines" "$(wc -l <"$STATE.err")" 1
    expect_eq "output" "$(od -An -c "$dir/D.TX@" | tr -s ' ')" "$(printf 'dumb\r\n' | od -An -c | tr -s ' ')"
    pane_screen >"$SCRATCH/term.screen"
    expect_contains "final screen" "$SCRATCH/term.screen" 'Converted  "D.TXT"  To  "D.TX@"'
    tmx capture-pane -p -e -t "$PANE" >"$SCRATCH/term.screen-e"
    grep -q $'\e' "$SCRATCH/term.screen-e" && fail "escape codes reached the terminal"
    expect_terminal_restored "TERM $kind"
  done
}

# A locale that is not UTF-8: the frames in the terminal's line-drawing set (shown by
# tmux as the charset switch, SO, before the ACS letters), and no UTF-8 bytes.
case_c_locale() {
  begin_case "C locale"
  local dir=$SCRATCH/clocale
  mkdir -p "$dir"
  start_pane clocale 80 25 "$dir" LANG=C LC_ALL=C -- "$BIN"
  if pane_wait_text 10 'LINE-SWEEP'; then
    sleep 0.3
    tmx capture-pane -p -e -t "$PANE" >"$SCRATCH/clocale.screen-e"
    pane_screen >"$SCRATCH/clocale.screen"
    grep -q $'\x0elqqqqqqqqqq' "$SCRATCH/clocale.screen-e" ||
      fail "no line-drawing frame: $(head -3 "$SCRATCH/clocale.screen-e" | od -An -c | head -5)"
    LC_ALL=C grep -q -P '[\x80-\xff]' "$SCRATCH/clocale.screen" &&
      fail "UTF-8 bytes sent to a terminal that is not UTF-8: $(LC_ALL=C grep -a -P '[\x80-\xff]' "$SCRATCH/clocale.screen" | head -2)"
  else
    fail "the introduction never showed: $(pane_screen)"
  fi
  end_interactive
  pane_finish 10
  expect_eq "exit code" "$PANE_RC" 0
  # The summary left on the terminal after the end follows the same rule.
  pane_screen >"$SCRATCH/clocale.screen"
  tmx capture-pane -p -e -t "$PANE" >"$SCRATCH/clocale.screen-e"
  expect_contains "summary" "$SCRATCH/clocale.screen" 'NO FILE'
  if LC_ALL=C grep -q -P '[\x80-\xff]' "$SCRATCH/clocale.screen"; then
    fail "the summary left on the terminal is in UTF-8 under LANG=C: $(LC_ALL=C grep -a -m1 -P '[\x80-\xff]' "$SCRATCH/clocale.screen")"
  elif ! grep -q $'\x0elqqqqqqqqqq' "$SCRATCH/clocale.screen-e"; then
    if grep -q '^+-----------' "$SCRATCH/clocale.screen"; then
      known_fault T1 "the summary left on the terminal is framed in ASCII (+ - |), not line drawing"
    else
      fail "the summary frame is drawn with neither line drawing nor ASCII: $(head -3 "$SCRATCH/clocale.screen")"
    fi
  fi
  expect_terminal_restored "C locale"
}

run_chosen_cases
case_full_disk
case_signal_terminal TERM 15
case_signal_terminal HUP 1
case_signal_terminal INT 2
case_signal_terminal USR1 10
case_signal_headless
case_permissions
case_no_threads
case_hostile_names
case_binary_input
case_changing_input
case_resize_storm
case_small_terminal
case_interrupt_at_request
case_term_types
case_c_locale
exit 0
