#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each one for
# FUZZ_SECONDS seconds (30 unless set) from a scratch copy of its seed corpus. The
# targets over the byte kernels run once at every level the processor has
# (LINESWEEP_SIMD=scalar, sse2, avx2, avx512), so that a fault in a level this machine would
# not choose is still found.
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

# The kernel levels this processor has: the plain one always; the wide ones need the
# bit instructions that come with AVX2 as well.
levels=(scalar)
case "$(uname -m)" in
  x86_64 | i?86)
    levels+=(sse2)
    flags=$(grep -m1 '^flags' /proc/cpuinfo || true)
    if [[ " $flags " == *" avx2 "* && " $flags " == *" bmi1 "* && " $flags " == *" bmi2 "* &&
          " $flags " == *" popcnt "* ]]; then
      levels+=(avx2)
      if [[ " $flags " == *" avx512f "* && " $flags " == *" avx512bw "* &&
            " $flags " == *" avx512_vbmi2 "* ]]; then
        levels+=(avx512)
      fi
    fi
    ;;
esac
levels_of() {
  case "$1" in
    fuzz_convert | fuzz_unjustify | fuzz_file_kind) echo "${levels[@]}" ;;
    *) echo best ;;
  esac
}

command -v clang++ >/dev/null || { echo "run-fuzzers: clang++ is not installed" >&2; exit 1; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DLINESWEEP_FUZZ=ON -DLINESWEEP_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/linesweep-fuzz.XXXXXX")"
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
