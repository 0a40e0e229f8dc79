#!/usr/bin/env bash
# A real full disk: a small tmpfs as the current directory. The output keeps every
# byte the disk took, all of it the start of the full conversion.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

disk=$SCRATCH/disk
mkdir -p "$SCRATCH/in"
mount_tmpfs "$disk" 64k 0755 || exit 1

# About 600 KB of text, more than the disk holds.
awk 'BEGIN { for (i = 1; i <= 20000; i++) printf "line %06d of the archive    \r\n", i }' \
  >"$SCRATCH/in/BIG.TXT"
(cd "$SCRATCH" && "$BIN" 'IN\BIG.TXT' </dev/null >/dev/null 2>&1)  # the whole conversion
expected=$SCRATCH/BIG.TX@

run_linesweep "$disk" /dev/null '..\IN\BIG.TXT'
expect_eq "full disk: exit code" "$RC" 1
expect_eq "full disk: message" "$(cat "$ERR")" \
  "linesweep: Disk full: writing BIG.TX@ (No space left on device)"
expect_empty "full disk: stdout" "$OUT"
size=$(stat -c %s "$disk/BIG.TX@" 2>/dev/null || echo 0)
[ "$size" -gt 0 ] || fail "full disk: the output is empty"
[ "$size" -lt "$(stat -c %s "$expected")" ] || fail "full disk: the output is whole ($size bytes)"
cmp -s -n "$size" "$disk/BIG.TX@" "$expected" ||
  fail "full disk: the output is not the start of the conversion"
