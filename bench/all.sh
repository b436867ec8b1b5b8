#!/usr/bin/env bash
# Every benchmark of this folder in one run, so that the figures of bench/README.md come
# from one machine at one time. With an older build as other-bin, the scripts that measure
# a program alone run on it too, right after, as its anchor; the others carry their own
# anchor (cat, the ncurses program, --no-assist, the run without the keys).
#   bench/all.sh [path/to/wordloom] [other-bin]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(realpath "${1:-$here/../build/default/wordloom}")"
other="${2:+$(realpath "$2")}"
section() { printf '\n==== %s ====\n' "$*"; }
# A script that fails says so and the others still run.
run() { "$@" || echo "(${1##*/} failed: exit status $?)"; }

section "machine"
echo "$(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "program: $bin${other:+; anchor build: $other}"
perf stat -x, -e instructions:u true 2>&1 >/dev/null | grep -q '^[0-9]' && echo "hardware counters: yes" ||
  echo "hardware counters: none (instructions by callgrind only)"

for program in "$bin" ${other:+"$other"}; do
  section "instructions per key: $program"
  run "$here/instructions_per_key.sh" "$program"
  section "start-up: $program"
  run "$here/startup.sh" "$program"
  section "files: $program"
  run "$here/files.sh" "$program"
  section "the panel per key: $program"
  run "$here/panel_per_key.sh" "$program"
done
for program in "$bin" ${other:+"$other"}; do
  section "the terminal per key, against the ncurses anchor: $program"
  run "$here/terminal_keys.sh" "$program" 300 3
done
section "idle CPU, terminal"
run "$here/idle_cpu_terminal.sh" "$bin" 10
section "idle CPU, window"
run "$here/idle_cpu_window.sh" "$bin" 10
section "the documentation viewer, against cat"
run "$here/viewer.sh" "$bin" 20 ${other:+"$other"}
section "the board history"
run "$here/history.sh" "$bin"
section "the solver"
run "$here/solver.sh" "$bin" 300 1 ${other:+"$other"}
