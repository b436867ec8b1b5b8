#!/usr/bin/env bash
# What the board history costs: a run whose end takes an entry (written and synced)
# against the same run ending on an empty board, start-up over a full history of 200
# entries, and `--history` listing them. The history lives in a scratch folder
# (--history-dir; a headless run keeps none without it).
#   bench/history.sh [path/to/wordloom] [runs]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
runs="${2:-50}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state"
history="$work/history"
mkdir "$work/puzzles"
cd "$work/puzzles"

# Mean wall time in microseconds of `runs` runs of the headless program on the keys
# $1, the run's number, $2 (or on $1 alone, when $2 is not given).
mean_us() {
  local start end keys
  start=$(date +%s%N)
  for i in $(seq "$runs"); do
    keys="$1"
    [ $# -gt 1 ] && keys="$1$i$2"
    "$bin" --history-dir "$history" --headless --keys "$keys" >/dev/null
  done
  end=$(date +%s%N)
  echo $(( (end - start) / runs / 1000 ))
}

"$bin" --history-dir "$history" --headless --keys 'x<Esc>' >/dev/null  # warm the file cache
empty=$(mean_us 'x<Esc>')      # nothing typed: no entry
entry=$(mean_us 'xa' '<Esc>')  # "A" and the run's number: a new entry each run
echo "run ending on an empty board: $empty us; ending with an entry: $entry us (the entry costs $((entry - empty)) us)"

for i in $(seq 200); do "$bin" --history-dir "$history" --headless --keys "xb$i<Esc>" >/dev/null; done
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$bin" --history-dir "$history" --headless --keys '' >/dev/null; done
end=$(date +%s%N)
echo "start to title screen over 200 entries: $(( (end - start) / runs / 1000 )) us per run"
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$bin" --history --history-dir "$history" >/dev/null; done
end=$(date +%s%N)
echo "--history of $(ls "$history" | wc -l) entries: $(( (end - start) / runs / 1000 )) us per run"
