#!/usr/bin/env bash
# The solver's doubt on both sets of held-out quotations: the 300 of bench/solver.sh and the
# other 1,700 (`--quotations 2000` less the first 300), each under several keyings (seeds).
# Writes each coded letter's evidence (wordloom_solver_bench --margins) and hands the files
# to bench/doubt_fit.py: the program's marks on each set, the model refitted on both and
# cross-validated by quotation, and with --ceiling how far the evidence goes when fitted on
# each set itself. Runs WORDLOOM_JOBS benches at a time (2 unless told).
#   bench/doubt.sh [path/to/wordloom] [seeds, as "1 2 3"] [doubt_fit.py's options ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/default/wordloom}")"
seeds="${2:-1 2 3}"
shift $(($# > 2 ? 2 : $#))
jobs="${WORDLOOM_JOBS:-2}"
"$root/scripts/install-deps.sh"
if [ -f "$(dirname "$bin")/CMakeCache.txt" ]; then
  cmake --build "$(dirname "$bin")" --target wordloom_solver_bench >/dev/null
fi
work="$(mktemp -d)"
# The benches read no state, but a scratch state folder keeps the user's out of reach.
export XDG_STATE_HOME="$work/state"
trap 'rm -rf "$work"' EXIT
python3 "$root/tools/solver/make_language.py" --quotations 2000 >"$work/all.txt"
head -n 300 "$work/all.txt" >"$work/q300.txt"
tail -n +301 "$work/all.txt" >"$work/q1700.txt"
files=()
running=0
for seed in $seeds; do
  for set in 300 1700; do
    "$(dirname "$bin")/wordloom_solver_bench" --seed "$seed" --margins "$work/m$set-$seed.txt" \
      <"$work/q$set.txt" >"$work/r$set-$seed.txt" &
    files+=("$set:$seed:$work/m$set-$seed.txt")
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n
      running=$((running - 1))
    fi
  done
done
wait
for seed in $seeds; do
  for set in 300 1700; do echo "$set, seed $seed: $(tail -n 2 "$work/r$set-$seed.txt" | head -n 1)"; done
done
python3 "$root/bench/doubt_fit.py" "$@" "${files[@]}"
