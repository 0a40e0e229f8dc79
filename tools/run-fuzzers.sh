#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each one for
# FUZZ_SECONDS seconds (30 unless set) from a scratch copy of its seed corpus. The
# targets over the byte kernels run once at every level the processor has (as
# LINESWEEP_SIMD names them: scalar, sse2, avx2, avx512), so that a fault in a level this
# machine would not choose is still found.
# Exits non-zero when a target fails to build, crashes or breaks one of its checks;
# the input that did it is kept under the scratch directory and named in the output.
#
#   tools/run-fuzzers.sh                 # every target
#   FUZZ_SECONDS=600 tools/run-fuzzers.sh fuzz_convert
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-30}"
all_targets=(fuzz_convert fuzz_unjustify fuzz_command_line fuzz_dos_match fuzz_field_editor
             fuzz_screen_name fuzz_key_bytes fuzz_file_kind)
if [[ $# -gt 0 ]]; then targets=("$@"); else targets=("${all_targets[@]}"); fi

# The targets over the byte kernels run at every level, the others at the best.
over_kernels() {
  case "$1" in
    fuzz_convert | fuzz_unjustify | fuzz_file_kind) return 0 ;;
    *) return 1 ;;
  esac
}
levels_of() { if over_kernels "$1"; then echo "${levels[@]}"; else echo best; fi; }

command -v clang++ >/dev/null || { echo "run-fuzzers: clang++ is not installed" >&2; exit 1; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DLINESWEEP_FUZZ=ON -DLINESWEEP_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/linesweep-fuzz.XXXXXX")"

# The kernel levels this processor has, as the first target over them tells them
# (fuzz/level_note.h) before it runs a single input.
levels=()
for target in "${targets[@]}"; do
  if over_kernels "$target"; then
    told=$(cd "$scratch" && "$build/fuzz/$target" -runs=0 2>&1 | sed -n "s/^$target: levels //p")
    read -r -a levels <<<"$told"
    if [[ ${#levels[@]} -eq 0 ]]; then
      echo "run-fuzzers: $target did not tell the kernel levels" >&2
      exit 1
    fi
    break
  fi
done
failed=()
runs=0
for target in "${targets[@]}"; do
  for level in $(levels_of "$target"); do
    work="$scratch/$target-$level"
    mkdir -p "$work/corpus" "$work/findings"
    cp "$root/fuzz/corpus/$target/"* "$work/corpus/"
    # Seeds named crash-* are known findings kept as reproducers: they run first, on
    # their own, so a fault that is back shows at once.
    echo "== $target ($level): ${seconds}s"
    simd=()
    [[ $level != best ]] && simd=(env "LINESWEEP_SIMD=$level")
    if (cd "$work" && "${simd[@]}" "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 \
          -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/findings/" \
          corpus >"$work/log.txt" 2>&1); then
      grep -E '^stat::number_of_executed_units' "$work/log.txt" || true
      if [[ $level != best ]] && ! grep -q "byte kernels $level\$" "$work/log.txt"; then
        failed+=("$target ($level)")
        echo "run-fuzzers: $target did not run at level $level" >&2
      fi
    else
      failed+=("$target ($level)")
      tail -n 40 "$work/log.txt"
      echo "run-fuzzers: $target failed at level $level; inputs in $work/findings" >&2
    fi
    runs=$((runs + 1))
  done
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "run-fuzzers: FAILED: ${failed[*]} (scratch directory $scratch)" >&2
  exit 1
fi
rm -rf "$scratch"
echo "run-fuzzers: $runs runs of ${#targets[@]} targets (kernel levels: ${levels[*]}) ran ${seconds}s each without a finding"
