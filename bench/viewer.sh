#!/usr/bin/env bash
# CPU time of showing a documentation file of 6 MB in the viewer (F7 on the title, F7 on
# the instructions screen): the headless run with those keys less the same run with the
# instructions alone, against `cat` of the same file to /dev/null less /bin/true, paired
# round by round (RUNS rounds). With a second program (an older build), also checks that both
# leave the same pixels on the viewer's screen.
#   bench/viewer.sh [path/to/wordloom] [runs] [path/to/other/wordloom]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
runs="${2:-20}"
other="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The state folder is the run's scratch folder, never a real home (a headless run keeps
# no board history).
export XDG_STATE_HOME="$work/state"
cd "$work"

# Lines of 0 to 75 characters ended by CR LF, as a DOS text file, to 6 MiB.
awk 'BEGIN {
  srand(11)
  split("the quick brown fox jumps over lazy dog cryptogram letter guess solve board cell key", w, " ")
  size = 0
  while (size < 6 * 1024 * 1024) {
    n = int(rand() * 76); line = ""
    while (length(line) < n) line = line w[int(rand() * 16) + 1] " "
    line = substr(line, 1, n); sub(/ +$/, "", line)
    printf "%s\r\n", line; size += length(line) + 2
  }
}' >wordloom.doc

# CPU time (user and system, from the kernel's account of each child) in rounds: each
# round runs the viewer, the instructions alone, cat and true back to back, so that what
# the machine's other work does to one run it does to its pair. Reports the median and the
# range over the rounds of showing the file (viewer less instructions) against cat (cat
# less true).
python3 - "$runs" "$bin" <<'PY'
import os, statistics, subprocess, sys
runs, binary = int(sys.argv[1]), sys.argv[2]
def cpu_us(command):
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{command} failed")
    return (usage.ru_utime + usage.ru_stime) * 1e6
shows, cats, ratios = [], [], []
for _ in range(runs):
    viewer = cpu_us([binary, "--headless", "--keys", "<F7><F7>x"])
    instructions = cpu_us([binary, "--headless", "--keys", "<F7>x"])
    cat = cpu_us(["cat", "wordloom.doc"])
    true = cpu_us(["/bin/true"])
    shows.append(viewer - instructions)
    cats.append(cat - true)
    if cat - true > 0:
        ratios.append((viewer - instructions) / (cat - true))
print(f"file: {os.path.getsize('wordloom.doc')} bytes; {runs} rounds, CPU time")
print(f"showing the file: median {statistics.median(shows):.0f} us (viewer run less the instructions run)")
print(f"cat of it: median {statistics.median(cats):.0f} us (cat less /bin/true)")
if ratios:
    print(f"showing the file takes {statistics.median(ratios):.2f} times cat (median of the rounds; "
          f"range {min(ratios):.2f} to {max(ratios):.2f})")
PY

if [ -n "$other" ]; then
  "$bin" --headless --keys '<F7><F7><dump>x' --dump new >/dev/null
  "$(realpath "$other")" --headless --keys '<F7><F7><dump>x' --dump old >/dev/null
  if cmp -s new-1.png old-1.png && cmp -s new-1.txt old-1.txt; then
    echo "the viewer's screen: same pixels and text as $other"
  else
    echo "the viewer's screen DIFFERS from $other"
    exit 1
  fi
fi
