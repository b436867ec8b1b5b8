#!/usr/bin/env bash
# The solver in each language on its held-out quotations (fortunes its table leaves out of
# its statistics; see tools/solver/make_language.py), 20 to 120 characters each: coded with
# a random key in which no letter stands for itself, solved with the language's table and
# the language detected from the coded text (bench/languages_bench.cpp). Reports, per
# language, puzzles fully solved, letters right and the language detected right, on all of
# them and on those of 60 letters or more. Runs the languages side by side (2 at a time).
#   bench/languages.sh [path/to/wordloom] [puzzles per language] [seed]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/default/wordloom}")"
count="${2:-300}"
seed="${3:-1}"
"$root/scripts/install-deps.sh"
if [ -f "$(dirname "$bin")/CMakeCache.txt" ]; then
  cmake --build "$(dirname "$bin")" --target wordloom_languages_bench >/dev/null
fi
work="$(mktemp -d)"
# The program reads kept plain texts from the state folder: a scratch one, never the user's.
export XDG_STATE_HOME="$work/state"
trap 'rm -rf "$work"' EXIT
for code in en de es it pt; do
  echo "$code"
done | xargs -P 2 -I{} sh -c '
  python3 "$1/tools/solver/make_language.py" --language {} --quotations "$2" >"$4/{}.txt"
  "$3/wordloom_languages_bench" --language {} --seed "$5" <"$4/{}.txt" >"$4/{}.report"
' _ "$root" "$count" "$(dirname "$bin")" "$work" "$seed"
for code in en de es it pt; do
  echo "$code: $(wc -l <"$work/$code.txt") quotations ($(grep -c ' -- ' "$work/$code.txt") with an attribution)"
  tail -1 "$work/$code.report" | sed 's/^/  /'
done
