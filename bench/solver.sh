#!/usr/bin/env bash
# The solver on held-out quotations (fortunes left out of its statistics; see
# tools/solver/make_language.py): each encoded with a random key in which no letter stands
# for itself and laid on the board in reading order. Reports puzzles fully solved, letters
# right and how well the letters the solver is unsure of mark its wrong ones (in-process,
# bench/solver_bench.cpp), then times each `wordloom solve`
# command on one core, start-up and loading included, with the peak memory of any run.
# With an older build as other-bin, also times its `wordloom solve` on the same puzzles,
# each puzzle by both in turn, and tells whether the two printed the same solutions.
#   bench/solver.sh [path/to/wordloom] [puzzles] [seed] [other-bin]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$root/build/default/wordloom}")"
count="${2:-300}"
seed="${3:-1}"
other="${4:+$(realpath "$4")}"
"$root/scripts/install-deps.sh"
if [ -f "$(dirname "$bin")/CMakeCache.txt" ]; then
  cmake --build "$(dirname "$bin")" --target wordloom wordloom_solver_bench >/dev/null
fi
work="$(mktemp -d)"
# The program reads kept plain texts from the state folder: a scratch one, never the user's.
export XDG_STATE_HOME="$work/state"
trap 'rm -rf "$work"' EXIT
python3 "$root/tools/solver/make_language.py" --quotations "$count" >"$work/quotations.txt"
echo "quotations: $(wc -l <"$work/quotations.txt") ($(grep -c ' -- ' "$work/quotations.txt") with an attribution)"
"$(dirname "$bin")/wordloom_solver_bench" --seed "$seed" --puzzles "$work" <"$work/quotations.txt" >"$work/report.txt"
echo "not fully solved (coded text, then the solution):"
grep -A1 '^FAIL' "$work/report.txt" | grep -v '^--' | sed 's/^/  /' | head -20 || true
echo "  ..."
tail -2 "$work/report.txt"
python3 - "$work" "$bin" $other <<'PY'
import glob, os, statistics, subprocess, sys, time
folder, binaries = sys.argv[1], sys.argv[2:]
times = {b: [] for b in binaries}
outputs = {b: [] for b in binaries}
peak = {}
for path in sorted(glob.glob(folder + "/p*.crp")):
    for binary in binaries:
        start = time.perf_counter()
        child = subprocess.Popen(["taskset", "-c", "0", binary, "solve", path], stdout=subprocess.PIPE)
        out = child.stdout.read()
        _, status, usage = os.wait4(child.pid, 0)
        times[binary].append((time.perf_counter() - start) * 1000)
        if status != 0:
            sys.exit(f"{binary} solve {path} failed")
        outputs[binary].append(out)
        peak[binary] = max(peak.get(binary, 0), usage.ru_maxrss)
for binary in binaries:
    t = times[binary]
    print(f"{binary} solve, {len(t)} runs on one core: median {statistics.median(t):.1f} ms, "
          f"worst {max(t):.1f} ms, peak resident memory {peak[binary]} KiB")
if len(binaries) == 2:
    differ = sum(a != b for a, b in zip(outputs[binaries[0]], outputs[binaries[1]]))
    print(f"solutions printed: {'the same' if differ == 0 else f'{differ} puzzles differ'}")
PY
