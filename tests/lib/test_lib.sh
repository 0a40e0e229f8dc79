# shellcheck shell=bash
# The common ground of the shell tests: a private scratch folder, checks that record a
# failure and go on, the verdict at exit, preconditions that fail out loud, a private
# tmux server and its panes, and the helpers for root (another user, a small disk).
#
# A script finds this file from its own location, never from the checkout's:
#   . "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
#
# A test that cannot run is a failure that says what is missing; nothing is skipped.
# The verdict: every check passed and the script came to its end with status 0.

set -u
export LC_ALL=C.UTF-8

FAILURES=0
CASE=""        # the case under way; it prefixes its failures
KNOWN=()       # known faults of the program that still show
MOUNTS=()      # file systems mounted by the test, unmounted at exit
BACKGROUND=()  # pids of the test's own helper loops
TMUX_SOCKET="" # the private tmux server, once started

SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/linesweep-$(basename "$0" .sh).XXXXXX") || {
  echo "FAIL: cannot make a scratch folder under ${TMPDIR:-/tmp}"
  exit 1
}
# Open to all, so that a program run as another user can reach what is made in it.
chmod 755 "$SCRATCH"
# The last pane capture that pane_wait_text or pane_wait_match looked at.
SCREEN=$SCRATCH/screen.txt

test_finish() {
  local code=$? pid dir
  for pid in "${BACKGROUND[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "$TMUX_SOCKET" ] && tmx kill-server >/dev/null 2>&1
  for dir in "${MOUNTS[@]}"; do umount "$dir" 2>/dev/null || umount -l "$dir" 2>/dev/null; done
  chmod -R u+rwx "$SCRATCH" 2>/dev/null
  rm -rf "$SCRATCH"
  local line
  for line in "${KNOWN[@]}"; do echo "KNOWN FAULT: $line"; done
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  if [ "$code" -ne 0 ]; then
    echo "FAIL: the test stopped with status $code before its end"
    exit "$code"
  fi
  exit 0
}
trap test_finish EXIT
trap 'exit 2' HUP INT TERM

# begin_case NAME: starts a case; the name prefixes its failures.
begin_case() {
  CASE=$1
  echo "-- $CASE"
}

# fail TEXT: records a failed check and goes on. With FAIL_SHOWS_PANE set, the pane
# under test is shown too.
fail() {
  if [ -n "$CASE" ]; then echo "FAIL [$CASE]: $*"; else echo "FAIL: $*"; fi
  FAILURES=$((FAILURES + 1))
  if [ -n "${FAIL_SHOWS_PANE:-}" ] && [ -n "$TMUX_SOCKET" ] && [ -n "${PANE:-}" ]; then
    echo "--- pane ---"
    tmx capture-pane -p -t "$PANE" 2>/dev/null
    echo "------------"
  fi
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

# --- checks -------------------------------------------------------------------

# expect_eq WHAT ACTUAL EXPECTED
expect_eq() {
  [ "$2" == "$3" ] || fail "$1: expected [$3], got [$2]"
}

# expect_bytes FILE PRINTF-FORMAT: the file holds exactly these bytes.
expect_bytes() {
  if [ ! -f "$1" ]; then
    fail "$1 does not exist"
    return
  fi
  # shellcheck disable=SC2059
  printf "$2" | cmp -s - "$1" || fail "$1 holds $(od -An -c "$1" | tr -s ' ' | head -c 200)"
}

# expect_contains WHAT FILE FIXED-TEXT
expect_contains() {
  grep -qF -- "$3" "$2" || fail "$1: no [$3] in: $(head -c 2000 "$2")"
}

# expect_empty WHAT FILE
expect_empty() {
  [ ! -s "$2" ] || fail "$1 is not empty: $(head -c 500 "$2")"
}

# expect_same_file WHAT ACTUAL EXPECTED
expect_same_file() {
  cmp -s "$2" "$3" ||
    fail "$1: $2 ($(stat -c %s "$2" 2>/dev/null || echo missing) bytes) differs from $3 ($(stat -c %s "$3") bytes): $(cmp "$2" "$3" 2>&1 | head -1)"
}

file_size() { stat -c %s "$1" 2>/dev/null || echo 0; }
checksum() { sha256sum <"$1" | cut -d' ' -f1; }

# --- preconditions: each records a failure saying what is missing, and returns 1 ---

# require_program PATH: the program under test; sets BIN to its absolute name.
require_program() {
  if [ ! -x "${1:-}" ]; then
    fail "no program to test at '${1:-}'"
    return 1
  fi
  BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
}

# program_on_path: the program under test is `linesweep` on PATH, as a user's shell
# finds it (after require_program).
program_on_path() {
  mkdir -p "$SCRATCH/bin"
  ln -s "$BIN" "$SCRATCH/bin/linesweep"
  export PATH="$SCRATCH/bin:$PATH"
}

# require_command COMMAND: an installed tool the test needs.
require_command() {
  command -v "$1" >/dev/null 2>&1 && return 0
  fail "$1 is not installed (tools/check-deps.sh --install installs the test tools)"
  return 1
}

# require_root WHAT: WHAT is done only by root; the tests are meant to run as root.
require_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  fail "$1 needs root; run the tests as root"
  return 1
}

# Permission checks mean nothing to root, so root runs the program as nobody.
# require_unprivileged_user sets AS_USER (a command prefix, empty when not root). A
# checkout nobody cannot reach (under /root, say) gets the program copied into the
# scratch folder, which is open to all.
require_unprivileged_user() {
  AS_USER=()
  [ "$(id -u)" -ne 0 ] && return 0
  require_command setpriv || return 1
  if ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    fail "running as root and cannot drop to nobody with setpriv"
    return 1
  fi
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  if ! "${AS_USER[@]}" test -x "$BIN"; then
    mkdir -p "$SCRATCH/bin"
    cp "$BIN" "$SCRATCH/bin/linesweep"
    chmod 755 "$SCRATCH/bin" "$SCRATCH/bin/linesweep"
    # The terminal console's module, which the program looks for beside itself.
    if [ -f "$(dirname "$BIN")/linesweep-terminal.so" ]; then
      cp "$(dirname "$BIN")/linesweep-terminal.so" "$SCRATCH/bin/"
      chmod 644 "$SCRATCH/bin/linesweep-terminal.so"
    fi
    BIN=$SCRATCH/bin/linesweep
  fi
  if ! "${AS_USER[@]}" test -x "$BIN" || ! "${AS_USER[@]}" test -x "$SCRATCH"; then
    fail "nobody cannot run $BIN (the scratch folder's parents are closed to others)"
    return 1
  fi
}

# mount_tmpfs DIR SIZE [MODE]: a small tmpfs at DIR (open to all unless MODE says
# otherwise), unmounted at exit.
mount_tmpfs() {
  require_root "mounting a tmpfs" || return 1
  mkdir -p "$1"
  if ! mount -t tmpfs -o "size=$2,mode=${3:-0777}" tmpfs "$1" 2>"$SCRATCH/mount.err"; then
    fail "cannot mount a tmpfs at $1: $(cat "$SCRATCH/mount.err")"
    return 1
  fi
  MOUNTS+=("$1")
}

# --- running the program -----------------------------------------------------

# run_linesweep DIR STDIN-FILE ARGS...: runs $BIN in DIR, leaving RC, and OUT and ERR
# (the files with standard output and standard error).
run_linesweep() {
  local dir=$1 input=$2
  shift 2
  OUT=$SCRATCH/stdout.txt
  ERR=$SCRATCH/stderr.txt
  (cd "$dir" && "$BIN" "$@" <"$input" >"$OUT" 2>"$ERR")
  RC=$?
}

# run_linesweep_as_user DIR STDIN-FILE ARGS...: as run_linesweep, as AS_USER.
run_linesweep_as_user() {
  local dir=$1 input=$2
  shift 2
  OUT=$SCRATCH/stdout.txt
  ERR=$SCRATCH/stderr.txt
  (cd "$dir" && "${AS_USER[@]}" "$BIN" "$@" <"$input" >"$OUT" 2>"$ERR")
  RC=$?
}

# --- waiting ------------------------------------------------------------------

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

# --- a private tmux server ----------------------------------------------------

tmx() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }

# start_tmux [TERM]: the test's own tmux server, killed at exit. A first session holds
# it with the status line off, so that every pane started after it has all its rows;
# TERM, when given, is what the panes are told they are.
start_tmux() {
  require_command tmux || return 1
  TMUX_SOCKET=linesweep-$(basename "$SCRATCH")
  local default_term=()
  [ -n "${1:-}" ] && default_term=(set -g default-terminal "$1" \;)
  if ! tmx start-server \; set -g status off \; "${default_term[@]}" \
         new-session -d -s keeper -x 80 -y 25 "exec sleep 3600" >/dev/null 2>&1; then
    fail "cannot start a tmux server"
    return 1
  fi
}

# pane_screen: what the pane $PANE shows now, as text.
pane_screen() { tmx capture-pane -p -t "$PANE"; }

# pane_wait_text SECONDS FIXED-TEXT: polls the pane until the text shows; the capture
# that showed it is left in $SCREEN. False when it never does.
pane_wait_text() { pane_wait_grep "$1" -F "$2"; }

# pane_wait_match SECONDS EXTENDED-REGEX: the same for a line that matches.
pane_wait_match() { pane_wait_grep "$1" -E "$2"; }

pane_wait_grep() {
  local tries=$(($1 * 25))
  while [ "$tries" -gt 0 ]; do
    pane_screen >"$SCREEN" 2>/dev/null
    grep -q "$2" -- "$3" "$SCREEN" && return 0
    sleep 0.04
    tries=$((tries - 1))
  done
  return 1
}

# screen_row N: row N (1-based) of the last capture.
screen_row() { sed -n "${1}p" "$SCREEN"; }
