# Shared by the end-to-end scripts: a private scratch directory, checks that record
# failures instead of stopping at the first, and the verdict at exit.
# Usage in a script: BIN=$1; . "$(dirname "$0")/e2e_lib.sh"

set -u
export LC_ALL=C.UTF-8
if [ ! -x "${BIN:-}" ]; then
  echo "SKIP: no linesweep binary at '${BIN:-}'"
  exit 77
fi
BIN=$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")
SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/linesweep-e2e.XXXXXX")
chmod 755 "$SCRATCH"
FAILURES=0
CLEANUPS=()

e2e_finish() {
  local code=$?
  for step in "${CLEANUPS[@]}"; do eval "$step" >/dev/null 2>&1; done
  chmod -R u+rwx "$SCRATCH" 2>/dev/null
  rm -rf "$SCRATCH"
  if [ "$code" -ne 0 ]; then exit "$code"; fi
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
}
trap e2e_finish EXIT

fail() {
  echo "FAIL: $*"
  FAILURES=$((FAILURES + 1))
}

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

# expect_contains WHAT FILE TEXT
expect_contains() {
  grep -qF -- "$3" "$2" || fail "$1: no line with [$3] in: $(head -c 2000 "$2")"
}

# expect_empty WHAT FILE
expect_empty() {
  [ ! -s "$2" ] || fail "$1 is not empty: $(head -c 500 "$2")"
}

# run_linesweep DIR STDIN-FILE ARGS...: runs in DIR, leaving RC, and OUT and ERR
# (the files with standard output and standard error).
run_linesweep() {
  local dir=$1 input=$2
  shift 2
  OUT=$SCRATCH/stdout.txt
  ERR=$SCRATCH/stderr.txt
  (cd "$dir" && "$BIN" "$@" <"$input" >"$OUT" 2>"$ERR")
  RC=$?
}

# Permission checks mean nothing to root, so root runs the program as nobody.
# Sets AS_USER (a command prefix); a checkout nobody cannot reach (under /root, say)
# gets the program copied into the scratch folder, which is open to all.
need_unprivileged_user() {
  AS_USER=()
  if [ "$(id -u)" -ne 0 ]; then return; fi
  if ! command -v setpriv >/dev/null 2>&1 ||
     ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    echo "FAIL: running as root and cannot drop to nobody with setpriv"
    exit 1
  fi
  AS_USER=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  if ! "${AS_USER[@]}" test -x "$BIN"; then
    mkdir -p "$SCRATCH/bin"
    cp "$BIN" "$SCRATCH/bin/linesweep"
    chmod 755 "$SCRATCH/bin" "$SCRATCH/bin/linesweep"
    BIN=$SCRATCH/bin/linesweep
  fi
  if ! "${AS_USER[@]}" test -x "$BIN"; then
    echo "FAIL: nobody cannot run $BIN (the scratch folder's parents are closed to others)"
    exit 1
  fi
}

# run_linesweep_as_user DIR STDIN-FILE ARGS...: as run_linesweep, as that user.
run_linesweep_as_user() {
  local dir=$1 input=$2
  shift 2
  OUT=$SCRATCH/stdout.txt
  ERR=$SCRATCH/stderr.txt
  (cd "$dir" && "${AS_USER[@]}" "$BIN" "$@" <"$input" >"$OUT" 2>"$ERR")
  RC=$?
}
