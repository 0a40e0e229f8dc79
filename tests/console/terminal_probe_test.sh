#!/usr/bin/env bash
# key_probe in a real terminal: a private tmux server, one window of the given
# size and TERM. Checks the key codes, the box glyphs, colours and cursor of the
# probe screen, the enlarge request of a small window, the final screen left on the
# normal screen with the cursor on row 16, the terminal modes after exit, the exit
# status after stop signals, and the headless fallback for TERM=dumb.
#
# usage: terminal_probe_test.sh KEY_PROBE TERM COLUMNS ROWS
term=$2 columns=$3 rows=$4
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "$1" || exit 1
probe=$BIN
work=$SCRATCH
echo "key_probe under TERM=$term in $columns x $rows"

# Waits up to 20 s for a condition (a shell command); false when it never held. The
# margin is for a machine busy with the rest of the suite.
await() {
  local i
  for ((i = 0; i < 400; i++)); do
    eval "$1" && return 0
    sleep 0.05
  done
  return 1
}

case $term in
  *256color) blue='48;5;19' red='48;5;124' grey='48;5;145' border='48;5;63' ;;
  *) blue='44' red='41' grey='47' border='44' ;;  # 8 colours: bright border folds to blue
esac

# Each stty record is written whole, then moved into place, since the test waits
# for the file to appear. The pane runs the probe once for the keys, once per stop signal, then with
# TERM=dumb; each run waits for its go file so the test can look at the screen
# between them.
cat >"$work/run.sh" <<RUN
cd "$work"
stty -a > stty.before
"$probe" keys.out 2> keys.err
echo \$? > keys.status
stty -a > stty.tmp && mv stty.tmp stty.keys
for sig in TERM HUP QUIT; do
  while [ ! -e go.\$sig ]; do sleep 0.05; done
  "$probe" sig.\$sig.out 2> sig.\$sig.err
  echo \$? > sig.\$sig.status
  stty -a > stty.tmp && mv stty.tmp stty.\$sig
done
for way in exit throw; do
  while [ ! -e go.\$way ]; do sleep 0.05; done
  "$probe" way.\$way.out 2> way.\$way.err
  echo \$? > way.\$way.status
  stty -a > stty.tmp && mv stty.tmp stty.\$way
done
while [ ! -e go.dumb ]; do sleep 0.05; done
clear
TERM=dumb "$probe" dumb.out 2> dumb.err
echo \$? > dumb.status
touch finished
exec sleep 600
RUN

start_tmux "$term" || exit 1
tmx new-session -d -s probe -x "$columns" -y "$rows" "LANG=C.UTF-8 bash $work/run.sh" ||
  { fail "cannot start the probe's pane"; exit 1; }

await "grep -q '^ready .* terminal' '$work/keys.out' 2>/dev/null" ||
  { fail "the probe did not show its screen on the terminal"; cat "$work"/keys.* 2>/dev/null; exit 1; }

plain=$(tmx capture-pane -p -t probe)
coloured=$(tmx capture-pane -p -e -t probe)
row() { sed -n "${2}p" <<<"$1"; }

# The box frame and the glyphs of the upper half and of a control code.
expected_top="         ╔$(printf '═%.0s' {1..29})╗"
[[ $(row "$plain" 5) == "$expected_top"* ]] || fail "box top row: '$(row "$plain" 5)'"
[[ $(row "$plain" 6) == "         ║"* ]] || fail "box side: '$(row "$plain" 6)'"
[[ $(row "$plain" 9) == "         ╚═"* ]] || fail "box bottom: '$(row "$plain" 9)'"
[[ $(row "$plain" 7) == *"KEY PROBE"* ]] || fail "box text: '$(row "$plain" 7)'"
[[ $(row "$plain" 12) == "    B é☺"* ]] || fail "glyph row: '$(row "$plain" 12)'"

# Colours (capture -e writes each as its own SGR sequence).
has_sgr() { grep -Eq $'\e\\[([0-9;]*;)?'"$2"'m' <<<"$1"; }
has_sgr "$(row "$coloured" 1)" "$blue" || fail "row 1 is not blue: $(row "$coloured" 1 | cat -v)"
has_sgr "$(row "$coloured" 2)" "$grey" || fail "row 2 has no grey bar: $(row "$coloured" 2 | cat -v)"
has_sgr "$(row "$coloured" 5)" "$red" || fail "the frame is not red: $(row "$coloured" 5 | cat -v)"
has_sgr "$(row "$coloured" 12)" "5" || fail "no blinking cell: $(row "$coloured" 12 | cat -v)"
if ((columns > 80)); then
  has_sgr "$(row "$coloured" 3 | cut -c40-)" "$border" || fail "no border colour beyond column 80"
fi
# (Rows below 25 hold only blanks, and capture-pane never reports the colour of
# blank cells, so only the columns beyond 80 can be checked.)

cursor=$(tmx display -p -t probe '#{cursor_x},#{cursor_y},#{cursor_flag}')
[[ $cursor == "19,11,1" ]] || fail "cursor at x,y,visible $cursor, expected 19,11,1"

# Keys, one at a time: tmux key name, then the expected "charCode scanCode".
keys=(
  "F1:0 59" "F10:0 68" "F11:0 133" "F12:0 134" "C-Left:0 115" "C-Right:0 116"
  "C-End:0 117" "IC:0 82" "DC:0 83" "BTab:0 15" "Home:0 71" "End:0 79"
  "Up:0 72" "Down:0 80" "Left:0 75" "Right:0 77" "PPage:0 73" "NPage:0 81"
  "C-c:3 0" "C-q:17 0" "C-s:19 0" "C-z:26 0" "Escape:27 0" "Enter:13 0"
  "BSpace:8 0" "Tab:9 0" "y:121 0" "IC:0 82"
  "M-y:0 21" "M-Y:0 21" "M-q:0 16" "M-m:0 50" "M-1:0 120" "M-0:0 129" "M-x:0 45"
  "M-Left:0 255" "M-Up:0 255" "S-Up:0 255" "M-Home:0 255" "M-,:0 255" "y:121 0"
  "KPEnter:13 0" "KP0:48 0" "KP7:55 0" "KP9:57 0" "KP*:42 0" "KP+:43 0" "KP-:45 0"
  "KP.:46 0" "KP/:47 0" "C-Space:0 3"
)
lines=1
for entry in "${keys[@]}"; do
  name=${entry%%:*} want=${entry#*:}
  tmx send-keys -t probe "$name"
  lines=$((lines + 1))
  if ! await "[ \$(wc -l < '$work/keys.out') -ge $lines ]"; then
    fail "key $name: nothing arrived"
    lines=$(wc -l <"$work/keys.out")
    continue
  fi
  got=$(sed -n "${lines}p" "$work/keys.out")
  [[ ${got% *} == "$want" ]] || fail "key $name gave '${got% *}', expected '$want'"
done
tmx send-keys -t probe -l 'é'
lines=$((lines + 1))
await "[ \$(wc -l < '$work/keys.out') -ge $lines ]" && got=$(sed -n "${lines}p" "$work/keys.out") || got=none
[[ ${got% *} == "130 0" ]] || fail "é gave '${got% *}', expected '130 0'"
# A byte that begins no character is one key, which no screen uses; the key after it
# is a key of its own.
tmx send-keys -t probe -H ff
tmx send-keys -t probe y
lines=$((lines + 2))
await "[ \$(wc -l < '$work/keys.out') -ge $lines ]" || fail "byte 255 and y: nothing arrived"
got=$(sed -n "$((lines - 1)),${lines}p" "$work/keys.out" | cut -d' ' -f1-2 | paste -sd,)
[[ $got == "0 255,121 0" ]] || fail "byte 255 then y gave '$got', expected '0 255,121 0'"
# Insert toggled twice above: on after the first, off after the second.
grep -q '^0 82 1$' "$work/keys.out" || fail "the first Insert did not switch insert on"
[[ $(grep '^0 82 ' "$work/keys.out" | tail -1) == "0 82 0" ]] || fail "the second Insert did not switch it off"

# Too small a window asks to be enlarged; large enough again, the screen is whole.
tmx resize-window -t probe -x 70 -y 20
await "tmx capture-pane -p -t probe | head -1 | grep -q 'enlarge the terminal to 80 x 24 (it is 70 x 20); Ctrl-C quits'" ||
  fail "no enlarge request in a 70 x 20 window: $(tmx capture-pane -p -t probe | head -1)"
# Keys pressed while the request hides the screen answer nothing.
before=$(wc -l <"$work/keys.out")
tmx send-keys -t probe y Enter
sleep 0.5
[[ $(wc -l <"$work/keys.out") == "$before" ]] ||
  fail "keys reached the program behind the enlarge request: $(tail -n +$((before + 1)) "$work/keys.out")"
tmx resize-window -t probe -x "$columns" -y "$rows"
await "[[ \$(tmx capture-pane -p -t probe | sed -n 5p) == '$expected_top'* ]]" ||
  fail "the screen did not come back after the resize"
[[ $(tmx capture-pane -p -t probe | sed -n 12p) == "    B é☺"* ]] || fail "glyph row after the resize"

# The end: final rows on the normal screen, the cursor on row 16, modes as before.
tmx send-keys -t probe q
await "[ -e '$work/keys.status' ]" || fail "the probe did not end on q"
[[ $(cat "$work/keys.status" 2>/dev/null) == 0 ]] || fail "exit status $(cat "$work/keys.status" 2>/dev/null)"
await "[ -e '$work/stty.keys' ]"
cmp -s "$work/stty.before" "$work/stty.keys" || fail "terminal modes changed: $(diff "$work/stty.before" "$work/stty.keys")"
final=$(tmx capture-pane -p -t probe)
final_coloured=$(tmx capture-pane -p -e -t probe)
[[ $(row "$final" 1) == "╔═"* ]] || fail "final screen row 1: '$(row "$final" 1)'"
[[ $(row "$final" 5) == "║   SUMMARY"* ]] || fail "final screen row 5: '$(row "$final" 5)'"
[[ $(row "$final" 14) == "╚═"* ]] || fail "final screen row 14: '$(row "$final" 14)'"
has_sgr "$(row "$final_coloured" 1)" "$red" || fail "final screen not in colour: $(row "$final_coloured" 1 | cat -v)"
cursor=$(tmx display -p -t probe '#{cursor_x},#{cursor_y}')
[[ $cursor == "0,15" ]] || fail "cursor after the end at x,y $cursor, expected 0,15 (row 16)"
[[ ! -s $work/keys.err ]] || fail "the probe wrote to stderr: $(cat "$work/keys.err")"

# Stop signals: the terminal is put back and the status is 128 + the signal.
declare -A number=([TERM]=15 [HUP]=1 [QUIT]=3)
for sig in TERM HUP QUIT; do
  touch "$work/go.$sig"
  if ! await "grep -q '^ready' '$work/sig.$sig.out' 2>/dev/null"; then
    fail "SIG$sig run did not start"
    continue
  fi
  pid=$(awk '{print $2; exit}' "$work/sig.$sig.out")
  kill -s "$sig" "$pid"
  await "[ -e '$work/stty.$sig' ]" || { fail "SIG$sig did not end the probe"; continue; }
  [[ $(cat "$work/sig.$sig.status") == $((128 + number[$sig])) ]] ||
    fail "SIG$sig: exit status $(cat "$work/sig.$sig.status")"
  cmp -s "$work/stty.before" "$work/stty.$sig" ||
    fail "SIG$sig: terminal modes changed: $(diff "$work/stty.before" "$work/stty.$sig")"
done

# std::exit and an uncaught exception put the terminal back too.
declare -A way_key=([exit]=x [throw]=t) way_status=([exit]=3 [throw]=134)
for way in exit throw; do
  touch "$work/go.$way"
  if ! await "grep -q '^ready' '$work/way.$way.out' 2>/dev/null"; then
    fail "the $way run did not start"
    continue
  fi
  tmx send-keys -t probe "${way_key[$way]}"
  await "[ -e '$work/stty.$way' ]" || { fail "'${way_key[$way]}' did not end the probe"; continue; }
  [[ $(cat "$work/way.$way.status") == "${way_status[$way]}" ]] ||
    fail "$way: exit status $(cat "$work/way.$way.status")"
  cmp -s "$work/stty.before" "$work/stty.$way" || fail "$way: terminal modes changed"
  [[ $(tmx display -p -t probe '#{alternate_on}') == 0 ]] || fail "$way: still on the alternate screen"
done

# TERM=dumb: a clear notice, then headless on the same terminal.
touch "$work/go.dumb"
await "grep -q '^ready' '$work/dumb.out' 2>/dev/null" || fail "the TERM=dumb run did not start"
grep -q ' headless$' "$work/dumb.out" || fail "TERM=dumb did not fall back to headless: $(cat "$work/dumb.out")"
grep -q 'cannot use the terminal' "$work/dumb.err" || fail "no notice for TERM=dumb: $(cat "$work/dumb.err")"
tmx send-keys -t probe q Enter
await "[ -e '$work/finished' ]" || fail "the TERM=dumb run did not end on q"
[[ $(cat "$work/dumb.status" 2>/dev/null) == 0 ]] || fail "TERM=dumb exit status $(cat "$work/dumb.status" 2>/dev/null)"
dumb_screen=$(tmx capture-pane -p -e -t probe)
grep -q '^║   SUMMARY' <<<"$dumb_screen" || fail "TERM=dumb printed no final screen: $dumb_screen"
if grep -q $'\e' <<<"$dumb_screen"; then fail "TERM=dumb printed colours or escapes"; fi
