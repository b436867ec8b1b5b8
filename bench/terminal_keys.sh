#!/usr/bin/env bash
# CPU of the terminal presenter for a key typed on the edit screen and for the first
# frame, against a bare ncursesw program (bench/terminal_anchor.cpp) in the same tmux:
# the anchor writes each key into a cell, moves a two-cell marker and refreshes, and its
# first frame is one full screen. Keys are typed one at a time, each given time for its
# own frame. CPU is the process's run time, every thread of it (the assistant's thread
# works for the panel's keys), summed from /proc/PID/task/*/schedstat (nanoseconds).
# Each round measures, at 80 x 25 and at 120 x 30, the program without the assistant's
# panel (--no-assist) and, at 120 x 30, with it (at 80 x 25 it has no room), each beside
# the anchor in a terminal of the same size. Where the machine has hardware counters, the
# user-space instructions of the same keys too (perf stat -p on the running process), which
# the machine's load does not move.
# The board history is on, in the run's scratch folder; with HISTORY=0 its folder cannot
# be made (its parent is missing), so that the program keeps none: the terminal's own cost.
#   [HISTORY=0] bench/terminal_keys.sh [path/to/wordloom] [keys] [rounds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(realpath "${1:-$here/../build/default/wordloom}")"
keys="${2:-300}"
rounds="${3:-3}"
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
export LANG=C.UTF-8
work="$(mktemp -d)"
# A tmux server of its own for each run: one just told to go may still be there.
socket=""
runs=0
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap '{ [ -n "$socket" ] && tmux_ kill-server >/dev/null 2>&1; } || true; rm -rf "$work"' EXIT
# The board history goes into the run's scratch folder (--history-dir), never into a real home.
export XDG_STATE_HOME="$work/state"
g++ -O2 -std=c++20 -o "$work/anchor" "$here/terminal_anchor.cpp" $(pkg-config --cflags --libs ncursesw)
term=tmux-256color
infocmp "$term" >/dev/null 2>&1 || term=screen-256color

counters=no
perf stat -x, -e instructions:u true 2>&1 >/dev/null | grep -q '^[0-9]' && counters=yes

cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
wait_for() {  # text the screen shows
  for _ in $(seq 500); do
    case "$(tmux_ capture-pane -p -t bench)" in *"$1"*) return 0 ;; esac
    sleep 0.01
  done
  echo "timed out waiting for '$1'" >&2
  exit 1
}

# measure NAME SIZE COMMAND READY_TEXT TYPE [START_KEY EDIT_TEXT]: prints the CPU of the
# first frame and, when TYPE is "keys", of one key, in microseconds, and the user-space
# instructions of one key (0 without counters).
measure() {
  local name="$1" size="$2" command="$3" ready_text="$4" type="$5"
  shift 5
  [ -n "$socket" ] && { tmux_ kill-server >/dev/null 2>&1 || true; }
  runs=$((runs + 1))
  socket="wordloom-keys-bench-$$-$runs"
  tmux_ new-session -d -x "${size%x*}" -y "${size#*x}" -s bench "cd '$work' && TERM=$term exec $command"
  wait_for "$ready_text"
  sleep 0.3
  local pid first before after
  pid="$(tmux_ display -p -t bench '#{pane_pid}')"
  first="$(cpu_ns "$pid")"
  if [ "$type" != keys ]; then
    tmux_ send-keys -t bench Escape
    echo "$name $((first / 1000)) 0 0"
    return
  fi
  if [ -n "${1:-}" ]; then
    tmux_ send-keys -t bench "$1"
    wait_for "$2"
    sleep 0.3
  fi
  type_keys() {
    local letters=abcdefghijklmnopqrstuvwxyz
    for i in $(seq "$keys"); do
      tmux_ send-keys -t bench -l "${letters:$((i % 26)):1}"
      sleep 0.01
    done
    sleep 0.5
  }
  before="$(cpu_ns "$pid")"
  type_keys
  after="$(cpu_ns "$pid")"
  # The instructions in a second pass of as many keys: perf attached adds to the CPU time.
  local instructions=0
  if [ "$counters" = yes ]; then
    perf stat -x, -e instructions:u -p "$pid" -o "$work/perf" &
    local perf_pid=$!
    sleep 0.3
    type_keys
    kill -INT "$perf_pid"
    wait "$perf_pid" || true
    instructions="$(awk -F, '/instructions/ { print $1 }' "$work/perf")"
  fi
  tmux_ send-keys -t bench Escape
  awk -v n="$name" -v f="$first" -v b="$before" -v a="$after" -v k="$keys" -v i="$instructions" \
    'BEGIN { printf "%s %.1f %.1f %.0f\n", n, f / 1000, (a - b) / k / 1000, i / k }'
}

echo "hardware counters: $counters"
echo "round  size     panel  first frame: wordloom / anchor (us)  CPU per key: wordloom / anchor (us)  instructions per key: wordloom / anchor"
for round in $(seq "$rounds"); do
  for setting in "80x25 --no-assist" "120x30 --no-assist" "120x30 "; do
    size="${setting%% *}"
    options="${setting#* }"
    history="$work/history"
    [ "${HISTORY:-1}" = 0 ] && history="$work/missing/history"
    measure wordloom "$size" "'$bin' --terminal --history-dir '$history' $options" "┌────" keys Enter "E D I T" >"$work/w"
    measure anchor-screen "$size" "'$work/anchor' screen" "─" first >"$work/as"
    measure anchor-keys "$size" "'$work/anchor' keys" "─" keys >"$work/ak"
    w="$(cat "$work/w")"; a_screen="$(cat "$work/as")"; a_keys="$(cat "$work/ak")"
    read -r _ w_first w_key w_instructions <<<"$w"
    read -r _ a_first _ _ <<<"$a_screen"
    read -r _ _ a_key a_instructions <<<"$a_keys"
    panel=yes
    [ -n "$options" ] && panel=no
    awk -v r="$round" -v s="$size" -v p="$panel" -v wf="$w_first" -v af="$a_first" -v wk="$w_key" -v ak="$a_key" \
      -v wi="$w_instructions" -v ai="$a_instructions" 'BEGIN {
      printf "%5d  %-7s  %-5s  %8.0f / %-8.0f = %.2f         %7.1f / %-7.1f = %.2f", r, s, p, wf, af, wf / af, wk, ak, wk / ak
      if (ai > 0) printf "              %8.0f / %-8.0f = %.2f", wi, ai, wi / ai
      printf "\n"
    }'
  done
done
