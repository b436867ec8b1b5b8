#!/usr/bin/env bash
# The judgement of guesses on held-out quotations (see bench/suspect_bench.cpp): a planted
# wrong guess beside three right ones, named and corrected; three right guesses alone,
# never called suspect; for each margin of the suspect rule, split by whether the solve
# without the guesses read the text right.
#   bench/suspect.sh [path/to/wordloom] [puzzles] [seed]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/default/wordloom}")"
count="${2:-300}"
seed="${3:-1}"
"$root/scripts/install-deps.sh" --data
cmake --build "$(dirname "$bin")" --target wordloom_suspect_bench >/dev/null
work="$(mktemp -d)"
# The program reads kept plain texts from the state folder: a scratch one, never the user's.
export XDG_STATE_HOME="$work/state"
trap 'rm -rf "$work"' EXIT
python3 "$root/tools/solver/make_language.py" --quotations "$count" >"$work/quotations.txt"
echo "quotations: $(wc -l <"$work/quotations.txt")"
start=$(date +%s.%N)
"$(dirname "$bin")/wordloom_suspect_bench" --seed "$seed" <"$work/quotations.txt" >"$work/report.txt"
end=$(date +%s.%N)
echo "boards the judgement misses or calls wrongly at the chosen margin:"
grep -v '^ \|^margin\|^ *[0-9.]*\*\? |' "$work/report.txt" | head -20 | sed 's/^/  /'
grep '^margin\|^ *[0-9.]*\*\? |' "$work/report.txt"
echo "two boards per quotation, judged in $(python3 -c "print(f'{$end - $start:.1f}')") s"
