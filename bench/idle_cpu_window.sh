#!/usr/bin/env bash
# CPU used by the window presenter while the program waits on the edit screen: the
# program polls the keyboard in a tight loop, which the presenter must turn into sleep.
# Runs wordloom --window in its own Xvfb (sound through SDL's dummy driver) and reads
# utime + stime of all its threads from /proc/PID/stat over the waiting time, and how
# often its threads woke up (context switches), which ticks are too coarse to show.
#   bench/idle_cpu_window.sh [path/to/wordloom] [seconds]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
seconds="${2:-10}"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
# The board history goes into the run's scratch folder, never into a real home.
export XDG_STATE_HOME="$work/state"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export SDL_AUDIODRIVER=dummy

(cd "$work" && exec "$bin" --window --history-dir "$work/history") >"$work/app.log" 2>&1 &
app_pid=$!
window=""
for _ in $(seq 100); do
  window="$(xdotool search --name '^WORDLOOM$' 2>/dev/null | head -n1)" && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared" >&2; cat "$work/app.log" >&2; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key Return
sleep 1  # the edit screen is up and its first polls are done

wakeups() { cat "/proc/$app_pid/task/"*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'; }
ticks_per_second="$(getconf CLK_TCK)"
before="$(awk '{print $14 + $15}' "/proc/$app_pid/stat")"
before_switches="$(wakeups)"
start_ns="$(date +%s%N)"
sleep "$seconds"
after="$(awk '{print $14 + $15}' "/proc/$app_pid/stat")"
after_switches="$(wakeups)"
end_ns="$(date +%s%N)"
xdotool key Escape

ticks=$((after - before))
elapsed_ms=$(( (end_ns - start_ns) / 1000000 ))
awk -v t="$ticks" -v hz="$ticks_per_second" -v ms="$elapsed_ms" -v w="$((after_switches - before_switches))" 'BEGIN {
  cpu = t / hz
  printf "window, idle on the edit screen: %d ticks (%.3f s CPU) in %.1f s = %.3f %% of one core\n", t, cpu, ms / 1000, 100 * cpu / (ms / 1000)
  printf "  context switches of its threads meanwhile (each follows a wake-up): %d\n", w
}'
