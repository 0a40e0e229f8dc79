#!/usr/bin/env bash
# The terminal console is a module of its own, loaded only when a terminal is drawn
# on: a run without one never loads curses; a run at a terminal loads the module from
# the program's own places only (never the current folder), and stops with one line
# and status 1 when the module is missing or is not this build's. A terminal here is a
# pseudo-terminal that script(1) gives the program.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1
require_command script || exit 1
module=$(dirname "$BIN")/linesweep-terminal.so
[ -f "$module" ] || { fail "no module beside the program at $module"; exit 1; }

# at_terminal DIR PROGRAM ARGS...: runs the program in DIR at an 80 x 25 terminal;
# what it drew and told goes to DIR/screen.txt, its status to DIR/status.
at_terminal() {
  local dir=$1
  shift
  local command="stty cols 80 rows 25; exec"
  local arg
  for arg in "$@"; do command+=" $(printf '%q' "$arg")"; done
  (cd "$dir" && TERM=xterm-256color script -qec "$command" /dev/null </dev/null >screen.txt 2>&1)
  echo $? >"$dir/status"
}
fresh() {
  rm -rf "$SCRATCH/$1"
  mkdir -p "$SCRATCH/$1"
  printf 'a line  \r\n' >"$SCRATCH/$1/A.TXT"
  echo "$SCRATCH/$1"
}

begin_case "a run without a terminal loads no curses and no module"
dir=$(fresh headless)
(cd "$dir" && LD_DEBUG=libs "$BIN" A.TXT </dev/null >/dev/null 2>ld.txt)
expect_eq "status" "$?" 0
expect_bytes "$dir/A.TX@" 'a line\r\n'
grep -q 'libc\.so' "$dir/ld.txt" || fail "LD_DEBUG told nothing: $(head -c 300 "$dir/ld.txt")"
if grep -qE 'ncurses|tinfo|linesweep-terminal' "$dir/ld.txt"; then
  fail "the headless run loaded: $(grep -oE '[^ ]*(ncurses|tinfo|linesweep-terminal)[^ ]*' "$dir/ld.txt" | sort -u | tr '\n' ' ')"
fi

begin_case "a run at a terminal loads the module beside the program and draws"
dir=$(fresh drawn)
(cd "$dir" && LD_DEBUG=libs LD_DEBUG_OUTPUT="$dir/ld" TERM=xterm-256color \
  script -qec "stty cols 80 rows 25; exec $(printf '%q' "$BIN") A.TXT" /dev/null </dev/null >screen.txt 2>&1)
expect_eq "status" "$?" 0
expect_bytes "$dir/A.TX@" 'a line\r\n'
grep -qF $'\e[?1049h' "$dir/screen.txt" || fail "nothing was drawn: $(head -c 300 "$dir/screen.txt" | cat -v)"
cat "$dir"/ld.* >"$dir/ld.txt" 2>/dev/null
expect_contains "the module loaded" "$dir/ld.txt" "$module"
expect_contains "curses loaded with it" "$dir/ld.txt" "libncursesw"

# The program alone in a folder, with what stands beside it or in the current folder.
# name | beside the program | in the current folder | the line told
cases=(
  "nothing beside it|none|none|linesweep-terminal.so is not installed (looked for "
  "the module in the current folder only|none|module|linesweep-terminal.so is not installed (looked for "
  "a file that is no library|text|none|cannot load "
  "a library without the module's entry|library|none|is not the terminal module of this build of linesweep"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name beside current told <<<"$entry"
  begin_case "module missing: $name"
  alone=$SCRATCH/alone-$RANDOM
  mkdir -p "$alone"
  cp "$BIN" "$alone/linesweep"
  case "$beside" in
    text) echo "not a library" >"$alone/linesweep-terminal.so" ;;
    library) cp "$(ldd "$module" | awk '/libtinfo/ { print $3 }')" "$alone/linesweep-terminal.so" ;;
  esac
  dir=$(fresh "run-$RANDOM")
  [ "$current" = module ] && cp "$module" "$dir/linesweep-terminal.so"
  at_terminal "$dir" "$alone/linesweep" A.TXT
  expect_eq "status" "$(cat "$dir/status")" 1
  tr -d '\r' <"$dir/screen.txt" >"$dir/told.txt"
  expect_eq "lines told" "$(grep -c . "$dir/told.txt")" 1
  expect_contains "the line" "$dir/told.txt" "linesweep: cannot use the terminal: "
  expect_contains "the line" "$dir/told.txt" "$told"
  [ -e "$dir/A.TX@" ] && fail "an output was written"
  grep -qF $'\e[?1049h' "$dir/screen.txt" && fail "the terminal was taken over"
  # Without a terminal the same program needs no module.
  (cd "$dir" && "$alone/linesweep" A.TXT </dev/null >/dev/null 2>err.txt)
  expect_eq "status without a terminal" "$?" 0
  expect_bytes "$dir/A.TX@" 'a line\r\n'
  expect_empty "standard error without a terminal" "$dir/err.txt"
done
