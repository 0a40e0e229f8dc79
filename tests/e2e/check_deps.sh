#!/usr/bin/env bash
# `make run` asks only for what building needs; `make check` for the test tools too.
# tools/check-deps.sh is run with a PATH that holds the build tools alone.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

tools=$SCRATCH/tools
mkdir -p "$tools"
for program in cmake g++ make; do
  found=$(command -v "$program") || { fail "$program is not installed"; exit 1; }
  ln -s "$found" "$tools/$program"
done
bash_path=$(command -v bash)

PATH=$tools "$bash_path" "$root/tools/check-deps.sh" --build >"$SCRATCH/out" 2>"$SCRATCH/err"
expect_eq "build only: exit status" "$?" 0
expect_empty "build only: stderr" "$SCRATCH/err"

PATH=$tools "$bash_path" "$root/tools/check-deps.sh" >"$SCRATCH/out" 2>"$SCRATCH/err"
expect_eq "build and tests: exit status" "$?" 1
expect_contains "build and tests: the test tools named" "$SCRATCH/err" \
  "tmux groff man-db dpkg-dev lintian"

