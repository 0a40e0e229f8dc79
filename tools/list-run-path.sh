#!/usr/bin/env bash
# Lists the functions of linesweep that a one-file run goes through (headless, one
# one-line file, a new output), for cmake/run_path_functions.txt: the build places
# them together at the start of the program's code, so that a process a file maps a
# few pages of code instead of pages spread over the whole program.
#
#   tools/list-run-path.sh [BUILD]   (default: build/release; needs valgrind)
#
# BUILD is a build tree of the kind that is shipped (make build: RelWithDebInfo), as
# the compiler names some functions after what it made of them. The list goes to
# standard output, in the order of the functions in the program. A function the list
# names that no longer exists costs nothing but its place; run this again after larger
# changes and commit the result. The byte kernels run at the processor's SIMD level,
# which valgrind may not offer, so a kernel met is listed at every level.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
program=$build/src/run/linesweep
[ -x "$program" ] || { echo "list-run-path: no program at $program" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "list-run-path: needs valgrind" >&2; exit 1; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/linesweep-run-path.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
printf 'one line\r\n' >"$scratch/ONE.TXT"
(cd "$scratch" && valgrind -q --tool=callgrind --demangle=no \
  --callgrind-out-file="$scratch/calls" "$program" ONE.TXT </dev/null >/dev/null 2>"$scratch/log") ||
  { cat "$scratch/log" >&2; exit 1; }

# The functions that ran, as callgrind names them (fn= and cfn= lines name each one
# once), that the program itself defines, in the order of the program's code, each
# under all of its names.
nm --defined-only "$program" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }' >"$scratch/functions"
python3 - "$scratch/calls" "$scratch/functions" <<'PY'
import re, sys
calls, functions = sys.argv[1:]
ran = set()
for line in open(calls):
    m = re.match(r'c?fn=\(\d+\) (.+)', line)
    if m: ran.add(m.group(1).strip())
table = sorted((int(a, 16), n) for a, n in (l.split() for l in open(functions)))
# A function goes by each of its names (a constructor's C1 and C2 are one code, in a
# section named after one of them).
ranAt = {address for address, name in table if name in ran}
listed = []
for address, name in table:
    if address not in ranAt or name.endswith('.cold'): continue
    name = re.sub(r'(11Scalar|9Sse2|9Avx2|11Avx512)Level', '*Level', name)
    if name not in listed: listed.append(name)
print('\n'.join(listed))
PY
