#!/usr/bin/env bash
# Converts a scratch copy of the bundled samples with every switch, in this terminal,
# so that the closing summary stays on the screen, then shows what changed: the size
# of every sample before and after, and the first lines of one of them, before and
# after, with the blanks at their ends made visible; then a whole tree: the samples
# copied into two folders, converted with /S into a clean copy (--output-dir), listed.
# Usage: tools/run-samples.sh LINESWEEP
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:?usage: tools/run-samples.sh path/to/linesweep}
bin=$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")
scratch=$root/build/samples
rm -rf "$scratch"
mkdir -p "$scratch"
cp "$root"/examples/*.TXT "$scratch"/
cd "$scratch"
echo "linesweep '*.TXT/E/H/J/L' in $scratch"
status=0
"$bin" '*.TXT/E/H/J/L' || status=$?

echo
echo "Sizes before and after (the cleaned copies are the *.TX@ files in $scratch):"
for input in *.TXT; do
  output=${input%.TXT}.TX@
  [ -f "$output" ] || continue
  printf '  %-13s %6d bytes   ->  %-13s %6d bytes\n' \
    "$input" "$(wc -c <"$input")" "$output" "$(wc -c <"$output")"
done

# A line as it looks with its end shown: each blank before the line end as "~",
# the line end as "|".
show_lines() {
  LC_ALL=C sed -n '1,4{s/\r$//;:a;s/ \( *\)$/~\1/;ta;s/$/|/;s/^/    /;p}' "$1"
}
if [ -f LETTER.TX@ ]; then
  echo
  echo "LETTER.TXT before (~ is a blank at a line end, | the line end):"
  show_lines LETTER.TXT
  echo "LETTER.TX@ after (the blanks at the line ends are gone):"
  show_lines LETTER.TX@
fi

# A tree: the same samples in two folders, one below the other, copied clean.
mkdir -p "$scratch/tree/archive/old"
cp "$root"/examples/*.TXT "$scratch/tree/archive/"
cp "$root"/examples/*.TXT "$scratch/tree/archive/old/"
cd "$scratch/tree"
echo
echo "linesweep '*.TXT' /S /E /Q --output-dir=clean in $scratch/tree"
"$bin" '*.TXT' /S /E /Q --output-dir=clean </dev/null || status=$?
echo "The tree after it (each clean copy keeps the name of its original):"
find archive -type f | LC_ALL=C sort | while read -r input; do
  printf '  %-24s %4d bytes  ->  %-30s %4d bytes\n' \
    "$input" "$(wc -c <"$input")" "clean/$input" "$(wc -c <"clean/$input")"
done
exit "$status"
