#!/usr/bin/env bash
# Time and peak memory from start to the title screen: the headless run with no keys
# ends as soon as the title waits for its first key.
#   bench/startup.sh [path/to/wordloom] [runs]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
runs="${2:-50}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The state folder is the run's scratch folder, never a real home (a headless run keeps
# no board history).
export XDG_STATE_HOME="$work/state"
cd "$work"
"$bin" --headless --keys '' >/dev/null  # once unmeasured, so that the file cache is warm
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$bin" --headless --keys '' >/dev/null; done
end=$(date +%s%N)
echo "start to title screen: $(( (end - start) / runs / 1000 )) us per run (mean of $runs, process start included)"
/usr/bin/time -f "peak resident memory: %M KiB" "$bin" --headless --keys '' 2>&1 >/dev/null | tail -1
