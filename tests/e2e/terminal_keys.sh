#!/usr/bin/env bash
# Real keys in a real terminal, inside a private tmux server under the TERM given:
# Alt+letter is one key that answers no question, the numeric keypad types in the
# name field, keys pressed while the enlarge request hides the screen answer nothing,
# the summary left after the end stands at the top whatever the size was, and a run
# with standard output redirected still asks on the terminal.
#
# usage: terminal_keys.sh LINESWEEP TERM
TERM_INSIDE=${2:-tmux-256color}
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1
start_tmux "$TERM_INSIDE" || exit 1

# start NAME COLUMNS ROWS [REDIRECT] ARGS...: runs the program in a pane of its own,
# in the folder $SCRATCH/NAME, through a script there, so that nothing typed holds
# this checkout's path. After the program the script prints a marker no key can type
# (a black square and the exit status) and keeps the pane open.
start() {
  local name=$1 columns=$2 rows=$3 redirect=$4
  shift 4
  PANE=$name
  mkdir -p "$SCRATCH/$name"
  {
    echo 'cd "$(dirname "$0")"'
    printf '%q' "$BIN"
    for arg in "$@"; do printf ' %q' "$arg"; done
    printf ' %s\n' "$redirect"
    echo 'status=$?'
    echo 'echo "$status" >status'
    echo "printf '\\342\\226\\240 %s\\n' \"\$status\""
    echo 'exec sleep 600'
  } >"$SCRATCH/$name/go"
  tmx new-session -d -s "$name" -x "$columns" -y "$rows" \
    "env -i PATH=/usr/bin:/bin HOME=/ TERM=$TERM_INSIDE LC_ALL=C.UTF-8 sh '$SCRATCH/$name/go'"
}

# one_file NAME [OLD]: the folder $SCRATCH/NAME, set as $work, holding A.TXT, and A.TX@
# with OLD in it when OLD is given.
one_file() {
  work=$SCRATCH/$1
  mkdir -p "$work"
  printf 'new   \r\n' >"$work/A.TXT"
  if [ $# -gt 1 ]; then printf '%s' "$2" >"$work/A.TX@"; fi
}

screen=$SCREEN
capture() { pane_screen >"$screen"; }
row() { screen_row "$1"; }
keys() { tmx send-keys -t "$PANE" "$@"; }

# wait_for TEXT: up to 20 s for a fixed text on the pane.
wait_for() {
  pane_wait_text 20 "$1" && return 0
  fail "[$PANE] never saw [$1]; the pane shows:"
  cat "$screen"
  return 1
}

# settle: gives the program time to act on the keys just sent (a wrong answer
# would show by then).
settle() { sleep 0.4; }

# wait_end: up to 20 s for the marker; sets MARK to its row, and STATUS.
wait_end() {
  MARK=-1
  STATUS=none
  wait_for $'\u25a0 ' || return 1
  MARK=$(grep -n $'^\u25a0 ' "$screen" | head -1 | cut -d: -f1)
  STATUS=$(cat "$SCRATCH/$PANE/status" 2>/dev/null)
}

# summary_on_top: the summary on rows 1-14 and the marker (the shell's prompt) on 16.
summary_on_top() {
  [[ $(row 1) == "╔"* ]] || fail "[$PANE] row 1 is not the box top: [$(row 1)]"
  [[ $(row 14) == "╚"* ]] || fail "[$PANE] row 14 is not the box bottom: [$(row 14)]"
  [[ $(row 5) == *"Converted  "* ]] || fail "[$PANE] row 5 is not the names row: [$(row 5)]"
  expect_eq "[$PANE] row 15" "$(row 15 | tr -d ' ')" ""
  expect_eq "[$PANE] marker row" "$MARK" 16
}

# --- Alt+Y at the first of two overwrite questions answers neither -------------------
work=$SCRATCH/alt
mkdir -p "$work"
printf 'a   \r\n' >"$work/A.TXT"
printf 'b   \r\n' >"$work/B.TXT"
printf 'old a' >"$work/A.TX@"
printf 'old b' >"$work/B.TX@"
start alt 80 25 "" '*.TXT/E'
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  expect_contains "alt: first question" "$screen" 'READING: "A.TXT"'
  keys M-y
  settle
  capture
  expect_contains "alt: still at the first question" "$screen" 'READING: "A.TXT"'
  expect_contains "alt: question still asked" "$screen" 'OVERWRITE? (Y/N):'
  expect_bytes "$work/A.TX@" 'old a'
  expect_bytes "$work/B.TX@" 'old b'
  keys M-Up M-1
  settle
  capture
  expect_contains "alt-up: still at the first question" "$screen" 'READING: "A.TXT"'
  keys n
  if wait_for 'READING: "B.TXT"'; then
    expect_bytes "$work/B.TX@" 'old b'
    keys N
  fi
  wait_end && expect_eq "alt: exit status" "$STATUS" 0
fi
expect_bytes "$work/A.TX@" 'old a'
expect_bytes "$work/B.TX@" 'old b'

# --- The keypad types in the name field; Alt-Left ends the edit ---------------------
work=$SCRATCH/keypad
mkdir -p "$work"
printf 'one   \r\n' >"$work/A1.TXT"
start keypad 80 25 ""
if wait_for "Hit ANY Key To Continue..."; then
  keys x
  wait_for "ENTER NAME OF 'ASCII' INPUT FILE:"
  tmx send-keys -t "$PANE" -l a
  keys KP1 KP.
  tmx send-keys -t "$PANE" -l txt
  wait_for "a1.txt------"
  keys KPEnter
  wait_for "ABOVE ENTRIES CORRECT? (Y/N):"
  expect_contains "keypad: name" "$screen" "INPUT FILE: A1.TXT---"
  keys M-y
  settle
  capture
  grep -qF "OPTIONAL PROGRAM FEATURES" "$screen" && fail "keypad: Alt+Y answered the question"
  keys N
  wait_for "ENTER NAME OF 'ASCII' INPUT FILE:"
  tmx send-keys -t "$PANE" -l 'a1.txt'
  keys M-Left
  wait_for "ABOVE ENTRIES CORRECT? (Y/N):"
  expect_contains "alt-left: the edit ended with the name" "$screen" "INPUT FILE: A1.TXT---"
  keys y
  wait_for "OPTIONAL PROGRAM FEATURES"
  keys Escape
  wait_end && expect_eq "keypad: exit status" "$STATUS" 0
fi

# --- Keys pressed while the enlarge request shows answer nothing --------------------
one_file small old
start small 80 25 "" 'A.TXT'
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  tmx resize-window -t "$PANE" -x 70 -y 20
  wait_for "enlarge the terminal to 80 x 25"
  keys Enter Y y
  settle
  expect_bytes "$work/A.TX@" 'old'
  [ -e "$work/status" ] && fail "small: the run ended while the request was shown"
  tmx resize-window -t "$PANE" -x 80 -y 25
  wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'
  expect_contains "small: the screen is back" "$screen" 'READING: "A.TXT"'
  keys n
  wait_end && expect_eq "small: exit status" "$STATUS" 0
fi
expect_bytes "$work/A.TX@" 'old'

# --- Begun at 60 x 20, ended at 80 x 25: the summary alone at the top ---------------
one_file grown old
start grown 60 20 "" 'A.TXT'
if wait_for "enlarge the terminal"; then
  tmx resize-window -t "$PANE" -x 80 -y 25
  wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'
  keys y
  if wait_end; then
    expect_eq "grown: exit status" "$STATUS" 0
    summary_on_top
    grep -qF 'READING' "$screen" && fail "grown: the per-file screen was left on the terminal"
  fi
fi
expect_bytes "$work/A.TX@" 'new\r\n'

# --- Ended at 60 columns: the text rows without the frame, nothing wrapped ----------
one_file narrow
start narrow 60 20 "" 'A.TXT'
if wait_end; then
  expect_eq "narrow: exit status" "$STATUS" 0
  expect_eq "narrow: row 1" "$(row 2)" 'Converted  "A.TXT"  To  "A.TX@"'
  expect_contains "narrow: sizes" "$screen" 'Input Bytes = 8   Output Bytes = 5   Difference = 3'
  grep -qE '[║╔╚═]' "$screen" && fail "narrow: frame characters were printed"
  tmx capture-pane -p -J -t "$PANE" | grep -qF 'Converted  "A.TXT"  To  "A.TX@"' ||
    fail "narrow: a row wrapped"
  expect_eq "narrow: nothing but the summary above the marker" \
    "$(head -n $((MARK - 1)) "$screen" | grep -c .)" 5
fi

# --- Standard output redirected: the question on the terminal, the screen in the log -
one_file redirected old
start redirected 80 25 ">log" 'A.TXT'
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  keys y
  if wait_end; then
    expect_eq "redirected: exit status" "$STATUS" 0
    summary_on_top
    expect_contains "redirected: the final screen in the log" "$work/log" \
      'Converted  "A.TXT"  To  "A.TX@"'
    grep -q $'\e' "$work/log" && fail "redirected: the log holds escape sequences"
    [[ $(head -1 "$work/log") == "╔"* ]] || fail "redirected: the log does not start with the box"
  fi
fi
expect_bytes "$work/A.TX@" 'new\r\n'
