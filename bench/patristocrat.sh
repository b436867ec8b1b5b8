#!/usr/bin/env bash
# The patristocrat solver on held-out quotations (fortunes left out of its statistics; see
# tools/solver/make_language.py): those of 60 to 90 letters, coded with a random key in
# which no letter stands for itself, their letters in groups of five. Reports puzzles
# fully solved and letters right, with the time of each solve in-process
# (bench/patristocrat_bench.cpp), then times each `wordloom solve` command on one core,
# start-up and loading included.
#   bench/patristocrat.sh [path/to/wordloom] [quotations drawn] [seed]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/default/wordloom}")"
count="${2:-3000}"
seed="${3:-1}"
if [ -f "$(dirname "$bin")/CMakeCache.txt" ]; then
  cmake --build "$(dirname "$bin")" --target wordloom wordloom_patristocrat_bench >/dev/null
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"
python3 "$root/tools/solver/make_language.py" --quotations "$count" >"$work/quotations.txt"
taskset -c 0 "$(dirname "$bin")/wordloom_patristocrat_bench" --seed "$seed" --puzzles "$work" \
  <"$work/quotations.txt" >"$work/report.txt"
echo "not fully solved (the quotation, then the solution in words):"
grep -A1 '^FAIL' "$work/report.txt" | grep -v '^--' | sed 's/^/  /' | head -10 || true
echo "  ..."
tail -2 "$work/report.txt"
python3 - "$work" "$bin" <<'PY'
import glob, statistics, subprocess, sys, time
folder, binary = sys.argv[1], sys.argv[2]
times = []
for path in sorted(glob.glob(folder + "/p*.crp")):
    start = time.perf_counter()
    subprocess.run(["taskset", "-c", "0", binary, "solve", path], stdout=subprocess.DEVNULL, check=True)
    times.append((time.perf_counter() - start) * 1000)
print(f"{binary} solve, {len(times)} runs on one core: median {statistics.median(times):.1f} ms, worst {max(times):.1f} ms")
PY
