#!/usr/bin/env bash
# Engine throughput against cat and sed on the same corpus, in the same run.
#   bench/throughput.sh            (BUILD=build/bench RUNS=5 SIZE_MB=256 to change)
# Prints the median wall time of each command, the ratios, and the engine's peak RSS
# for the full corpus and for a 16 MB one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench}
runs=${RUNS:-5}
size_mb=${SIZE_MB:-256}
generator=$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja" || true)

cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target engine_driver make_corpus >/dev/null
driver=$build/bench/engine_driver
scratch=$build/scratch
mkdir -p "$scratch"
corpus=$scratch/corpus-${size_mb}m.txt
small=$scratch/corpus-16m.txt
copy=$scratch/copy.txt
[ -s "$corpus" ] || "$build/bench/make_corpus" "$corpus" $((size_mb * 1024 * 1024))
[ -s "$small" ] || "$build/bench/make_corpus" "$small" $((16 * 1024 * 1024))
cat "$corpus" "$small" >/dev/null  # in the page cache for everyone

# median_ms COMMAND...: runs it $runs times, prints the median wall time in ms.
median_ms() {
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

run_cat() { cat "$corpus" >"$copy"; }
run_sed() { LC_ALL=C sed 's/ *\r$/\r/' "$corpus" >"$copy"; }
run_off() { "$driver" "$corpus" "$copy" 2>/dev/null; }
run_all() { "$driver" "$corpus" "$copy" EHJL 2>/dev/null; }
run_ehl() { "$driver" "$corpus" "$copy" EHL 2>/dev/null; }

# The engine with every option off must give what sed gives on this corpus.
run_sed && cp "$copy" "$scratch/sed.txt" && run_off
if cmp -s "$copy" "$scratch/sed.txt"; then agree="yes"; else agree="NO"; fi
rm -f "$scratch/sed.txt"

t_cat=$(median_ms run_cat)
t_sed=$(median_ms run_sed)
t_off=$(median_ms run_off)
t_all=$(median_ms run_all)
t_ehl=$(median_ms run_ehl)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
rss_kb() { /usr/bin/time -f %M "$driver" "$1" "$copy" EHJL 2>&1 >/dev/null | tail -1; }

echo "corpus: ${size_mb} MB, $(wc -l <"$corpus") lines; median of $runs runs"
printf '%-34s %9s ms\n' "cat corpus > copy" "$t_cat"
printf '%-34s %9s ms\n' "sed 's/ *\\r\$/\\r/' corpus > copy" "$t_sed"
printf '%-34s %9s ms   %s x cat   %s x faster than sed\n' "engine, options off" "$t_off" \
  "$(ratio "$t_off" "$t_cat")" "$(ratio "$t_sed" "$t_off")"
printf '%-34s %9s ms   %s x cat   %s x faster than sed\n' "engine, /E /H /J /L" "$t_all" \
  "$(ratio "$t_all" "$t_cat")" "$(ratio "$t_sed" "$t_all")"
printf '%-34s %9s ms   %s x cat   %s x faster than sed\n' "engine, /E /H /L (no un-justify)" "$t_ehl" \
  "$(ratio "$t_ehl" "$t_cat")" "$(ratio "$t_sed" "$t_ehl")"
echo "options-off output equals sed's: $agree"
if [ -x /usr/bin/time ]; then
  echo "peak RSS, engine /E /H /J /L: ${size_mb} MB corpus $(rss_kb "$corpus") KiB, 16 MB corpus $(rss_kb "$small") KiB"
fi
rm -f "$copy"
