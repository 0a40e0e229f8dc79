#!/usr/bin/env bash
# Many small files in one run, against cp copying the same files:
#   bench/many_files.sh            (BUILD=build/bench RUNS=7 FILES=10000 OTHERS=90000)
# FILES small .TXT files are converted by one `linesweep '*.TXT'` and copied by one
# `cp *.TXT` into a fresh directory; then the same with OTHERS further entries (names
# that no pattern takes) in the directory. The commands take turns, round after round,
# on all processors and under `taskset -c 0`; the best and the median of each and the
# ratios to cp (best to best, median to median) are printed. The cost of a file must
# not grow with the size of its directory.
# Then FILES outputs replaced (each answered Y) against FILES new ones, on all
# processors: a rename over an existing file costs the file system more than one
# onto a free name. PART=replace measures only that, PART=cp only the first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench}
runs=${RUNS:-7}
files=${FILES:-10000}
others=${OTHERS:-90000}
generator=$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja" || true)

cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target linesweep >/dev/null
linesweep=$build/src/run/linesweep
scratch=$build/scratch-many
rm -rf "$scratch"
mkdir -p "$scratch/small" "$scratch/crowded"

make_files() {
  (cd "$1" && awk -v n="$files" 'BEGIN {
    for (i = 0; i < n; i++) {
      name = sprintf("F%07d.TXT", i)
      printf "line one of file %d   \r\nline two\t \r\n", i > name
      close(name)
    }
  }')
}
make_files "$scratch/small"
make_files "$scratch/crowded"
(cd "$scratch/crowded" && awk -v n="$others" 'BEGIN {
  for (i = 0; i < n; i++) { name = sprintf("other-entry-%07d.dat", i); printf "" > name; close(name) }
}')

# Each run starts from a directory with no outputs and an empty copy target.
clear_outputs() {
  find "$1" -maxdepth 1 -name '*.TX@' -delete
  rm -rf "$scratch/copy"
  mkdir "$scratch/copy"
  sync -f "$scratch" 2>/dev/null || sync
}

# seconds PREFIX... -- COMMAND: the wall-clock seconds COMMAND takes.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 </dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

run_linesweep() { (cd "$1" && "$linesweep" '*.TXT'); }
run_cp() { (cd "$1" && cp -- *.TXT "$scratch/copy/"); }

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
best() { sort -g | head -1; }

measure() {  # measure LABEL PREFIX...: prints the medians and the ratios
  local label=$1
  shift
  local -A times=()
  local round dir kind
  for ((round = 0; round < runs; round++)); do
    for dir in small crowded; do
      for kind in cp linesweep; do
        clear_outputs "$scratch/$dir"
        times[$dir-$kind]+="$(seconds "$@" "run_$kind" "$scratch/$dir") "
      done
    done
  done
  local which dir kind
  echo "$label: $files files, $runs rounds"
  for which in best median; do
    local -A v=()
    for dir in small crowded; do
      for kind in cp linesweep; do
        v[$dir-$kind]=$(tr ' ' '\n' <<<"${times[$dir-$kind]}" | grep . | $which)
      done
    done
    printf '  %-6s alone:           cp %.3f s   linesweep %.3f s   linesweep/cp %.2f\n' "$which" \
      "${v[small-cp]}" "${v[small-linesweep]}" "$(echo "${v[small-linesweep]} / ${v[small-cp]}" | bc -l)"
    printf '  %-6s among %d others: cp %.3f s   linesweep %.3f s   linesweep/cp %.2f\n' "$which" "$others" \
      "${v[crowded-cp]}" "${v[crowded-linesweep]}" "$(echo "${v[crowded-linesweep]} / ${v[crowded-cp]}" | bc -l)"
    printf '  %-6s crowded/alone, linesweep: %.2f\n' "$which" \
      "$(echo "${v[crowded-linesweep]} / ${v[small-linesweep]}" | bc -l)"
  done
}

# New outputs (none there) against replaced ones (every output there, each answered Y).
measure_replaced() {
  local new=() replaced=() round
  for ((round = 0; round < runs; round++)); do
    clear_outputs "$scratch/small"
    new+=("$(seconds run_linesweep "$scratch/small")")
    sync -f "$scratch" 2>/dev/null || sync
    replaced+=("$(seconds run_linesweep_yes "$scratch/small")")
  done
  local new_s replaced_s
  new_s=$(printf '%s\n' "${new[@]}" | median)
  replaced_s=$(printf '%s\n' "${replaced[@]}" | median)
  echo "replaced against new outputs: $files files, median of $runs"
  printf '  new %.3f s   replaced %.3f s   replaced/new %.2f   %.0f us more a file\n' \
    "$new_s" "$replaced_s" "$(echo "$replaced_s / $new_s" | bc -l)" \
    "$(echo "($replaced_s - $new_s) * 1000000 / $files" | bc -l)"
}
run_linesweep_yes() { (cd "$1" && yes | "$linesweep" '*.TXT'); }

# The functions run in this shell; taskset takes the subshell they start.
export -f run_linesweep run_cp
export linesweep scratch
part=${PART:-all}
if [ "$part" != replace ]; then
  measure "all processors" bash -c '"$@"' _
  measure "one processor (taskset -c 0)" taskset -c 0 bash -c '"$@"' _
fi
if [ "$part" != cp ]; then measure_replaced; fi
