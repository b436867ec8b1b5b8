#!/usr/bin/env bash
# The solver on held-out quotations (fortunes left out of its statistics; see
# tools/solver/make_language.py): each encoded with a random key in which no letter stands
# for itself and laid on the board in reading order. Reports puzzles fully solved and
# letters right (in-process, bench/solver_bench.cpp), then times each `wordloom solve`
# command on one core, start-up and loading included, with the peak memory of any run.
#   bench/solver.sh [path/to/wordloom] [puzzles] [seed]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/default/wordloom}")"
count="${2:-300}"
seed="${3:-1}"
"$root/scripts/install-deps.sh"
cmake --build "$(dirname "$bin")" --target wordloom wordloom_solver_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/tools/solver/make_language.py" --quotations "$count" >"$work/quotations.txt"
echo "quotations: $(wc -l <"$work/quotations.txt") ($(grep -c ' -- ' "$work/quotations.txt") with an attribution)"
"$(dirname "$bin")/wordloom_solver_bench" --seed "$seed" --puzzles "$work" <"$work/quotations.txt" >"$work/report.txt"
echo "not fully solved (coded text, then the solution):"
grep -A1 '^FAIL' "$work/report.txt" | grep -v '^--' | sed 's/^/  /' | head -20
echo "  ..."
tail -1 "$work/report.txt"
python3 - "$bin" "$work" <<'PY'
import glob, resource, statistics, subprocess, sys, time
binary, folder = sys.argv[1], sys.argv[2]
times = []
for path in sorted(glob.glob(folder + "/p*.crp")):
    start = time.perf_counter()
    subprocess.run(["taskset", "-c", "0", binary, "solve", path], stdout=subprocess.DEVNULL, check=True)
    times.append((time.perf_counter() - start) * 1000)
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
print(f"wordloom solve, {len(times)} runs on one core: median {statistics.median(times):.1f} ms, "
      f"worst {max(times):.1f} ms, peak resident memory {peak} KiB")
PY
