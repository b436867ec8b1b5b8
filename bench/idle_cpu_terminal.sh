#!/usr/bin/env bash
# CPU used by the terminal presenter while the program waits on the edit screen: the
# program polls the keyboard in a tight loop, which the presenter must turn into sleep.
# Runs wordloom --terminal in a detached tmux pane of 80 x 25 and reads utime + stime
# from /proc/PID/stat over the waiting time.
#   bench/idle_cpu_terminal.sh [path/to/wordloom] [seconds]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
seconds="${2:-10}"
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
export LANG=C.UTF-8
socket="wordloom-idle-$$"
work="$(mktemp -d)"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
# The board history goes into the run's scratch folder, never into a real home.
export XDG_STATE_HOME="$work/state"

tmux_ new-session -d -x 80 -y 25 -s idle "cd '$work' && TERM=screen-256color exec '$bin' --terminal --history-dir '$work/history'"
sleep 1
tmux_ send-keys -t idle Enter
sleep 1  # the edit screen is up and its first polls are done
pid="$(tmux_ display -p -t idle '#{pane_pid}')"
ticks_per_second="$(getconf CLK_TCK)"
before="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
start_ns="$(date +%s%N)"
sleep "$seconds"
after="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
end_ns="$(date +%s%N)"
tmux_ send-keys -t idle Escape

ticks=$((after - before))
elapsed_ms=$(( (end_ns - start_ns) / 1000000 ))
# percent of one core = cpu seconds / wall seconds * 100
awk -v t="$ticks" -v hz="$ticks_per_second" -v ms="$elapsed_ms" 'BEGIN {
  cpu = t / hz
  printf "idle on the edit screen: %d ticks (%.3f s CPU) in %.1f s = %.3f %% of one core\n", t, cpu, ms / 1000, 100 * cpu / (ms / 1000)
}'
