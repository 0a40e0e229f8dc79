#!/usr/bin/env bash
# Real keys in a real terminal, inside a private tmux server under the TERM given:
# Alt+letter is one key that answers no question, the numeric keypad types in the
# name field, keys pressed while the enlarge request hides the screen answer nothing
# and Ctrl-C there ends the run, 80 x 24 is enough, keys typed ahead (during a sleep
# before the run, or pasted over two questions) answer no question, a long name keeps
# the frames whole, the summary left after the end stands at the top whatever the
# size was (at 70 columns its rows break between words, every figure whole), and a
# run with standard output redirected still asks on the terminal.
#
# usage: terminal_keys.sh LINESWEEP TERM
TERM_INSIDE=${2:-tmux-256color}
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1
start_tmux "$TERM_INSIDE" || exit 1

# start NAME COLUMNS ROWS [REDIRECT] ARGS...: runs the program in a pane of its own,
# in the folder $SCRATCH/NAME, through a script there, so that nothing typed holds
# this checkout's path; $BEFORE, when set, is run first, and $RUN_TERM, when set, is
# the TERM the program is given. The terminal's modes are
# kept in stty.before and stty.after. After the program the script prints a marker
# no key can type (a black square and the exit status) and keeps the pane open.
start() {
  local name=$1 columns=$2 rows=$3 redirect=$4
  shift 4
  PANE=$name
  mkdir -p "$SCRATCH/$name"
  {
    echo 'cd "$(dirname "$0")"'
    echo 'stty -g >stty.before'
    echo "${BEFORE:-}"
    printf '%q' "$BIN"
    for arg in "$@"; do printf ' %q' "$arg"; done
    printf ' %s\n' "$redirect"
    echo 'status=$?'
    echo 'stty -g >stty.after'
    echo 'echo "$status" >status'
    echo "printf '\\342\\226\\240 %s\\n' \"\$status\""
    echo 'exec sleep 600'
  } >"$SCRATCH/$name/go"
  tmx new-session -d -s "$name" -x "$columns" -y "$rows" \
    "env -i PATH=/usr/bin:/bin HOME=/ TERM=${RUN_TERM:-$TERM_INSIDE} LC_ALL=C.UTF-8 sh '$SCRATCH/$name/go'"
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
  wait_for "enlarge the terminal to 80 x 24 (it is 70 x 20); Ctrl-C quits"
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
if wait_for "Enlarge to 80 x 24; Ctrl-C quits"; then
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
  # The title, the three rows of names and figures, and the contact line, which is
  # longer than 60 columns and breaks in two between words.
  expect_eq "narrow: contact line" "$(row 5)" 'LINE-SWEEP v1.0.0  -  manual: man linesweep  -'
  expect_eq "narrow: contact line, its end" "$(row 6)" 'summary: linesweep --help'
  expect_eq "narrow: nothing but the summary above the marker" \
    "$(head -n $((MARK - 1)) "$screen" | grep -c .)" 6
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

# expect_restored: the terminal's modes after the run are those before it.
expect_restored() {
  cmp -s "$SCRATCH/$PANE/stty.before" "$SCRATCH/$PANE/stty.after" ||
    fail "[$PANE] the terminal's modes were not restored"
}

# --- 80 x 24: the screen without its first row, the question answered ---------------
one_file short old
start short 80 24 "" 'A.TXT'
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  # Model row 2, the title bar's banner, on the top row; the popup of row 17 on 16.
  [[ $(row 1) == "║"*"LINE-SWEEP  -  strips the blanks"*"║"* ]] || fail "short: row 1: [$(row 1)]"
  expect_contains "short: the file's row" <(row 7) 'READING: "A.TXT"'
  expect_contains "short: the question's row" <(row 16) 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'
  grep -qi 'enlarge' "$screen" && fail "short: 80 x 24 asked to be enlarged"
  expect_eq "short: cursor after the question" \
    "$(tmx display-message -p -t short '#{cursor_x},#{cursor_y},#{cursor_flag}')" "62,15,1"
  keys y
  if wait_end; then
    expect_eq "short: exit status" "$STATUS" 0
    summary_on_top  # printed whole, rows 1 to 14, the prompt on 16
    expect_restored
  fi
fi
expect_bytes "$work/A.TX@" 'new\r\n'

# --- Ctrl-C while the enlarge request shows ends the run as SIGINT does -------------
one_file quit old
start quit 80 25 "" 'A.TXT'
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  tmx resize-window -t "$PANE" -x 70 -y 20
  wait_for "Please enlarge the terminal to 80 x 24 (it is 70 x 20); Ctrl-C quits"
  keys y
  settle
  [ -e "$work/status" ] && fail "quit: a y behind the request ended the run"
  keys C-c
  if wait_end; then
    expect_eq "quit: exit status" "$STATUS" 130
    expect_restored
    expect_eq "quit: the normal screen is back" "$(tmx display-message -p -t quit '#{alternate_on}')" 0
  fi
fi
expect_bytes "$work/A.TX@" 'old'

# --- A y typed while the shell still sleeps answers nothing -------------------------
one_file ahead old
BEFORE='sleep 1.5' start ahead 80 25 "" 'A.TXT'
sleep 0.4
keys y
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  settle
  settle
  capture
  expect_contains "ahead: the question still waits" "$screen" 'OVERWRITE? (Y/N):'
  [ -e "$work/status" ] && fail "ahead: the run ended on a key typed before it began"
  expect_bytes "$work/A.TX@" 'old'
  keys n
  wait_end && expect_eq "ahead: exit status" "$STATUS" 0
fi
expect_bytes "$work/A.TX@" 'old'

# --- A pasted "yy" answers the first question only ----------------------------------
work=$SCRATCH/paste
mkdir -p "$work"
printf 'a   \r\n' >"$work/A.TXT"
printf 'b   \r\n' >"$work/B.TXT"
printf 'old a' >"$work/A.TX@"
printf 'old b' >"$work/B.TX@"
start paste 80 25 "" '*.TXT'
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  expect_contains "paste: first question" "$screen" 'READING: "A.TXT"'
  tmx send-keys -t "$PANE" -l yy
  if wait_for 'READING: "B.TXT"'; then
    settle
    capture
    expect_contains "paste: the second question waits" "$screen" 'OVERWRITE? (Y/N):'
    expect_bytes "$work/A.TX@" 'a\r\n'
    expect_bytes "$work/B.TX@" 'old b'
    keys n
    wait_end && expect_eq "paste: exit status" "$STATUS" 0
  fi
fi
expect_bytes "$work/A.TX@" 'a\r\n'
expect_bytes "$work/B.TX@" 'old b'

# --- A name of 56 characters: shortened in the middle, every frame whole -------------
work=$SCRATCH/long
mkdir -p "$work"
long=quarterly-report-for-the-northern-sales-regions-2024.txt
expect_eq "long: the name's length" "${#long}" 56
printf 'x   \r\n' >"$work/$long"
printf 'old' >"$work/${long%?}@"
start long 80 25 "" "$long"
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  for r in 7 8 9 10 11 12 13; do
    line=$(row "$r")
    [[ ${line:9:1} == "║" && ${line:70:1} == "║" ]] || fail "long: a side of the box on row $r: [$line]"
  done
  [[ $(row 8) == *'READING: "quarterly-report-for-the'*'...'*'2024.txt"'* ]] ||
    fail "long: row 8: [$(row 8)]"
  [[ $(row 10) == *'CREATING: "quarterly-report-for-th'*'...'*'2024.tx@"'* ]] ||
    fail "long: row 10: [$(row 10)]"
  keys y
  if wait_end; then
    expect_eq "long: exit status" "$STATUS" 0
    summary_on_top
    line=$(row 5)
    [[ ${line:0:1} == "║" && ${line:78:1} == "║" ]] || fail "long: the sides of the names row: [$line]"
    [[ $line == *'Converted  "quarterly-repo'*'...'*'2024.txt"  To  "quarterly'*'...'*'2024.tx@"'* ]] ||
      fail "long: names row: [$line]"
    for r in 4 6; do
      expect_eq "long: row $r" "$(row "$r")" "║$(printf ' %.0s' {1..77})║"
    done
  fi
fi
expect_bytes "$work/${long%?}@" 'x\r\n'

# --- Ended at 70 columns with nine-digit figures: every figure whole ----------------
# 2,000,000 lines of 50 letters and 50 blanks: 204,000,000 bytes in, 104,000,000 out.
work=$SCRATCH/figures
mkdir -p "$work"
yes "$(printf 'x%.0s' {1..50})$(printf ' %.0s' {1..50})"$'\r' | head -c 204000000 >"$work/BIG.TXT"
start figures 70 20 "" 'BIG.TXT'
if pane_wait_text 90 $'\u25a0 '; then
  wait_end
  expect_eq "figures: exit status" "$STATUS" 0
  expect_eq "figures: names" "$(row 2)" 'Converted  "BIG.TXT"  To  "BIG.TX@"'
  expect_eq "figures: counts" "$(row 3)" 'Lines Of Text Input = 2000000     Lines Of Text Output = 2000000'
  expect_eq "figures: sizes" "$(row 4)" 'Input Bytes = 204000000   Output Bytes = 104000000'
  expect_eq "figures: difference" "$(row 5)" 'Difference = 100000000'
  awk 'length > 70 { exit 1 }' "$screen" || fail "figures: a line is wider than the terminal"
  expect_eq "figures: nothing wrapped" "$(tmx capture-pane -p -J -t "$PANE" | grep -c .)" \
    "$(grep -c . "$screen")"
  expect_restored
else
  fail "figures: the run did not end: $(pane_screen)"
fi
expect_eq "figures: output size" "$(file_size "$work/BIG.TX@")" 104000000
rm -f "$work/BIG.TXT" "$work/BIG.TX@"

# --- TERM=dumb: every question told on standard error, a line an answer -------------
# wait_told N TEXT: up to 20 s for standard error to hold TEXT on N lines.
wait_told() {
  local tries=500
  while [ "$(grep -cF -- "$2" "$work/err" 2>/dev/null)" != "$1" ] && [ "$tries" -gt 0 ]; do
    sleep 0.04
    tries=$((tries - 1))
  done
  [ "$tries" -gt 0 ] && return 0
  fail "[$PANE] standard error never held [$2] $1 time(s): $(cat "$work/err")"
  return 1
}
# line TEXT: types TEXT and Enter, as a user at such a terminal does.
line() {
  tmx send-keys -t "$PANE" -l -- "$1"
  keys Enter
}
work=$SCRATCH/dumb
mkdir -p "$work"
printf 'a   \r\n' >"$work/A.TXT"
printf 'b   \r\n' >"$work/B.TXT"
printf 'old a' >"$work/A.TX@"
printf 'old b' >"$work/B.TX@"
RUN_TERM=dumb start dumb 80 25 "2>err" '*.TXT'
question='OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'
if wait_told 1 "A.TX@: $question"; then
  line yes  # y answers; "es" and the line end are dropped
  # The second question reads as the first but for its file: it is told too.
  if wait_told 1 "B.TX@: $question"; then
    expect_bytes "$work/A.TX@" 'a\r\n'
    line no
  fi
fi
if wait_end; then
  expect_eq "dumb: exit status" "$STATUS" 0
  expect_eq "dumb: questions told" "$(grep -c 'OVERWRITE?' "$work/err")" 2
fi
expect_bytes "$work/A.TX@" 'a\r\n'
expect_bytes "$work/B.TX@" 'old b'

# The dialogue there: the line end after the last field's answer must not confirm
# the form (Enter is yes at its question) before the user has read it.
work=$SCRATCH/dumb-dialogue
mkdir -p "$work"
printf 'a   \r\n' >"$work/A.TXT"
RUN_TERM=dumb start dumb-dialogue 80 25 "2>err"
if wait_told 1 'Hit ANY Key To Continue...'; then
  line x
  wait_told 1 "ENTER NAME OF 'ASCII' INPUT FILE:"
  line a.txt
  wait_told 1 'ABOVE ENTRIES CORRECT? (Y/N):'
  line y
  for field in 'INSERT A PAGE OFFSET?' 'REMOVE A PAGE OFFSET?' 'REMOVE EXCESSIVE BLANK LINES?' \
    'CONVERT WordStar TO ASCII TEXT?' 'REMOVE JUSTIFYING DOUBLE SPACEBARS?' \
    'REMOVE ESCAPE CODES <Form Feed, Etc>'; do
    wait_told 1 "$field (Y/N)" || break
    line n
  done
  if wait_told 1 'Are ALL Of Your Entries Okay? (Y/N):'; then
    settle
    [ -e "$work/status" ] && fail "dumb dialogue: a line end confirmed the form"
    line n  # the form again, from its first field, which is told again
    wait_told 2 'INSERT A PAGE OFFSET? (Y/N)'
    line $'\e'
  fi
fi
wait_end && expect_eq "dumb dialogue: exit status" "$STATUS" 0
if [ -e "$work/A.TX@" ]; then fail "dumb dialogue: A.TXT was converted"; fi
