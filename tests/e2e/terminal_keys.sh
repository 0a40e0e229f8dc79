#!/usr/bin/env bash
# Real keys in a real terminal, inside a private tmux server under the TERM given:
# Alt+letter is one key that answers no question, and so are escape strings of every
# form and characters outside code page 437, at every question, a run stopped and
# continued takes its terminal back from the shell, the numeric keypad types in the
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

# expect_restored: the terminal's modes after the run are those before it.
expect_restored() {
  cmp -s "$SCRATCH/$PANE/stty.before" "$SCRATCH/$PANE/stty.after" ||
    fail "[$PANE] the terminal's modes were not restored"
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

# --- Escape strings and uncodable characters answer no question --------------------
# Each is sent as the terminal would send it, in one go: SS3 with a modifier (ESC O 2 y
# is Shift with the keypad's 9), CSI with parameters, an OSC title and a DCS string
# holding "yes", an X10 mouse report whose three bytes are y n y, and characters with
# no code page 437 byte. At every question the screen stays as it was, still asking.
hostile=(
  "1b 4f 32 79" "1b 4f 35 6e" "1b 4f 32 6e" "1b 5b 31 3b 32 79" "1b 5b 32 37 3b 35 3b 31 32 31 7e"
  "1b 5d 30 3b 79 65 73 07" "1b 5d 30 3b 79 65 73 1b 5c" "1b 50 79 65 73 1b 5c"
  "1b 5b 4d 79 6e 79" "c5 81" "e2 82 ac" "f0 9f 98 80"
)
# unanswered WHAT: sends every hostile string at the question on the pane, which must
# show the same screen afterwards.
unanswered() {
  local before after bytes
  capture
  before=$(cat "$screen")
  for bytes in "${hostile[@]}"; do
    # shellcheck disable=SC2086  # one hex byte a word
    tmx send-keys -t "$PANE" -H $bytes
  done
  settle
  capture
  after=$(cat "$screen")
  [ "$before" = "$after" ] ||
    fail "[$PANE] $1: an escape string changed the screen: $(diff <(echo "$before") <(echo "$after"))"
  [ -e "$SCRATCH/$PANE/status" ] && fail "[$PANE] $1: the run ended"
}
one_file strings old
start strings 80 25 "" 'A.TXT'
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  unanswered "the overwrite question"
  expect_bytes "$work/A.TX@" 'old'
  keys n
  wait_end && expect_eq "strings: exit status" "$STATUS" 0
fi
expect_bytes "$work/A.TX@" 'old'

# The dialogue: the entry's question, a field of the form, the offset popup (whose
# answer is a digit) and the confirmation; in the name field a mouse report ends the
# edit as any key no screen uses does, typing none of its bytes.
one_file strings-dialogue
start strings-dialogue 80 25 ""
if wait_for "Hit ANY Key To Continue..."; then
  keys x
  wait_for "ENTER NAME OF 'ASCII' INPUT FILE:"
  tmx send-keys -t "$PANE" -l a.txt
  tmx send-keys -t "$PANE" -H 1b 5b 4d 79 6e 79
  if wait_for "ABOVE ENTRIES CORRECT? (Y/N):"; then
    expect_contains "strings: the name as typed" "$screen" "INPUT FILE: A.TXT-------"
    unanswered "the entry's question"
    keys y
  fi
  if wait_for "OPTIONAL PROGRAM FEATURES"; then
    unanswered "the first field"
    keys y
  fi
  if wait_for "Offset How Many Spaces? (0 to 9):"; then
    unanswered "the offset popup"
    keys 3
  fi
  # Each question drops the keys typed before it is shown: one answer at a time, each
  # once the cursor waits at its field (rows 16, 18 and 20; at 80 x 25 the terminal's
  # row is the model's less one, from 0).
  if wait_for "REMOVE EXCESSIVE BLANK LINES?"; then
    unanswered "the third field"
    keys n
    for field in 16 18 20; do
      tries=500
      until [ "$(tmx display-message -p -t "$PANE" '#{cursor_y}')" = $((field - 1)) ] ||
        [ "$tries" -eq 0 ]; do
        sleep 0.04
        tries=$((tries - 1))
      done
      keys n
    done
  fi
  if wait_for "Are ALL Of Your Entries Okay? (Y/N):"; then
    unanswered "the confirmation"
    keys n
    settle
    keys Escape
  fi
  wait_end && expect_eq "strings dialogue: exit status" "$STATUS" 0
fi
[ -e "$work/A.TX@" ] && fail "strings dialogue: A.TXT was converted"

# --- Stopped and continued: the terminal taken back before a key is read -----------
# SIGSTOP cannot be caught: the terminal is left to the shell, which puts it in line
# mode (stty sane) and writes on it. After SIGCONT the modes are set again and the
# whole screen drawn; what was typed at the shell meanwhile answers nothing, and a y
# typed after the screen is back answers without an Enter.
one_file stopped old
start stopped 80 25 "" 'A.TXT'
if wait_for 'OUTPUT FILE ALREADY EXISTS - OVERWRITE? (Y/N):'; then
  pid=$(pgrep -P "$(tmx display-message -p -t "$PANE" '#{pane_pid}')")
  tty=$(tmx display-message -p -t "$PANE" '#{pane_tty}')
  kill -STOP "$pid"
  stty sane <"$tty"
  printf '\r\n[1]+  Stopped                 linesweep A.TXT\r\n$ ' >"$tty"
  wait_for 'Stopped'
  keys y Enter  # typed at what looks like the shell
  kill -CONT "$pid"
  tries=500
  while capture && grep -qF 'Stopped' "$screen" && [ "$tries" -gt 0 ]; do
    sleep 0.04
    tries=$((tries - 1))
  done
  if grep -qF 'Stopped' "$screen" || ! grep -qF 'OVERWRITE? (Y/N):' "$screen"; then
    fail "stopped: the screen was not drawn again after SIGCONT: $(cat "$screen")"
  fi
  modes=$(stty -a <"$tty")
  [[ $modes == *" -icanon "* && $modes == *" -echo "* ]] ||
    fail "stopped: the terminal was left in line mode: $modes"
  settle
  expect_bytes "$work/A.TX@" 'old'
  [ -e "$work/status" ] && fail "stopped: what was typed while stopped answered the question"
  keys y
  wait_end && expect_eq "stopped: exit status" "$STATUS" 0
  expect_restored
fi
expect_bytes "$work/A.TX@" 'new\r\n'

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

# --- TERM=dumb: every question told on the terminal, a line an answer ---------------
# With both outputs redirected, as a user who keeps a log does: each question is one
# line on the terminal every time it is asked, the question alone, naming its file or
# entry; standard error holds the notice, standard output the final screen.
# pane_history: every line the pane has shown, scrolled off or not.
pane_history() { tmx capture-pane -p -S - -t "$PANE"; }
# wait_told N LINE: up to 20 s for the terminal to have shown LINE, whole, N times.
wait_told() {
  local tries=500
  while [ "$(pane_history | grep -cxF -- "$2")" != "$1" ] && [ "$tries" -gt 0 ]; do
    sleep 0.04
    tries=$((tries - 1))
  done
  [ "$tries" -gt 0 ] && return 0
  fail "[$PANE] the terminal never showed [$2] $1 time(s): $(pane_history | grep .)"
  return 1
}
# line TEXT: types TEXT and Enter, as a user at such a terminal does.
line() {
  tmx send-keys -t "$PANE" -l -- "$1"
  keys Enter
}
# expect_told_alone LINE...: every line the terminal shows with a colon in it is one
# of the questions given, whole: nothing of the screen is left beside a question.
expect_told_alone() {
  local told
  told=$(pane_history | grep -F ':' | grep -vxF "$(printf '%s\n' "$@")" || true)
  [ -z "$told" ] || fail "[$PANE] lines told that are not a question alone: $told"
}
# expect_notice_only FILE: standard error holds the notice alone.
expect_notice_only() {
  expect_eq "[$PANE] standard error" "$(cat "$1")" \
    'linesweep: cannot use the terminal (the terminal type "dumb" cannot place text on the screen); reading keys from standard input'
}
work=$SCRATCH/dumb
mkdir -p "$work"
printf 'a   \r\n' >"$work/A.TXT"
printf 'b   \r\n' >"$work/B.TXT"
printf 'old a' >"$work/A.TX@"
printf 'old b' >"$work/B.TX@"
RUN_TERM=dumb start dumb 80 25 ">log 2>err" '*.TXT'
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
  expect_eq "dumb: questions told" "$(pane_history | grep -c 'OVERWRITE?')" 2
  expect_told_alone "A.TX@: $question" "B.TX@: $question"
  expect_notice_only "$work/err"
  expect_contains "dumb: the final screen in the log" "$work/log" 'Converted  "*.TXT"  To  "B.TX@"'
  grep -q 'OVERWRITE' "$work/log" && fail "dumb: a question went to standard output"
fi
expect_bytes "$work/A.TX@" 'a\r\n'
expect_bytes "$work/B.TX@" 'old b'

# The dialogue there: the line end after the last field's answer must not confirm
# the form (Enter is yes at its question) before the user has read it. Each question
# names the entry; the offset popup's question comes without the field it covers.
work=$SCRATCH/dumb-dialogue
mkdir -p "$work"
printf 'a   \r\n' >"$work/A.TXT"
RUN_TERM=dumb start dumb-dialogue 80 25 ">log 2>err"
entry="ENTER NAME OF 'ASCII' INPUT FILE:"
correct='A.TXT: ABOVE ENTRIES CORRECT? (Y/N):'
insert='A.TXT: INSERT A PAGE OFFSET? (Y/N)................:'
spaces='A.TXT: Offset How Many Spaces? (0 to 9):'
confirm='A.TXT: Are ALL Of Your Entries Okay? (Y/N):'
fields=('A.TXT: REMOVE EXCESSIVE BLANK LINES? (Y/N)........:'
  'A.TXT: CONVERT WordStar TO ASCII TEXT? (Y/N)......:'
  'A.TXT: REMOVE JUSTIFYING DOUBLE SPACEBARS? (Y/N)..:'
  'A.TXT: REMOVE ESCAPE CODES <Form Feed, Etc> (Y/N).:')
if wait_told 1 'Hit ANY Key To Continue...'; then
  line x
  wait_told 1 "$entry"
  line a.txt
  wait_told 1 "$correct"
  line y
  wait_told 1 "$insert"
  line y
  wait_told 1 "$spaces"
  line 3
  for field in "${fields[@]}"; do
    wait_told 1 "$field" || break
    line n
  done
  if wait_told 1 "$confirm"; then
    settle
    [ -e "$work/status" ] && fail "dumb dialogue: a line end confirmed the form"
    line n  # the form again, from its first field, which is told again
    wait_told 2 "$insert"
    line $'\e'
  fi
fi
if wait_end; then
  expect_eq "dumb dialogue: exit status" "$STATUS" 0
  expect_told_alone "$entry" "$correct" "$insert" "$spaces" "${fields[@]}" "$confirm"
  expect_notice_only "$work/err"
fi
if [ -e "$work/A.TX@" ]; then fail "dumb dialogue: A.TXT was converted"; fi
