# shellcheck shell=bash
# Shared by run_faults.sh: the scratch directory, checks that record failures instead
# of stopping, cases that are skipped or known to fail, a private tmux server, and
# everything torn down at exit.
# Usage: BIN=$1; HERE=$(dirname "$0"); . "$HERE/faults_lib.sh"

set -u
export LC_ALL=C.UTF-8
if [ ! -x "${BIN:-}" ]; then
  echo "SKIP: no linesweep binary at '${BIN:-}'"
  exit 77
fi
BIN=$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")
HERE=$(cd "$HERE" && pwd)
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/linesweep-faults.XXXXXX") || exit 1
mkdir -p "$SCRATCH/panes"
chmod 755 "$SCRATCH"
FAILURES=0
KNOWN=()      # known faults of the program that still show
SKIPPED=()    # cases that could not run here
RAN=0         # cases that ran
MOUNTS=()
BACKGROUND=() # pids of our own helper loops
SOCKET=faults-$$
CASE=""

faults_finish() {
  local code=$?
  local pid dir
  for pid in "${BACKGROUND[@]}"; do kill "$pid" 2>/dev/null; done
  tmux -L "$SOCKET" -f /dev/null kill-server >/dev/null 2>&1
  for dir in "${MOUNTS[@]}"; do umount "$dir" 2>/dev/null || umount -l "$dir" 2>/dev/null; done
  chmod -R u+rwx "$SCRATCH" 2>/dev/null
  rm -rf "$SCRATCH"
  [ "$code" -ne 0 ] && [ "$code" -ne 1 ] && exit "$code"
  echo
  echo "cases run: $RAN"
  for line in "${SKIPPED[@]}"; do echo "skipped: $line"; done
  for line in "${KNOWN[@]}"; do echo "KNOWN FAULT: $line"; done
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  if [ "$RAN" -eq 0 ]; then
    echo "nothing could run here"
    exit 77
  fi
  exit 0
}
trap faults_finish EXIT
trap 'exit 2' HUP INT TERM

# begin_case NAME: starts a case; the name prefixes its failures.
begin_case() {
  CASE=$1
  RAN=$((RAN + 1))
  echo "-- $CASE"
}

# skip_case NAME REASON: a case that cannot run here.
skip_case() {
  SKIPPED+=("$1: $2")
  echo "-- $1: SKIP ($2)"
}

fail() {
  echo "FAIL [$CASE]: $*"
  FAILURES=$((FAILURES + 1))
}

# A check that fails because of a fault the program is known to have. It counts as a
# failure unless FAULTS_KNOWN=warn, so that nothing is reported green by accident.
# known_fault ID TEXT
known_fault() {
  KNOWN+=("$1 [$CASE]: $2")
  if [ "${FAULTS_KNOWN:-fail}" = warn ]; then
    echo "KNOWN FAULT $1 [$CASE]: $2"
  else
    fail "known fault $1: $2"
  fi
}

# expect_eq WHAT ACTUAL EXPECTED
expect_eq() {
  [ "$2" == "$3" ] || fail "$1: expected [$3], got [$2]"
}

# expect_grep WHAT FILE FIXED-TEXT
expect_grep() {
  grep -qF -- "$3" "$2" || fail "$1: no [$3] in: $(head -c 1500 "$2")"
}

# expect_same_file WHAT ACTUAL EXPECTED
expect_same_file() {
  cmp -s "$2" "$3" ||
    fail "$1: $2 ($(stat -c %s "$2" 2>/dev/null || echo missing) bytes) differs from $3 ($(stat -c %s "$3") bytes): $(cmp "$2" "$3" 2>&1 | head -1)"
}

file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
checksum() { sha256sum <"$1" | cut -d' ' -f1; }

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

# no_stray_bytes WHAT FILE: nothing but text and LF (no ESC or other control byte).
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
# under a hidden name in OUTPUT's directory, until it is complete), then stops PID with
# SIGSTOP. Returns 0 when PID is stopped with OUTPUT between 1 and TOTAL-1 bytes,
# 1 when the program got to the end first (or never wrote), leaving it running.
# MIDWAY_SIZE holds OUTPUT's size at the stop.
wait_midway() {
  local pid=$1 out spins=0 total=$3
  MIDWAY_SIZE=0
  until out=$(aside_of "$2") && [ -s "$out" ]; do
    kill -0 "$pid" 2>/dev/null || return 1
    spins=$((spins + 1))
    [ "$spins" -gt 2000000 ] && return 1
  done
  kill -STOP "$pid" 2>/dev/null || return 1
  MIDWAY_SIZE=$(file_size "$out")
  if [ "$MIDWAY_SIZE" -ge "$total" ]; then
    kill -CONT "$pid" 2>/dev/null
    return 1
  fi
  return 0
}

# aside_of OUTPUT: the hidden file that OUTPUT is written to while the run lasts.
aside_of() {
  local found
  for found in "$(dirname "$1")"/.linesweep-*; do
    [ -e "$found" ] && { echo "$found"; return 0; }
  done
  return 1
}

# wait_for_file FILE SECONDS: waits until FILE exists and is not empty.
wait_for_file() {
  local tries=$(($2 * 50))
  while [ ! -s "$1" ] && [ "$tries" -gt 0 ]; do
    sleep 0.02
    tries=$((tries - 1))
  done
  [ -s "$1" ]
}

# wait_pid_exit PID SECONDS: waits for a child of this shell; sets WAIT_RC.
# Fails (and kills the program, which must not hang) when it takes longer.
wait_pid_exit() {
  local pid=$1 tries=$(($2 * 50))
  while kill -0 "$pid" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.02
    tries=$((tries - 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -CONT "$pid" 2>/dev/null
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    WAIT_RC=hung
    return 1
  fi
  wait "$pid"
  WAIT_RC=$?
  return 0
}

# --- a private tmux server ---

HAVE_TMUX=0
tmx() { tmux -L "$SOCKET" -f /dev/null "$@"; }
start_tmux() {
  command -v tmux >/dev/null 2>&1 || return 1
  # A first session holds the server with the status line off, so every pane started
  # after it has all its rows.
  tmx new-session -d -s keeper -x 80 -y 25 "exec sleep 3600" \; set-option -g status off \
    >/dev/null 2>&1 || return 1
  HAVE_TMUX=1
}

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

pane_screen() { tmx capture-pane -p -t "$PANE"; }

# pane_wait_text SECONDS FIXED-TEXT: polls the pane until the text shows.
pane_wait_text() {
  local tries=$(($1 * 25))
  while [ "$tries" -gt 0 ]; do
    pane_screen | grep -qF -- "$2" && return 0
    sleep 0.04
    tries=$((tries - 1))
  done
  return 1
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

# --- root-only helpers ---

# mount_tmpfs DIR SIZE: a small tmpfs at DIR, unmounted at exit. Fails without root.
mount_tmpfs() {
  [ "$(id -u)" -eq 0 ] || return 1
  mkdir -p "$1"
  mount -t tmpfs -o "size=$2,mode=0777" tmpfs "$1" 2>/dev/null || return 1
  MOUNTS+=("$1")
}

# Permission checks mean nothing to root, so root runs the program as nobody.
# Sets AS_USER (a command prefix, empty when not root); fails when that cannot work.
find_unprivileged_user() {
  AS_USER=()
  [ "$(id -u)" -ne 0 ] && return 0
  command -v setpriv >/dev/null 2>&1 || return 1
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  "${AS_USER[@]}" test -x "$BIN" 2>/dev/null && "${AS_USER[@]}" test -x "$SCRATCH" 2>/dev/null
}
