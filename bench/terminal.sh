#!/usr/bin/env bash
# The program in a real terminal (a private tmux server, 80 x 25):
#   bench/terminal.sh            (BUILD=build/bench RUNS=5 SIZE_MB=256 to change)
# 1. A conversion of the benchmark corpus in the terminal against the same conversion
#    headless: medians of RUNS runs each, the ratio, and whether a running line count
#    was seen on the screen while it went on.
# 2. The CPU the program takes while a question waits: started on a file whose output
#    exists, so the overwrite question waits; utime + stime from /proc over 5 seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench}
runs=${RUNS:-5}
size_mb=${SIZE_MB:-256}
generator=$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja" || true)
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 1; }

cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target make_corpus linesweep >/dev/null
linesweep=$build/src/run/linesweep
scratch=$build/scratch
work=$scratch/terminal
mkdir -p "$work"
corpus=$scratch/corpus-${size_mb}m.txt
[ -s "$corpus" ] || "$build/bench/make_corpus" "$corpus" $((size_mb * 1024 * 1024))
ln -sf "$corpus" "$work/BIG.TXT"
cat "$corpus" >/dev/null

socket=linesweep-bench-$$-$RANDOM
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null || true' EXIT
tmx new-session -d -x 80 -y 25 -s run \
  "env -i PATH=/usr/bin:/bin HOME=/ TERM=screen-256color LC_ALL=C.UTF-8 PS1='prompt$ ' sh"
screen=$work/screen.txt

# wait_file SECONDS FILE: until FILE exists.
wait_file() {
  local tries=$(($1 * 50))
  while [ ! -e "$2" ] && [ "$tries" -gt 0 ]; do sleep 0.02; tries=$((tries - 1)); done
  [ -e "$2" ]
}

# One run in the terminal: the elapsed nanoseconds land in $work/elapsed; the screen is
# looked at meanwhile, for a count that is neither blank nor the final one.
terminal_run() {
  rm -f "$work/BIG.TX@" "$work/elapsed"
  tmx send-keys -t run "cd '$work' && s=\$(date +%s%N) && '$linesweep' 'BIG.TXT' && e=\$(date +%s%N) && clear && echo \$((e - s)) > elapsed" Enter
  while [ ! -e "$work/elapsed" ]; do
    tmx capture-pane -p -t run >"$screen"
    if grep -qE 'Working On Line Number: +[0-9]+' "$screen"; then
      grep -oE 'Working On Line Number: +[0-9]+' "$screen" | grep -oE '[0-9]+$' >>"$work/counts"
    fi
    sleep 0.05
  done
  wait_file 5 "$work/elapsed"
  sleep 0.1
  cat "$work/elapsed"
}

headless_run() {
  rm -f "$work/BIG.TX@"
  local s e
  s=$(date +%s%N)
  (cd "$work" && "$linesweep" 'BIG.TXT' </dev/null >/dev/null)
  e=$(date +%s%N)
  echo $((e - s))
}

rm -f "$work/counts"
terminal_times=() headless_times=()
for ((round = 0; round < runs; round++)); do
  terminal_times+=("$(terminal_run)")
  headless_times+=("$(headless_run)")
done
rm -f "$work/BIG.TX@"
median_ms() { printf '%s\n' "$@" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1e6 }'; }
t_terminal=$(median_ms "${terminal_times[@]}")
t_headless=$(median_ms "${headless_times[@]}")
lines=$(wc -l <"$corpus")
live=$(sort -un "$work/counts" 2>/dev/null | awk -v last="$lines" '$1 > 0 && $1 < last' | wc -l)
echo "corpus: ${size_mb} MB, $lines lines; median of $runs runs each"
printf '%-30s %9s ms\n' "in the terminal (tmux)" "$t_terminal"
printf '%-30s %9s ms\n' "headless" "$t_headless"
echo "terminal / headless: $(awk -v a="$t_terminal" -v b="$t_headless" 'BEGIN { printf "%.2f", a / b }')"
echo "running counts seen on the screen during the runs: $live"

# The overwrite question waits: how much CPU does the waiting take?
printf 'x  \r\n' >"$work/Q.TXT"
printf 'old' >"$work/Q.TX@"
rm -f "$work/pid"
tmx send-keys -t run "clear; cd '$work' && echo \$\$ > pid && exec '$linesweep' 'Q.TXT'" Enter
wait_file 10 "$work/pid"
pid=$(cat "$work/pid")
for ((tries = 0; tries < 250; tries++)); do
  tmx capture-pane -p -t run | grep -q 'OVERWRITE? (Y/N)' && break
  sleep 0.02
done
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep 5
after=$(ticks)
echo "CPU while the overwrite question waits: $(awk -v d=$((after - before)) -v hz="$hz" 'BEGIN { printf "%.2f", 100 * d / hz / 5 }')% of a core ($((after - before)) ticks of 1/$hz s in 5 s)"
tmx send-keys -t run n
sleep 0.3
rm -f "$work/Q.TXT" "$work/Q.TX@" "$work/pid" "$work/elapsed" "$work/counts" "$screen"
