#!/usr/bin/env bash
# Whole trees through a real shell: /S down nested folders (a folder's files before its
# subfolders, hidden folders and links to folders left), --output-dir mirroring the
# tree or keeping a path's own folders, the same name in two folders, names that
# differ in case only, an existing output in the folder, the folder inside the tree
# searched, links and files where a folder belongs, and find -exec. Headless.
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
require_program "${1:-}" || exit 1

work=$SCRATCH/work
program_on_path

# Every file and link under the work folder, by path.
entries() { (cd "$work" && find . ! -type d | sed 's#^\./##' | LC_ALL=C sort); }

# The tree most cases start from: two levels, a hidden folder, a link to a folder,
# the same name in two folders.
tree='mkdir -p docs/old/deep docs/.git docs/a real; printf "a  \r\n" >docs/A.TXT;
printf "z \r\n" >docs/Z.TXT; printf "y\r\n" >docs/a/Y.TXT; printf "b  \r\n" >docs/old/B.TXT;
printf "deep  \r\n" >docs/old/deep/A.TXT; printf "h\r\n" >docs/.git/H.TXT;
printf "r\r\n" >real/R.TXT; ln -s ../real docs/link'

# Separated by '#': label, setup in the fresh work folder, command there, the files
# and links it made (by path, space-separated), exit status, stderr (%b), a file and
# the bytes it holds (printf). An answer of yes is given a bounded number of times.
while IFS='#' read -r label setup command made status stderr check bytes; do
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && LC_ALL=C bash -c "${setup//TREE/$tree}" </dev/null) || fail "$label: setup failed"
  before=$(entries)
  (cd "$work" && LC_ALL=C bash -c "$command" </dev/null >"$SCRATCH/out" 2>"$SCRATCH/err")
  rc=$?
  expect_eq "$label: exit status" "$rc" "$status"
  expect_eq "$label: made" "$(comm -13 <(echo "$before") <(entries) | tr '\n' ' ' | sed 's/ $//')" \
    "$made"
  expected=$(printf '%b' "$stderr")
  expect_eq "$label: stderr" "$(cat "$SCRATCH/err")" "${expected//WORK/$work}"
  if [ -n "$check" ]; then expect_bytes "$work/$check" "$bytes"; fi
done <<'CASES'
/S: each output beside its input, files before subfolders#TREE#linesweep 'DOCS\*.TXT' /S /V#docs/A.TX@ docs/Z.TX@ docs/a/Y.TX@ docs/old/B.TX@ docs/old/deep/A.TX@#0#linesweep: DOCS\\A.TXT -> DOCS\\A.TX@: 1 line, 5 -> 3 bytes\nlinesweep: DOCS\\Z.TXT -> DOCS\\Z.TX@: 1 line, 4 -> 3 bytes\nlinesweep: DOCS\\a\\Y.TXT -> DOCS\\a\\Y.TX@: 1 line, 3 -> 3 bytes\nlinesweep: DOCS\\old\\B.TXT -> DOCS\\old\\B.TX@: 1 line, 5 -> 3 bytes\nlinesweep: DOCS\\old\\deep\\A.TXT -> DOCS\\old\\deep\\A.TX@: 1 line, 8 -> 6 bytes#docs/old/deep/A.TX@#deep\r\n
/S from the current folder, one argument#TREE#linesweep 'B.TXT/S/V'#docs/old/B.TX@#0#linesweep: docs\\old\\B.TXT -> docs\\old\\B.TX@: 1 line, 5 -> 3 bytes#docs/old/B.TX@#b\r\n
/S passes its own outputs over#TREE; linesweep '*.TXT' /S >/dev/null 2>&1; printf 'b2  \r\n' >docs/old/B.TXT#yes | head -n 20 | linesweep /S /V B.TX@ B.TXT >/dev/null##0#linesweep: skipped docs\\old\\B.TX@ (an output of this program)\nlinesweep: docs\\old\\B.TXT -> docs\\old\\B.TX@: 1 line, 6 -> 4 bytes#docs/old/B.TX@#b2\r\n
/S passes its own outputs over, one argument too#TREE; linesweep '*.TXT' /S >/dev/null 2>&1#linesweep 'B.TX@/S/V'##0#linesweep: skipped docs\\old\\B.TX@ (an output of this program)#docs/old/B.TX@#b\r\n
/S: nothing in the tree matches#TREE#linesweep '*.DOC' /S##2#linesweep: no file matches *.DOC##
/S: names that differ in case only meet in one output#mkdir d; printf 'up\r\n' >d/NOTE.TXT; printf 'low\r\n' >d/note.txt#yes | head -n 20 | linesweep '*.TXT' /S#d/NOTE.TX@#1#linesweep: d\\note.txt: not converted: its output d\\NOTE.TX@ was written from d\\NOTE.TXT in this run#d/NOTE.TX@#up\r\n
/S: an output that is a folder fails its file alone#TREE; mkdir docs/old/B.TX@#yes | head -n 20 | linesweep 'DOCS\*.TXT' /S#docs/A.TX@ docs/Z.TX@ docs/a/Y.TX@ docs/old/deep/A.TX@#1#linesweep: Path/File access error: creating DOCS\\old\\B.TX@ (Is a directory)##
--output-dir with /S mirrors the tree, own names#TREE#linesweep '*.TXT' /S --output-dir=../clean >/dev/null; cd .. && find clean -type f | LC_ALL=C sort | tr '\n' ' ' >&2##0#clean/docs/A.TXT clean/docs/Z.TXT clean/docs/a/Y.TXT clean/docs/old/B.TXT clean/docs/old/deep/A.TXT clean/real/R.TXT ##
--output-dir: the same name in two folders costs no copy#TREE#linesweep 'DOCS\*.TXT' /S /V --output-dir=out#out/A.TXT out/Z.TXT out/a/Y.TXT out/old/B.TXT out/old/deep/A.TXT#0#linesweep: DOCS\\A.TXT -> out/A.TXT: 1 line, 5 -> 3 bytes\nlinesweep: DOCS\\Z.TXT -> out/Z.TXT: 1 line, 4 -> 3 bytes\nlinesweep: DOCS\\a\\Y.TXT -> out/a/Y.TXT: 1 line, 3 -> 3 bytes\nlinesweep: DOCS\\old\\B.TXT -> out/old/B.TXT: 1 line, 5 -> 3 bytes\nlinesweep: DOCS\\old\\deep\\A.TXT -> out/old/deep/A.TXT: 1 line, 8 -> 6 bytes#out/old/deep/A.TXT#deep\r\n
--output-dir inside the searched folder is never searched#TREE; linesweep '*.TXT' /S --output-dir=docs/out >/dev/null 2>&1#yes | head -n 20 | linesweep '*.TXT' /S --output-dir=docs/out##0##docs/out/docs/A.TXT#a\r\n
--output-dir: paths with .. or absolute meet in one name#mkdir x y; printf 'x\r\n' >x/A.TXT; printf 'y\r\n' >y/A.TXT#cd x && linesweep --output-dir=../out ../y/A.TXT "$PWD/A.TXT"#out/A.TXT#1#linesweep: WORK/x/A.TXT: not converted: its output ../out/A.TXT was written from ../y/A.TXT in this run#out/A.TXT#y\r\n
--output-dir: an existing output is kept without a yes#TREE; mkdir out; printf old >out/A.TXT#linesweep 'DOCS\A.TXT' --output-dir=out /V##0#linesweep: DOCS\\A.TXT: kept out/A.TXT (not replaced)#out/A.TXT#old
--output-dir: an existing output is replaced on yes#TREE; mkdir out; printf old >out/A.TXT#yes | head -n 20 | linesweep 'DOCS\A.TXT' --output-dir=out##0##out/A.TXT#a\r\n
--output-dir: the input is never its own output#printf 'a  \r\n' >A.TXT; printf 'b  \r\n' >B.TXT#yes | head -n 20 | linesweep --output-dir=. A.TXT B.TXT##1#linesweep: File already open: creating ./A.TXT\nlinesweep: File already open: creating ./B.TXT#A.TXT#a  \r\n
--output-dir: a link the user named is followed#TREE; mkdir keep; ln -s keep out#linesweep 'DOCS\A.TXT' --output-dir=out#keep/A.TXT#0##keep/A.TXT#a\r\n
--output-dir: a link planted below it is never followed#TREE; mkdir -p out elsewhere; ln -s ../elsewhere out/old#linesweep 'DOCS\*.TXT' /S --output-dir=out#out/A.TXT out/Z.TXT out/a/Y.TXT#1#linesweep: Path/File access error: creating out/old (a symbolic link, not followed)\nlinesweep: Path/File access error: creating out/old (a symbolic link, not followed)##
--output-dir that is a file ends the run#TREE; printf x >out#linesweep 'DOCS\*.TXT' /S --output-dir=out##1#linesweep: Path/File access error: creating out (Not a directory)\nlinesweep: not converted: DOCS\\A.TXT, DOCS\\Z.TXT, DOCS\\a\\*.TXT, DOCS\\old\\*.TXT#out#x
find -exec keeps a path's own folders#TREE#cd docs && find . -name '*.TXT' -exec linesweep --output-dir=../clean {} + >/dev/null#clean/.git/H.TXT clean/A.TXT clean/Z.TXT clean/a/Y.TXT clean/old/B.TXT clean/old/deep/A.TXT#0##clean/old/deep/A.TXT#deep\r\n
CASES

# The folders made get 0777 less the umask; /K gives the copy in the folder the
# input's date.
rm -rf "$work" && mkdir -p "$work/a/b"
printf 'x  \r\n' >"$work/a/b/X.TXT"
touch -d '2001-02-03 04:05:06' "$work/a/b/X.TXT"
(cd "$work" && umask 022 && linesweep '*.TXT' /S /K --output-dir=new/out </dev/null >/dev/null) ||
  fail "folders made: the run failed"
for folder in new new/out new/out/a new/out/a/b; do
  expect_eq "mode of $folder" "$(stat -c %a "$work/$folder")" 755
done
expect_eq "/K in the output folder" "$(stat -c %Y "$work/new/out/a/b/X.TXT")" \
  "$(stat -c %Y "$work/a/b/X.TXT")"
