# shellcheck shell=bash
# The fault scripts' own helpers, over the shared test library: a program caught in
# the middle of its work, seeded data, checks of what a failed run leaves, and panes run through
# pane_run.sh with the terminal's settings recorded around the program.
# Usage: BIN=$1; HERE=$(dirname "$0"); . "$HERE/faults_lib.sh"

# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${BIN:-}" || exit 1
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$SCRATCH/panes"

# repeat_file FILE: FILE's bytes over and over, until the reader stops.
repeat_file() { while cat "$1"; do :; done 2>/dev/null; }

# expect_prefix_of_repeated WHAT FILE BLOCK: FILE is the start of BLOCK repeated.
expect_prefix_of_repeated() {
  local size
  size=$(file_size "$2")
  cmp -s -n "$size" "$2" <(repeat_file "$3" | head -c "$size") ||
    fail "$1: $2 is not the start of the expected output"
}

# expect_ends_with_line_end WHAT FILE: the last line written is whole.
expect_ends_with_line_end() {
  [ "$(tail -c 2 "$2" | od -An -tx1 | tr -d ' \n')" = 0d0a ] ||
    fail "$1: $2 does not end with CR LF: $(tail -c 20 "$2" | od -An -c | tr -s ' ')"
}

# expect_no_control_bytes WHAT FILE: nothing but text and LF (no ESC or other control byte).
expect_no_control_bytes() {
  if LC_ALL=C grep -q -P '[\x00-\x09\x0b-\x1f\x7f]' "$2"; then
    fail "$1: control bytes in $2: $(LC_ALL=C grep -a -o -P '.{0,10}[\x00-\x09\x0b-\x1f\x7f].{0,10}' "$2" | head -3 | od -An -c | tr -s ' ')"
  fi
}

# --- seeded data ---

# seeded_bytes COUNT SEED: the same COUNT pseudo-random bytes on every run.
seeded_bytes() {
  if command -v openssl >/dev/null 2>&1; then
    openssl enc -aes-256-ctr -pass "pass:$2" -nosalt -pbkdf2 </dev/zero 2>/dev/null | head -c "$1"
  else
    perl -e 'srand($ARGV[1]); my $n = $ARGV[0];
             while ($n > 0) { my $k = $n < 65536 ? $n : 65536; $n -= $k;
               print pack("C*", map { int(rand(256)) } 1 .. $k) }' "$1" "$2"
  fi
}

# --- the running program ---

# A program started in the background can be caught in the middle of its work:
# wait_midway PID OUTPUT TOTAL waits until the output has bytes (it is written aside,
# in a file of OUTPUT's directory without a name or under a hidden one, until it is
# complete), then stops PID with SIGSTOP. Returns 0 when PID is stopped with OUTPUT between 1 and TOTAL-1 bytes,
# 1 when the program got to the end first (or never wrote), leaving it running.
# MIDWAY_SIZE holds OUTPUT's size at the stop.
wait_midway() {
  local pid=$1 out spins=0 total=$3
  MIDWAY_SIZE=0
  until out=$(aside_of "$2" "$pid") && [ -s "$out" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    spins=$((spins + 1))
    [ "$spins" -gt 2000000 ] && return 1
  done
  kill -STOP "$pid" 2>/dev/null || return 1
  MIDWAY_SIZE=$(stat -L -c %s "$out" 2>/dev/null || echo 0)
  if [ "$MIDWAY_SIZE" -ge "$total" ]; then
    kill -CONT "$pid" 2>/dev/null
    return 1
  fi
  return 0
}

# expect_no_aside WHAT DIR: no copy in progress was left behind.
expect_no_aside() {
  local left
  left=$(find "$2" -maxdepth 1 -name '.linesweep-*' | head -3)
  [ -z "$left" ] || fail "$1: a copy aside was left: $left"
}

# expect_no_output WHAT OUTPUT: a run that failed or was stopped left nothing, neither
# under the output's name nor hidden beside it.
expect_no_output() {
  [ -e "$2" ] || [ -L "$2" ] && fail "$1: a partial output of $(file_size "$2") bytes is at $2"
  expect_no_aside "$1" "$(dirname "$2")"
}

# aside_of OUTPUT [PID]: the file that OUTPUT is written to while the run lasts: the
# hidden file beside it, or a new output's copy without a name, open in PID (or in a
# process PID started, as strace starts the program) and shown by /proc as
# "FOLDER/#INODE (deleted)".
aside_of() {
  local dir=${1%/*} found folder kids=() kid
  [ "$dir" = "$1" ] && dir=.
  for found in "$dir"/.linesweep-*; do
    [ -e "$found" ] && { echo "$found"; return 0; }
  done
  [ -n "${2:-}" ] || return 1
  # Quick enough to be asked again and again while a conversion runs: one program.
  folder=$(cd "$dir" && pwd -P) || return 1
  read -r -a kids </proc/"$2"/task/"$2"/children 2>/dev/null
  local fds=(/proc/"$2"/fd)
  for kid in "${kids[@]}"; do fds+=(/proc/"$kid"/fd); done
  found=$(find "${fds[@]}" -lname "$folder/#*" -print -quit 2>/dev/null)
  [ -n "$found" ] && { echo "$found"; return 0; }
  return 1
}

# --- programs in tmux panes ---

# A clean environment for the program in a pane; TERM and the locale are set per case.
# Sanitizer builds learn of the one leak that is not the program's own.
export LSAN_OPTIONS=suppressions=$HERE/lsan.supp:print_suppressions=0
PANE_ENV=(env -i PATH=/usr/bin:/bin HOME=/ TERM=screen-256color LC_ALL=C.UTF-8
          "LSAN_OPTIONS=$LSAN_OPTIONS")

# start_pane NAME COLUMNS ROWS DIR ENV-ASSIGNMENTS... -- ARGS...: runs the program
# with ARGS in its own session through pane_run.sh, which leaves, next to the case's
# state prefix $SCRATCH/NAME: .pid, .rc, .err, .stty-before, .stty-after.
start_pane() {
  local name=$1 cols=$2 rows=$3 dir=$4
  shift 4
  local envs=()
  while [ "$#" -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  PANE=$name
  STATE=$SCRATCH/panes/$name
  rm -f "$STATE".*
  tmx new-session -d -s "$name" -x "$cols" -y "$rows" -c "$dir" \
    "${PANE_ENV[@]}" "${envs[@]}" bash "$HERE/pane_run.sh" "$STATE" "$@"
}

# pane_finish SECONDS: waits for the program in the pane to end; PANE_RC is its
# status, or "hung" (the program is then killed).
pane_finish() {
  if wait_for_file "$STATE.rc" "$1"; then
    PANE_RC=$(cat "$STATE.rc")
  else
    PANE_RC=hung
    [ -s "$STATE.pid" ] && kill -KILL "$(cat "$STATE.pid")" 2>/dev/null
  fi
}

# expect_terminal_restored WHAT: same stty settings as before the program (its size
# aside, which a case may change), the normal screen and a visible cursor.
expect_terminal_restored() {
  local size='s/rows [0-9]*; columns [0-9]*;//'
  if ! cmp -s <(sed "$size" "$STATE.stty-before") <(sed "$size" "$STATE.stty-after"); then
    fail "$1: stty -a differs: $(diff "$STATE.stty-before" "$STATE.stty-after" | tr '\n' ' ')"
  fi
  expect_eq "$1: alternate screen" "$(tmx display-message -p -t "$PANE" '#{alternate_on}')" 0
  expect_eq "$1: cursor visible" "$(tmx display-message -p -t "$PANE" '#{cursor_flag}')" 1
}

# FAULTS_ONLY="resize_storm c_locale" runs just those cases (names without "case_") and
# ends the script; without it this returns and the script goes on to run every case.
run_chosen_cases() {
  [ -n "${FAULTS_ONLY:-}" ] || return 0
  local only
  for only in $FAULTS_ONLY; do
    if declare -F "case_$only" >/dev/null; then "case_$only"; else fail "no case named $only"; fi
  done
  exit 0
}
