#!/usr/bin/env bash
# Throughput against peers, all on the same corpus in the same run:
#   bench/throughput.sh            (BUILD=build/bench RUNS=7 SIZE_MB=256 to change)
# The engine driver and the real linesweep binary headless (options off and all of
# /E /H /J /L), dd bs=1M (the user-space copy floor), cat, sed, perl and dos2unix -n
# (installed when missing and we are root). Every command runs on all CPUs and again
# under taskset -c 0. The commands take turns, round after round, so that a busy
# machine slows them alike; the file system is synced before each timed run. The best
# and the median of each, and the ratios of the best to dd's and cat's in the same CPU
# setting, are printed (a single run can be several times slower than the best, so the
# best is what is compared), then the peak RSS of each, and of the engine for a 16 MB
# corpus too (it must not grow with the file). The cost of reading each file's kind
# first (/A) is the engine with A against the engine with the reading A chose, and
# against /U /C; the report (/N, converting into nothing) against a run that writes.
# ONLY="auto chosen uc" (any of the names below) runs just those. Last, a WordStar
# document of the same size (make_corpus ... wordstar) through /H, /W and /W/P, engine
# and binary, taking turns the same way: the best and median of each, and /W and /W/P
# against /H.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/bench}
runs=${RUNS:-7}
size_mb=${SIZE_MB:-256}
generator=$(command -v ninja >/dev/null 2>&1 && echo "-G Ninja" || true)

cmake -S "$root" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target engine_driver make_corpus linesweep >/dev/null
driver=$build/bench/engine_driver
linesweep=$build/src/run/linesweep
scratch=$build/scratch
mkdir -p "$scratch/headless"
corpus=$scratch/corpus-${size_mb}m.txt
small=$scratch/corpus-16m.txt
copy=$scratch/copy.txt
[ -s "$corpus" ] || "$build/bench/make_corpus" "$corpus" $((size_mb * 1024 * 1024))
[ -s "$small" ] || "$build/bench/make_corpus" "$small" $((16 * 1024 * 1024))
# The binary converts BIG.TXT into BIG.TX@ in the current directory.
ln -sf "$corpus" "$scratch/headless/BIG.TXT"
bigout=$scratch/headless/BIG.TX@

note=""
if ! command -v dos2unix >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    apt-get install -y -qq dos2unix >/dev/null 2>&1 || note="dos2unix: could not be installed"
  else
    note="dos2unix: not installed (run as root to install it), left out"
  fi
fi
have_dos2unix=$(command -v dos2unix >/dev/null 2>&1 && echo 1 || echo 0)

# Every command writes a new file: the old output goes first, and the file system is
# synced, so that no run pays for the write-back or the freeing of the one before, and
# linesweep never asks before overwriting.
# pin is empty (all CPUs) or taskset -c 0 (one CPU) while the rounds run.
pin=()
run_dd() { "${pin[@]}" dd if="$corpus" of="$copy" bs=1M status=none; }
run_cat() { "${pin[@]}" cat "$corpus" >"$copy"; }
run_sed() { LC_ALL=C "${pin[@]}" sed 's/ *\r$/\r/' "$corpus" >"$copy"; }
run_perl() { "${pin[@]}" perl -pe 's/ *\r$/\r/' "$corpus" >"$copy"; }
run_dos2unix() { "${pin[@]}" dos2unix -q -n "$corpus" "$copy" 2>/dev/null; }
run_off() { "${pin[@]}" "$driver" "$corpus" "$copy" 2>/dev/null; }
run_all() { "${pin[@]}" "$driver" "$corpus" "$copy" EHJL 2>/dev/null; }
run_auto() { "${pin[@]}" "$driver" "$corpus" "$copy" A 2>/dev/null; }
run_chosen() { "${pin[@]}" "$driver" "$corpus" "$copy" "$chosen" 2>/dev/null; }
run_uc() { "${pin[@]}" "$driver" "$corpus" "$copy" UC 2>/dev/null; }
run_bin_off() { (cd "$scratch/headless" && "${pin[@]}" "$linesweep" 'BIG.TXT' </dev/null >/dev/null); }
run_bin_dry() { (cd "$scratch/headless" && "${pin[@]}" "$linesweep" 'BIG.TXT/N' </dev/null >/dev/null); }
run_bin_all() { (cd "$scratch/headless" && "${pin[@]}" "$linesweep" 'BIG.TXT/E/H/J/L' </dev/null >/dev/null); }
clear_outputs() {
  rm -f "$copy" "$bigout"
  sync -f "$scratch" 2>/dev/null || sync
}

names=(dd cat sed perl)
[ "$have_dos2unix" -eq 1 ] && names+=(dos2unix)
names+=(off all bin_off bin_all bin_dry auto chosen uc)
# The switches the corpus's kind is read with under A.
chosen=$("$driver" "$corpus" /dev/null A 2>&1 | sed -n 's/^kind .* reading //p')
if [ -n "${ONLY:-}" ]; then read -r -a names <<<"$ONLY"; fi
declare -A label=(
  [dd]="dd bs=1M"
  [cat]="cat corpus > copy"
  [sed]="sed 's/ *\\r\$/\\r/'"
  [perl]="perl -pe 's/ *\\r\$/\\r/'"
  [dos2unix]="dos2unix -n"
  [off]="engine, options off"
  [all]="engine, /E /H /J /L"
  [bin_off]="linesweep headless, options off"
  [bin_all]="linesweep headless, /E/H/J/L"
  [bin_dry]="linesweep /N, the report (no write)"
  [auto]="engine, /A: the kind, then its reading"
  [chosen]="engine, the reading /A chose (/$chosen)"
  [uc]="engine, /U /C"
)

# The checks first: with every option off the engine gives what sed gives on this
# corpus, and the binary gives what the engine gives.
clear_outputs
run_sed && mv "$copy" "$scratch/sed.txt"
run_off && mv "$copy" "$scratch/engine.txt"
run_bin_off
agree_sed=$(cmp -s "$scratch/engine.txt" "$scratch/sed.txt" && echo yes || echo NO)
agree_bin=$(cmp -s "$bigout" "$scratch/engine.txt" && echo yes || echo NO)
clear_outputs
run_all && mv "$copy" "$scratch/engine.txt"
run_bin_all
agree_bin_all=$(cmp -s "$bigout" "$scratch/engine.txt" && echo yes || echo NO)
clear_outputs
run_auto && mv "$copy" "$scratch/engine.txt"
run_chosen
agree_auto=$(cmp -s "$copy" "$scratch/engine.txt" && echo yes || echo NO)
rm -f "$scratch/sed.txt" "$scratch/engine.txt"
cat "$corpus" "$small" >/dev/null  # in the page cache for everyone

pinned_to_one=(taskset -c 0)
command -v taskset >/dev/null 2>&1 || { pinned_to_one=(); note+="${note:+; }taskset: missing, 'one CPU' runs on all"; }
declare -A times
for ((round = 0; round < runs; round++)); do
  for setting in all one; do
    if [ "$setting" = one ]; then pin=("${pinned_to_one[@]}"); else pin=(); fi
    for name in "${names[@]}"; do
      clear_outputs
      start=$(date +%s%N)
      "run_$name"
      end=$(date +%s%N)
      times[$name.$setting]+="$(((end - start) / 1000)) "
    done
  done
done
pin=()
clear_outputs

median_ms() { printf '%s\n' $1 | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'; }
best_ms() { printf '%s\n' $1 | sort -n | head -1 | awk '{ printf "%.1f", $1 / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
declare -A ms best
for key in "${!times[@]}"; do
  ms[$key]=$(median_ms "${times[$key]}")
  best[$key]=$(best_ms "${times[$key]}")
done

echo "corpus: ${size_mb} MB, $(wc -l <"$corpus") lines; $runs runs of each, the commands taking turns"
for setting in all one; do
  [ "$setting" = all ] && echo "== all CPUs (best ms, median ms, best against dd and cat)" ||
    echo "== taskset -c 0 (best ms, median ms, best against dd and cat)"
  for name in "${names[@]}"; do
    key=$name.$setting
    extra=""
    case $name in
      off | all | bin_off | bin_all | bin_dry | auto | chosen | uc)
        [ -n "${best[dos2unix.$setting]:-}" ] &&
          extra="   $(ratio "${best[dos2unix.$setting]}" "${best[$key]}") x faster than dos2unix" ;;
    esac
    [ -n "${best[dd.$setting]:-}" ] || { printf '%-40s %8s %8s\n' "${label[$name]}" "${best[$key]}" "${ms[$key]}"; continue; }
    printf '%-34s %8s %8s   %5s x dd   %5s x cat%s\n' "${label[$name]}" "${best[$key]}" "${ms[$key]}" \
      "$(ratio "${best[$key]}" "${best[dd.$setting]}")" \
      "$([ -n "${best[cat.$setting]:-}" ] && ratio "${best[$key]}" "${best[cat.$setting]}")" "$extra"
  done
done
[ -n "$note" ] && echo "$note"
echo "options-off output equals sed's: $agree_sed; the binary's equals the engine's: off $agree_bin, /E/H/J/L $agree_bin_all"
for setting in all one; do
  [ -n "${best[auto.$setting]:-}" ] && [ -n "${best[chosen.$setting]:-}" ] &&
    echo "/A against its reading /$chosen ($setting CPUs): best $(ratio "${best[auto.$setting]}" "${best[chosen.$setting]}"), median $(ratio "${ms[auto.$setting]}" "${ms[chosen.$setting]}")"
  [ -n "${best[auto.$setting]:-}" ] && [ -n "${best[uc.$setting]:-}" ] &&
    echo "/A against /U /C ($setting CPUs): best $(ratio "${best[auto.$setting]}" "${best[uc.$setting]}"), median $(ratio "${ms[auto.$setting]}" "${ms[uc.$setting]}")"
done
echo "/A's output equals that of the reading it chose: $agree_auto"
for setting in all one; do
  [ -n "${best[bin_dry.$setting]:-}" ] && [ -n "${best[bin_off.$setting]:-}" ] &&
    echo "/N against a run, options off ($setting CPUs): best $(ratio "${best[bin_dry.$setting]}" "${best[bin_off.$setting]}"), median $(ratio "${ms[bin_dry.$setting]}" "${ms[bin_off.$setting]}")"
done

if [ -x /usr/bin/time ]; then
  # peak_rss OUT COMMAND...: the command's own peak, its standard output into OUT.
  peak_rss() {
    local out=$1
    shift
    clear_outputs
    /usr/bin/time -f %M -o "$scratch/rss" "$@" >"$out" 2>/dev/null </dev/null || true
    tail -1 "$scratch/rss"
  }
  declare -A rss=(
    [dd]=$(peak_rss /dev/null dd if="$corpus" of="$copy" bs=1M status=none)
    [cat]=$(peak_rss "$copy" cat "$corpus")
    [sed]=$(LC_ALL=C peak_rss "$copy" sed 's/ *\r$/\r/' "$corpus")
    [perl]=$(peak_rss "$copy" perl -pe 's/ *\r$/\r/' "$corpus")
    [off]=$(peak_rss /dev/null "$driver" "$corpus" "$copy")
    [all]=$(peak_rss /dev/null "$driver" "$corpus" "$copy" EHJL)
    [bin_off]=$(cd "$scratch/headless" && peak_rss /dev/null "$linesweep" 'BIG.TXT')
    [bin_all]=$(cd "$scratch/headless" && peak_rss /dev/null "$linesweep" 'BIG.TXT/E/H/J/L')
    [bin_dry]=$(cd "$scratch/headless" && peak_rss /dev/null "$linesweep" 'BIG.TXT/N')
    [auto]=$(peak_rss /dev/null "$driver" "$corpus" "$copy" A)
    [chosen]=$(peak_rss /dev/null "$driver" "$corpus" "$copy" "$chosen")
    [uc]=$(peak_rss /dev/null "$driver" "$corpus" "$copy" UC)
  )
  [ "$have_dos2unix" -eq 1 ] && rss[dos2unix]=$(peak_rss /dev/null dos2unix -q -n "$corpus" "$copy")
  echo "peak RSS (KiB):"
  for name in "${names[@]}"; do printf '  %-32s %8s\n' "${label[$name]}" "${rss[$name]}"; done
  printf '  %-32s %8s\n' "engine /E /H /J /L, 16 MB corpus" "$(peak_rss /dev/null "$driver" "$small" "$copy" EHJL)"
  clear_outputs
fi

# The WordStar document: /W and /W/P against /H on the same corpus.
wordstar=$scratch/wordstar-${size_mb}m.ws
[ -s "$wordstar" ] || "$build/bench/make_corpus" "$wordstar" $((size_mb * 1024 * 1024)) wordstar
ln -sf "$wordstar" "$scratch/headless/BIGWS.TXT"
wsout=$scratch/headless/BIGWS.TX@
cat "$wordstar" >/dev/null
ws_names=(ws_h ws_w ws_wp bin_ws_h bin_ws_w bin_ws_wp)
declare -A ws_label=(
  [ws_h]="engine, /H" [ws_w]="engine, /W" [ws_wp]="engine, /W/P"
  [bin_ws_h]="linesweep headless, /H" [bin_ws_w]="linesweep headless, /W"
  [bin_ws_wp]="linesweep headless, /W/P"
)
run_ws_h() { "${pin[@]}" "$driver" "$wordstar" "$copy" H 2>/dev/null; }
run_ws_w() { "${pin[@]}" "$driver" "$wordstar" "$copy" W 2>/dev/null; }
run_ws_wp() { "${pin[@]}" "$driver" "$wordstar" "$copy" WP 2>/dev/null; }
run_bin_ws() { (cd "$scratch/headless" && "${pin[@]}" "$linesweep" "BIGWS.TXT$1" </dev/null >/dev/null); }
run_bin_ws_h() { run_bin_ws /H; }
run_bin_ws_w() { run_bin_ws /W; }
run_bin_ws_wp() { run_bin_ws /W/P; }
declare -A ws_times
for ((round = 0; round < runs; round++)); do
  for setting in all one; do
    if [ "$setting" = one ]; then pin=("${pinned_to_one[@]}"); else pin=(); fi
    for name in "${ws_names[@]}"; do
      rm -f "$copy" "$wsout"
      sync -f "$scratch" 2>/dev/null || sync
      start=$(date +%s%N)
      "run_$name"
      end=$(date +%s%N)
      ws_times[$name.$setting]+="$(((end - start) / 1000)) "
    done
  done
done
pin=()
rm -f "$copy" "$wsout"
echo "WordStar corpus: ${size_mb} MB, $(wc -l <"$wordstar") lines; $runs runs of each, taking turns"
for setting in all one; do
  [ "$setting" = all ] && echo "== all CPUs (best ms, median ms; best and median against /H)" ||
    echo "== taskset -c 0 (best ms, median ms; best and median against /H)"
  for name in "${ws_names[@]}"; do
    key=$name.$setting
    base=ws_h
    case $name in bin_*) base=bin_ws_h ;; esac
    b=$(best_ms "${ws_times[$key]}")
    m=$(median_ms "${ws_times[$key]}")
    printf '%-34s %8s %8s   %5s x /H   %5s x /H (median)\n' "${ws_label[$name]}" "$b" "$m" \
      "$(ratio "$b" "$(best_ms "${ws_times[$base.$setting]}")")" \
      "$(ratio "$m" "$(median_ms "${ws_times[$base.$setting]}")")"
  done
done
