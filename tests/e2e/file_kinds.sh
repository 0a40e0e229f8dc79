#!/usr/bin/env bash
# Each file read by its kind (/A), UTF-8 never encoded again or broken without it, and
# the report (/N) against the run it describes, through the real program, headless.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1
require_command iconv || exit 1

work=$SCRATCH/work
all=$SCRATCH/all
mkdir -p "$all"

# The bytes (printf) as code page 437 text in UTF-8 with LF lines, by iconv: the model
# the /A output is held to.
# shellcheck disable=SC2059
cp437_lines() { printf "$1" | tr -d '\r' | sed '$a\' | iconv -f CP437 -t UTF-8; }

# Separated by '|': name, its bytes (printf), what /A writes (printf; "refused: TEXT"
# for a kind it refuses; "cp437" for the code page 437 reading of the bytes with LF
# lines), and what the guard run (/C/H without /A) writes: only a UTF-8 file is kept from
# them. /A/E/J/L writes what /A does.
# A WordStar document is read with /W and /C: its print codes and dot commands go, its
# extended characters come out as UTF-8.
while IFS='|' read -r name bytes auto guard; do
  [ -n "$name" ] || continue
  # shellcheck disable=SC2059
  printf "$bytes" >"$all/$name"
  for switches in /A /A/E/J/L /C/H; do
    rm -rf "$work" && mkdir -p "$work"
    cp "$all/$name" "$work/"
    (cd "$work" && "$BIN" "$name" "$switches" </dev/null >/dev/null 2>"$SCRATCH/err")
    rc=$?
    out=$work/${name%?}@
    want=$auto
    [ "$switches" = /C/H ] && want=$guard
    case $want in
      refused:*)
        expect_eq "$name $switches: exit status" "$rc" 2
        expect_eq "$name $switches: stderr" "$(cat "$SCRATCH/err")" "linesweep: $name: ${want#refused: }"
        [ -e "$out" ] && fail "$name $switches: an output was created"
        ;;
      cp437)
        expect_eq "$name $switches: exit status" "$rc" 0
        cmp -s "$out" <(cp437_lines "$bytes") ||
          fail "$name $switches: not the code page 437 text: $(od -An -c "$out" | head -3)"
        ;;
      *)
        expect_eq "$name $switches: exit status" "$rc" 0
        expect_bytes "$out" "$want"
        ;;
    esac
  done
done <<'CASES'
U16LE.TXT|\377\376h\000i\000\r\000\n\000|refused: UTF-16 text, skipped|\177~hi\r\n\n\r\n
U16BE.TXT|\376\377\000h\000i\000\r\000\n|refused: UTF-16 text, skipped|~\177hi\r\n\n\r\n
BIN.TXT|\001\002\003\004abc\r\n|refused: binary, skipped|\001\002\003\004abc\r\n
BOM.TXT|\357\273\277caf\303\251  \r\n|caf\303\251\n|caf\303\251\r\n
UTF8.TXT|na\303\257ve\r\n|na\303\257ve\n|na\303\257ve\r\n
CZECH.TXT|Dobr\303\275 den, \304\215\n|Dobr\303\275 den, \304\215\n|Dobr\303\275 den, \304\215\n\r\n
WSSOFT.TXT|This is a\215\ntest of it.\r\n|This is a\ntest of it.\n|This is a\r\ntest of it.\r\n
WSMARKS.TXT|Thi\363 i\363 \341 tes\364 of i\364\r\n|This is a test of it\n|This is a test of it\r\n
WSCODES.TXT|A \002bold\002 word in a soft lin\345\215\n.pa\r\nand the caf\033\202\034 at the end\r\n|A bold word in a soft line\nand the caf\303\251 at the end\n|A \002bold\002 word in a soft line\r\n.pa\r\nand the caf\033\002\034 at the end\r\n
GERMAN.TXT|da\341 Fu\341 Spa\341 gro\341 und Stra\341e, Gr\341\341e\r\n|cp437|daa Fua Spaa groa und Straae, Graae\r\n
BOX.TXT|\332\304\304\277\r\n\300\304\304\331\r\n|cp437|ZDD?\r\n@DDY\r\n
BOXEND.TXT|caf\303\251 \304|cp437|cafC) D\r\n
LF.TXT|one\ntwo\n|one\ntwo\n|one\ntwo\n\r\n
CASES

# The notes, and the kind in the /V line.
rm -rf "$work" && mkdir -p "$work"
cp "$all/CZECH.TXT" "$all/LF.TXT" "$all/BOX.TXT" "$work/"
printf 'one\r\ntwo\r\n\032three\r\n\032\032\000' >"$work/JOINED.TXT"
(cd "$work" && "$BIN" CZECH.TXT LF.TXT JOINED.TXT /C /V </dev/null >/dev/null 2>"$SCRATCH/err")
expect_eq "notes: exit status" "$?" 0
expect_eq "notes" "$(cat "$SCRATCH/err")" "linesweep: CZECH.TXT -> CZECH.TX@: 1 line, 15 -> 17 bytes; already UTF-8; /C /H not applied; 1 LF byte inside lines; /U reads them as line ends
linesweep: CZECH.TXT: already UTF-8; /C /H not applied
linesweep: CZECH.TXT: 1 LF byte inside lines; /U reads them as line ends
linesweep: LF.TXT -> LF.TX@: 1 line, 8 -> 10 bytes; 2 LF bytes inside lines; /U reads them as line ends
linesweep: LF.TXT: 2 LF bytes inside lines; /U reads them as line ends
linesweep: JOINED.TXT -> JOINED.TX@: 2 lines, 21 -> 10 bytes; 7 bytes after the end mark (Ctrl-Z) were not converted
linesweep: JOINED.TXT: 7 bytes after the end mark (Ctrl-Z) were not converted"
rm -f "$work"/*@
(cd "$work" && "$BIN" BOX.TXT /A/V </dev/null >/dev/null 2>"$SCRATCH/err")
expect_eq "/A /V: the kind" "$(cat "$SCRATCH/err")" "linesweep: BOX.TXT -> BOX.TX@: CP437, 2 lines, 12 -> 26 bytes"

# A pattern leaves long names by the 8.3 rule, and says so.
printf 'x\r\n' >"$work/meeting-notes.txt"
printf 'x\r\n' >"$work/old-letter.txt"
(cd "$work" && "$BIN" '*.TXT' /N </dev/null >/dev/null 2>"$SCRATCH/err")
expect_eq "long names: note" "$(cat "$SCRATCH/err")" "linesweep: '*.TXT' matches DOS 8.3 names only: 2 longer names in . were left; give them as the shell expands *.txt"

# The report against the run: the folder is unchanged by it (bytes and dates), and its
# figures are what the run then writes; both give the same exit status.
rm -rf "$work" && cp -a "$all" "$work"
printf 'old output\r\n' >"$work/LF.TX@"
state() { (cd "$work" && find . -type f -printf '%p %s %T@ %m\n' | LC_ALL=C sort && cat ./*); }
before=$(state | md5sum)
(cd "$work" && "$BIN" /N /A '*.*' </dev/null >"$SCRATCH/report" 2>"$SCRATCH/err")
expect_eq "report: exit status" "$?" 2
expect_eq "report: the folder unchanged" "$(state | md5sum)" "$before"
expect_empty "report: stderr" "$SCRATCH/err"
expect_contains "report: refused" "$SCRATCH/report" "U16LE.TXT: UTF-16 text, skipped"
expect_contains "report: binary" "$SCRATCH/report" "BIN.TXT: binary, skipped"
expect_contains "report: replaces" "$SCRATCH/report" "LF.TXT -> LF.TX@: CP437, LF, 2 lines, 8 -> 8 bytes, replaces"
expect_contains "report: kind" "$SCRATCH/report" "WSMARKS.TXT -> WSMARKS.TX@: WordStar, CR LF, 1 line,"
expect_contains "report: new" "$SCRATCH/report" "BOXEND.TXT -> BOXEND.TX@: CP437, no line end, 1 line,"
# Each line with figures as: input output lines input-bytes output-bytes.
sed -nE 's/^([^ ]+) -> ([^:]+): .*, ([0-9,]+) lines?, ([0-9,]+) -> ([0-9,]+) bytes, .*/\1 \2 \3 \4 \5/p' \
  "$SCRATCH/report" | tr -d , >"$SCRATCH/figures"
expect_eq "report: files with figures" "$(wc -l <"$SCRATCH/figures")" 10
totals=$(awk '{i += $4; o += $5} END {printf "%d %d", i, o}' "$SCRATCH/figures")
expect_eq "report: totals" "$(tail -n 1 "$SCRATCH/report" | tr -d ,)" \
  "13 files 3 refused 0 errors: ${totals% *} -> ${totals#* } bytes"
(cd "$work" && yes | head -n 20 | "$BIN" /A '*.*' >/dev/null 2>"$SCRATCH/err")
expect_eq "run: exit status" "$?" 2
while read -r input output lines inbytes outbytes; do
  expect_eq "$input: lines the run wrote" "$(tr -cd '\n' <"$work/$output" | wc -c)" "$lines"
  expect_eq "$input: bytes the run wrote" "$(stat -c %s "$work/$output")" "$outbytes"
done <"$SCRATCH/figures"
