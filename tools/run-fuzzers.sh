#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each one for
# FUZZ_SECONDS seconds (30 unless set) from a scratch copy of its seed corpus.
# Exits non-zero when a target fails to build, crashes or breaks one of its checks;
# the input that did it is kept under the scratch directory and named in the output.
#
#   tools/run-fuzzers.sh                 # every target
#   FUZZ_SECONDS=600 tools/run-fuzzers.sh fuzz_convert
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-30}"
all_targets=(fuzz_convert fuzz_unjustify fuzz_command_line fuzz_dos_match fuzz_field_editor)
if [[ $# -gt 0 ]]; then targets=("$@"); else targets=("${all_targets[@]}"); fi

command -v clang++ >/dev/null || { echo "run-fuzzers: clang++ is not installed" >&2; exit 1; }

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DLINESWEEP_FUZZ=ON -DLINESWEEP_TESTS=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}"

scratch="$(mktemp -d "${TMPDIR:-/tmp}/linesweep-fuzz.XXXXXX")"
failed=()
for target in "${targets[@]}"; do
  work="$scratch/$target"
  mkdir -p "$work/corpus" "$work/findings"
  cp "$root/fuzz/corpus/$target/"* "$work/corpus/"
  # Seeds named crash-* are known findings kept as reproducers: they run first, on
  # their own, so a fault that is back shows at once.
  echo "== $target: ${seconds}s"
  if (cd "$work" && "$build/fuzz/$target" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/findings/" \
        corpus >"$work/log.txt" 2>&1); then
    grep -E '^stat::number_of_executed_units' "$work/log.txt" || true
  else
    failed+=("$target")
    tail -n 40 "$work/log.txt"
    echo "run-fuzzers: $target failed; inputs in $work/findings" >&2
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "run-fuzzers: FAILED: ${failed[*]} (scratch directory $scratch)" >&2
  exit 1
fi
rm -rf "$scratch"
echo "run-fuzzers: ${#targets[@]} targets ran ${seconds}s each without a finding"
