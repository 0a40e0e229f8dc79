#!/usr/bin/env bash
# The bash completion file, sourced in a bash without any start-up file: what it
# offers for each word, read from COMPREPLY as bash would after a Tab. The words
# are given as bash splits them (it breaks --output-dir=DIR at the "=").
# shellcheck source-path=SCRIPTDIR source=../lib/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib/test_lib.sh"
completion=${1:-}
if [ ! -f "$completion" ]; then
  fail "no completion file at '$completion'"
  exit 1
fi
completion=$(cd "$(dirname "$completion")" && pwd)/$(basename "$completion")

tree=$SCRATCH/tree
mkdir -p "$tree/docs/old" "$tree/drafts" "$tree/.hidden"
touch "$tree/REPORT.TXT" "$tree/notes.txt" "$tree/-dash.txt" "$tree/docs/A.TXT" \
  "$tree/docs/old/B.TXT"

# complete WORD...: the candidates for the last word, sorted, one line, in a fresh
# bash that has sourced only the completion file.
complete_words() {
  (cd "$tree" && bash --norc --noprofile -c '
    . "$0" || exit 9
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _linesweep linesweep "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " " | sed "s/ $//"
  ' "$completion" "$@")
}

all_options="-- --auto --clear-high-bit --dry-run --insert-offset= --keep-date \
--limit-blank-lines --output-dir= --paragraphs --quiet --recursive --remove-offset= \
--strip-controls --unix --unjustify --utf8 --verbose --wordstar"
all_switches="/A /C /E /H /I /J /K /L /N /P /Q /R /S /U /V /W"
digits="0 1 2 3 4 5 6 7 8 9"

# label | words (shell words; the last is the one completed) | candidates
while IFS='|' read -r label words expected; do
  [ -n "$label" ] || continue
  eval "args=($words)"
  expected=$(eval "echo $expected" | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
  expect_eq "$label" "$(complete_words linesweep "${args[@]}")" "$expected"
done <<'CASES'
long options after --|--|--help --version $all_options
long options after -, also among other words|A.TXT -|$all_options
help and version only as the first and only word|A.TXT --|$all_options
a long option by its start|A.TXT --u|--unix --unjustify --utf8
one long option|--rec|--recursive
a value after = goes on without a blank|--output|--output-dir=
no long option by that start|A.TXT --x|
the switches after a /|/|$all_switches
a switch by its letter, either case|/u|/U
a switch after other switches|/E/h|/E/H
an offset switch with its digit|/i5|/I5
switches attached to a name|REPORT.TXT/|$(echo " $all_switches" | sed "s| /| REPORT.TXT/|g")
a switch attached to a name by its letter|REPORT.TXT/E/k|REPORT.TXT/E/K
a folder's path is a path, not switches|docs/|docs/A.TXT docs/old
a path below a folder|docs/o|docs/old
a path from the root is a path|/ro|/root
file names otherwise|n|notes.txt
file names from nothing|''|-dash.txt .hidden REPORT.TXT docs drafts notes.txt
folders after --output-dir=|--output-dir =|.hidden docs drafts
folders after --output-dir= by their start|--output-dir = d|docs drafts
folders below a folder after --output-dir=|--output-dir = docs/|docs/old
folders after --output-dir and a blank|--output-dir ''|.hidden docs drafts
digits after --insert-offset=|--insert-offset =|$digits
a digit after --remove-offset=|--remove-offset = 7|7
digits after --insert-offset and a blank|--insert-offset ''|$digits
after -- only file names|-- -|-dash.txt
after -- a / is a path|--unix -- /ro|/root
after -- nothing is an option|/E -- --u|
CASES

# complete -p names the function for the program.
registered=$(bash --norc --noprofile -c '. "$0" && complete -p linesweep' "$completion")
expect_eq "complete -p linesweep" "$registered" "complete -F _linesweep linesweep"

# Sourcing it sets nothing but the function and the completion, and says nothing.
noise=$(bash --norc --noprofile -c 'set -u; . "$0"' "$completion" 2>&1)
expect_eq "sourcing is silent under set -u" "$noise" ""
leftover=$(bash --norc --noprofile -c 'before=$(compgen -v); . "$0"; comm -13 <(echo "$before") <(compgen -v)' "$completion" | grep -vx 'before\|PIPESTATUS')
expect_eq "no variable left behind" "$leftover" ""
