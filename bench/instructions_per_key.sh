#!/usr/bin/env bash
# Instructions per key, counted by callgrind (repeatable, unlike time): each figure is
# the difference between a run with the keys and the same run without them, divided by
# the number of keys.
#   bench/instructions_per_key.sh [path/to/wordloom]
set -euo pipefail
bin="${1:-$(dirname "$0")/../build/default/wordloom}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

count() {  # instructions of one headless run with the given key script
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$bin" --headless --keys "$1" >/dev/null 2>"$work/cg.log"
  grep -E '^summary:|^totals:' "$work/cg.out" | head -1 | awk '{print $2}'
}

cryptogram="ZKC BFSXR YAJHM PJD QTWNL JVCA ZKC GSEI EJO ZKCM ZKC OJO ZJJX ZKC FSZ SMI ZKC IJO AQM SHSI SPZCA ZKC ESZ SMI ZKC ASZ GJSZ"
cryptogram="${cryptogram:0:120}"
base_edit=$(count "x")
typed=$(count "x$cryptogram")
echo "typing a 120-character cryptogram: $(( (typed - base_edit) / 120 )) instructions per key"

# Solve mode: 26 guesses over the coded letters, moving right between them.
guesses=""
for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do guesses+="$letter<Right>"; done
base_solve=$(count "x$cryptogram<Enter>")
solved=$(count "x$cryptogram<Enter>$guesses")
moves=$(count "x$cryptogram<Enter>$(printf '<Right>%.0s' $(seq 26))")
echo "solve-mode guess: $(( (solved - moves) / 26 )) instructions per guess"
echo "solve-mode cursor move: $(( (moves - base_solve) / 26 )) instructions per move"
