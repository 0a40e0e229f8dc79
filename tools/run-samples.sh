#!/usr/bin/env bash
# Converts a scratch copy of the bundled samples with every switch, in this terminal,
# so that the closing summary stays on the screen. Usage: tools/run-samples.sh LINESWEEP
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
echo "The cleaned copies are the *.TX@ files in $scratch"
exit "$status"
