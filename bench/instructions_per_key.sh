#!/usr/bin/env bash
# Instructions per key, counted by callgrind (repeatable, unlike time): each figure is
# the difference between a run with the keys and the same run without them, divided by
# the number of keys.
#   bench/instructions_per_key.sh [path/to/wordloom]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

count() {  # instructions of one headless run with the given key script
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$bin" --headless --keys "$1" >/dev/null 2>"$work/cg.log"
  grep -E '^summary:|^totals:' "$work/cg.out" | head -1 | awk '{print $2}'
}

# A cryptogram of exactly 120 characters: six rows of 20.
cryptogram="ZKC BFSXR YAJHM PJD QTWNL JVCA ZKC GSEI EJO ZKCM ZKC OJO ZJJX ZKC FSZ SMI ZKC IJO AQM SHSI SPZCA ZKC ESZ SMI ZKC ASZ GJSZ"
cryptogram="${cryptogram:0:120}"
[ ${#cryptogram} -eq 120 ] || { echo "the cryptogram is not 120 characters" >&2; exit 1; }
base_edit=$(count "x")
typed=$(count "x$cryptogram")
echo "typing a 120-character cryptogram: $(( (typed - base_edit) / 120 )) instructions per key"

# Solve mode: 26 guesses, each over the next coded letter (blank cells are passed over
# with Right, so that every guess fills answer cells), against the same cursor moves
# without the guesses.
guesses=""
moves=""
position=0
for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
  while [ "${cryptogram:position:1}" = " " ]; do guesses+="<Right>"; moves+="<Right>"; position=$((position + 1)); done
  guesses+="$letter<Right>"
  moves+="<Right>"
  position=$((position + 1))
done
base_solve=$(count "x$cryptogram<Enter>")
solved=$(count "x$cryptogram<Enter>$guesses")
moved=$(count "x$cryptogram<Enter>$moves")
move_count=$(grep -o '<Right>' <<<"$moves" | wc -l)
echo "solve-mode guess: $(( (solved - moved) / 26 )) instructions per guess"
echo "solve-mode cursor move: $(( (moved - base_solve) / move_count )) instructions per move"

# The worst board a file can give: every cell 255 characters long. Each key in edit mode
# redraws the cipher rows whole.
cell="$(head -c 255 /dev/zero | tr '\0' C)"
for _ in $(seq 240); do printf '"%s"\r\n' "$cell"; done >LONG.CRP
loaded=$(count "x<F1><F3>long<Enter> <Esc>")
typed_long=$(count "x<F1><F3>long<Enter> <Esc>abcdefghij")
echo "typing over a board of 255-character cells: $(( (typed_long - loaded) / 10 )) instructions per key"
