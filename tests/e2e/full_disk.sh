#!/usr/bin/env bash
# A real full disk: a small tmpfs as the current directory. The output that did not
# fit is not made: nothing under its name, nothing hidden beside it, the room given back.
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
[ -e "$disk/BIG.TX@" ] && fail "full disk: a partial output of $(stat -c %s "$disk/BIG.TX@") bytes"
left=$(find "$disk" -mindepth 1 | head -3)
[ -z "$left" ] || fail "full disk: left on the disk: $left"
[ -s "$expected" ] || fail "full disk: the whole conversion on the normal disk is empty"
