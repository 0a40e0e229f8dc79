#!/usr/bin/env bash
# Many small files in one run, against cp copying the same files:
#   bench/many_files.sh            (BUILD=build/bench RUNS=7 FILES=10000 OTHERS=90000)
# FILES small .TXT files are converted by one `linesweep '*.TXT'` and copied by one
# `cp *.TXT` into a fresh directory; then the same with OTHERS further entries (names
# that no pattern takes) in the directory. The commands take turns, round after round,
# on all processors and under `taskset -c CPU` (CPU=0 unless given); the best and the median of each and the
# ratios to cp (best to best, median to median) are printed. The cost of a file must
# not grow with the size of its directory.
# Then FILES outputs replaced (each answered Y) against FILES new ones, on all
# processors: a rename over an existing file costs the file system more than one
# onto a free name. Then one process a file: EXEC_FILES one-line files, each given to
# its own `linesweep NAME` by `find -exec`, against `dos2unix -n NAME NAME.out` run the
# same way (where it is installed), on all processors, and then EXEC_RUNS (200) of them
# timed a process at a time, the two taking turns. Then a tree: TREE_FILES small files in 100
# folders (10 folders of 10), converted by one `linesweep '*.TXT' /S` (each output
# beside its input) and by one `linesweep '*.TXT' /S --output-dir=COPY` against one
# `cp -r` of the same tree, round after round, on all processors and under
# `taskset -c CPU`, and the system calls each makes a file. PART=replace, PART=exec,
# PART=cp or PART=tree measures only that part.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench}
runs=${RUNS:-7}
files=${FILES:-10000}
others=${OTHERS:-90000}
cpu=${CPU:-0}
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
# The flat folders, for every part but the tree.
if [ "${PART:-all}" != tree ]; then
  make_files "$scratch/small"
  make_files "$scratch/crowded"
  (cd "$scratch/crowded" && awk -v n="$others" 'BEGIN {
    for (i = 0; i < n; i++) { name = sprintf("other-entry-%07d.dat", i); printf "" > name; close(name) }
  }')
fi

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

# One process a one-line file: linesweep writes NAME.TX@ beside each, and dos2unix -n
# writes NAME.TXT.out beside each, a new file as linesweep's is (both folders are
# cleared of outputs before every round).
make_one_liners() {
  rm -rf "$1"
  mkdir -p "$1"
  (cd "$1" && awk -v n="${EXEC_FILES:-2000}" 'BEGIN {
    for (i = 0; i < n; i++) { name = sprintf("L%07d.TXT", i); printf "one line %d\r\n", i > name; close(name) }
  }')
  sync -f "$1" 2>/dev/null || sync
}
run_exec_linesweep() { (cd "$1" && find . -name '*.TXT' -exec "$linesweep" {} \;); }
run_exec_dos2unix() { (cd "$1" && find . -name '*.TXT' -exec dos2unix -q -n {} {}.out \;); }
measure_exec() {
  if ! command -v dos2unix >/dev/null 2>&1; then
    echo "one process a file: dos2unix is not installed, not measured"
    return
  fi
  local -a ours=() theirs=()
  local round
  make_one_liners "$scratch/exec-linesweep"
  make_one_liners "$scratch/exec-dos2unix"
  for ((round = 0; round < runs; round++)); do
    find "$scratch/exec-linesweep" -name '*.TX@' -delete
    sync -f "$scratch" 2>/dev/null || sync
    ours+=("$(seconds run_exec_linesweep "$scratch/exec-linesweep")")
    find "$scratch/exec-dos2unix" -name '*.out' -delete
    sync -f "$scratch" 2>/dev/null || sync
    theirs+=("$(seconds run_exec_dos2unix "$scratch/exec-dos2unix")")
  done
  local which a b
  echo "one process a file (find -exec, against dos2unix -n): ${EXEC_FILES:-2000} one-line files, $runs rounds"
  for which in best median; do
    a=$(printf '%s\n' "${ours[@]}" | $which)
    b=$(printf '%s\n' "${theirs[@]}" | $which)
    printf '  %-6s dos2unix %.3f s   linesweep %.3f s   linesweep/dos2unix %.2f\n' "$which" \
      "$b" "$a" "$(echo "$a / $b" | bc -l)"
  done
  # And a process at a time, from fork to wait, the two taking turns on the same files.
  cmake --build "$build" --target exec_timer >/dev/null
  find "$scratch/exec-linesweep" -name '*.TX@' -delete
  echo "one process a file, a process at a time: median of ${EXEC_RUNS:-200} one-line files"
  "$build/bench/exec_timer" "${EXEC_RUNS:-200}" "$scratch/exec-linesweep" "$linesweep" \
    "$(command -v dos2unix)"
}

# A tree of TREE_FILES files in 100 folders, 10 below each of 10.
make_tree() {
  rm -rf "$scratch/tree"
  local top sub
  for ((top = 0; top < 10; top++)); do
    for ((sub = 0; sub < 10; sub++)); do
      mkdir -p "$scratch/tree/D$top/S$sub"
      (cd "$scratch/tree/D$top/S$sub" && awk -v n="$((${TREE_FILES:-10000} / 100))" 'BEGIN {
        for (i = 0; i < n; i++) {
          name = sprintf("F%05d.TXT", i)
          printf "line one of file %d   \r\nline two\t \r\n", i > name
          close(name)
        }
      }')
    done
  done
}
run_tree_cp() { cp -r "$scratch/tree" "$scratch/tree-copy"; }
run_tree_beside() { (cd "$scratch/tree" && "$linesweep" '*.TXT' /S); }
run_tree_outdir() { (cd "$scratch/tree" && "$linesweep" '*.TXT' /S --output-dir="$scratch/tree-copy"); }
clear_tree() {
  find "$scratch/tree" -name '*.TX@' -delete
  rm -rf "$scratch/tree-copy"
  sync -f "$scratch" 2>/dev/null || sync
}
measure_tree() {  # measure_tree LABEL PREFIX...
  local label=$1
  shift
  local -A times=()
  local round kind which
  for ((round = 0; round < runs; round++)); do
    for kind in cp beside outdir; do
      clear_tree
      times[$kind]+="$(seconds "$@" "run_tree_$kind") "
    done
  done
  echo "a tree, $label: ${TREE_FILES:-10000} files in 100 folders, $runs rounds"
  for which in best median; do
    local -A v=()
    for kind in cp beside outdir; do
      v[$kind]=$(tr ' ' '\n' <<<"${times[$kind]}" | grep . | $which)
    done
    printf '  %-6s cp -r %.3f s   /S %.3f s (/cp %.2f)   /S --output-dir %.3f s (/cp %.2f)\n' \
      "$which" "${v[cp]}" "${v[beside]}" "$(echo "${v[beside]} / ${v[cp]}" | bc -l)" \
      "${v[outdir]}" "$(echo "${v[outdir]} / ${v[cp]}" | bc -l)"
  done
}

# The system calls each of the three makes, a file of the tree (strace -c, where it is
# installed): what the kernel is asked beyond the open, read, write and link a copy needs.
count_tree_calls() {
  if ! command -v strace >/dev/null 2>&1; then
    echo "a tree's system calls: strace is not installed, not counted"
    return
  fi
  local kind per=${TREE_FILES:-10000}
  echo "a tree's system calls a file (strace -c), ${TREE_FILES:-10000} files:"
  for kind in cp beside outdir; do
    clear_tree
    strace -c -f -o "$scratch/calls-$kind" bash -c 'run_tree_'$kind >/dev/null 2>&1 </dev/null
    printf '  %-7s' "$kind"
    awk -v per="$per" '$NF == "total" { all = $4 }
      $NF != "total" && $4 ~ /^[0-9]+$/ && $4 >= per / 2 { printf " %s %.1f", $NF, $4 / per }
      END { printf "   (%.1f in all)\n", all / per }' "$scratch/calls-$kind"
  done
  clear_tree
}

# The functions run in this shell; taskset takes the subshell they start.
export -f run_linesweep run_cp run_tree_cp run_tree_beside run_tree_outdir
export linesweep scratch
part=${PART:-all}
if [ "$part" = all ] || [ "$part" = cp ]; then
  measure "all processors" bash -c '"$@"' _
  measure "one processor (taskset -c $cpu)" taskset -c "$cpu" bash -c '"$@"' _
fi
if [ "$part" = all ] || [ "$part" = replace ]; then measure_replaced; fi
if [ "$part" = all ] || [ "$part" = exec ]; then measure_exec; fi
if [ "$part" = all ] || [ "$part" = tree ]; then
  make_tree
  measure_tree "all processors" bash -c '"$@"' _
  measure_tree "one processor (taskset -c $cpu)" taskset -c "$cpu" bash -c '"$@"' _
  count_tree_calls
fi
