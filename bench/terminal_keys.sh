#!/usr/bin/env bash
# CPU of the terminal presenter for a key typed on the edit screen and for the first
# frame, against a bare ncursesw program (bench/terminal_anchor.cpp) in the same tmux:
# the anchor writes each key into a cell, moves a two-cell marker and refreshes, and its
# first frame is one full screen. Keys are typed one at a time, each given time for its
# own frame. A key's CPU is every thread's: the program has threads besides its own (the
# assistant's, which works for the panel's keys, and the history's writer), and
# /proc/PID/schedstat reads only the first. Each thread's run time
# (/proc/PID/task/TID/schedstat, nanoseconds) is read at the start, after every key and at
# the end, and a thread's last reading less its first (0 for a thread that came meanwhile)
# is summed; the threads that came and went are counted. The main thread's share is
# printed beside it. The first frame is every thread's run time from start to the first
# picture (with the panel, the assistant's loading of the dictionary is in it).
# Each round measures, at 80 x 25 and at 120 x 30, the program without the assistant's
# panel (--no-assist) and, at 120 x 30, with it (at 80 x 25 it has no room), each beside
# the anchor in a terminal of the same size. Where the machine has hardware counters, the
# user-space instructions of the same keys too (perf stat -p on the running process), which
# the machine's load does not move.
# The board history is on, in the run's scratch folder; with HISTORY=0 its folder cannot
# be made (its parent is missing), so that the program keeps none: the terminal's own cost.
# After the last key of a pass the script waits SETTLE seconds (0.3 unless told) before
# its last readings: what the program does in that pause (the history's last autosave) is
# in the figures. The program reads the coded text with the solver once typing has paused
# for 400 ms: SETTLE is below that, and between the windows (after a pass's last readings,
# before the next pass or perf) the script waits until the program is idle (its threads'
# CPU still for 0.2 s), so that such a solve falls outside the figures; the CPU of that wait
# after the first measured pass (the solve of the text typed, with the pause) is printed
# apart. A SETTLE of 0.4 s or more puts the solve into the figures.
# Two workloads (WORKLOAD): "runon" (the default) types `keys` letters a to z round and
# round without a gap, one run-on word that soon fills the board and is typed over;
# "words" types real typing: an English quotation of 110 characters (92 letters in 19
# words, with their spaces), coded, onto an empty board (Delete before each pass, outside
# the figures), so that each key extends a real word with real neighbours. The second pass
# (the instructions') types it coded by another key: the same work, which nothing the
# first pass left behind (the lists and the detection's words, kept by their coded
# letters) can shorten. Before them the program is given one pass coded by a third key,
# outside the figures, so that what it does once (the tables of the languages it detects
# the text in) is done: the figures are those of typing a text into a program that has
# run a while.
#   [HISTORY=0] [SETTLE=seconds] [WORKLOAD=runon|words] bench/terminal_keys.sh [path/to/wordloom] [keys] [rounds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bin="$(realpath "${1:-$here/../build/default/wordloom}")"
keys="${2:-300}"
rounds="${3:-3}"
workload="${WORKLOAD:-runon}"
quotation="four score and seven years ago our fathers brought forth upon this continent a new nation conceived in liberty"
# Coded by QWERTYUIOPASDFGHJKLZXCVBNM (a to q, b to w, ...) for the first pass, by
# ZYXWVUTSRQPONMLKJIHGFEDCBA for the second; neither leaves a letter as it is.
coded_first="$(tr a-z qwertyuiopasdfghjklzxcvbnm <<<"$quotation")"
coded_second="$(tr a-z zyxwvutsrqponmlkjihgfedcba <<<"$quotation")"
coded_before="$(tr a-z bcdefghijklmnopqrstuvwxyza <<<"$quotation")"  # the pass outside the figures
case "$workload" in
  runon) ;;
  words) keys="${#quotation}" ;;
  *) echo "WORKLOAD is runon or words" >&2; exit 1 ;;
esac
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

# Every thread's run time so far, summed; the main thread's alone.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f\n", sum }'; }
main_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
# thread_ns PID ARRAY: each thread's run time so far into the associative array named
# ARRAY, by thread id (a thread that ends while it is read is left as it was).
thread_ns() {
  local -n into_="$2"
  local file_ tid_ ns_
  for file_ in /proc/"$1"/task/*/schedstat; do
    tid_="${file_%/schedstat}"
    tid_="${tid_##*/}"
    if { read -r ns_ _ <"$file_"; } 2>/dev/null; then into_[$tid_]="$ns_"; fi
  done
}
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
    echo "$name $((first / 1000)) 0 0 0 0 0 0 0"
    return
  fi
  if [ -n "${1:-}" ]; then
    tmux_ send-keys -t bench "$1"
    wait_for "$2"
    sleep 0.3
  fi
  # type_keys [SAMPLE]: types the keys (real typing: the quotation as `coded` has it);
  # with SAMPLE, reads every thread's run time after each key into `last`.
  type_keys() {
    local letters=abcdefghijklmnopqrstuvwxyz from=1
    [ "$workload" = words ] && letters="$coded" from=0
    for i in $(seq "$from" $((keys - 1 + from))); do
      tmux_ send-keys -t bench -l "${letters:$((i % ${#letters})):1}"
      sleep 0.01
      [ -n "${1:-}" ] && thread_ns "$pid" last
    done
    sleep "${SETTLE:-0.3}"
  }
  # wait_idle: waits (10 s at most) until the program's threads use no CPU for 0.2 s; prints
  # the CPU they used meanwhile, in microseconds.
  wait_idle() {
    local from_ now_ then_
    from_="$(cpu_ns "$pid")"
    then_="$from_"
    for _ in $(seq 50); do
      sleep 0.2
      now_="$(cpu_ns "$pid")"
      [ $((now_ - then_)) -lt 1000000 ] && break
      then_="$now_"
    done
    echo $(((now_ - from_) / 1000))
  }
  # empty_board: with real typing, the program's board emptied (Delete) before a pass and
  # given time to settle, outside the figures; the anchor has nothing to empty.
  empty_board() {
    if [ "$workload" = words ] && [ "$name" = wordloom ]; then
      tmux_ send-keys -t bench DC
      sleep 0.3
    fi
  }
  local -A start=() last=() end=()
  local coded="$coded_before"
  if [ "$workload" = words ] && [ "$name" = wordloom ]; then
    empty_board
    type_keys
    wait_idle >/dev/null
  fi
  coded="$coded_first"
  empty_board
  thread_ns "$pid" start
  before="$(main_ns "$pid")"
  type_keys sample
  after="$(main_ns "$pid")"
  thread_ns "$pid" end
  local tid all=0 came=0 went=0
  for tid in "${!end[@]}"; do last[$tid]="${end[$tid]}"; done
  for tid in "${!last[@]}"; do
    all=$((all + last[$tid] - ${start[$tid]:-0}))
    [ -n "${start[$tid]:-}" ] || came=$((came + 1))
  done
  for tid in "${!start[@]}"; do [ -n "${end[$tid]:-}" ] || went=$((went + 1)); done
  local pause_us
  pause_us="$(wait_idle)"
  # The instructions in a second pass of as many keys: perf attached adds to the CPU time.
  local instructions=0
  if [ "$counters" = yes ]; then
    coded="$coded_second"
    empty_board
    perf stat -x, -e instructions:u -p "$pid" -o "$work/perf" &
    local perf_pid=$!
    sleep 0.3
    type_keys
    kill -INT "$perf_pid"
    wait "$perf_pid" || true
    instructions="$(awk -F, '/instructions/ { print $1 }' "$work/perf")"
  fi
  tmux_ send-keys -t bench Escape
  awk -v n="$name" -v f="$first" -v b="$before" -v a="$after" -v k="$keys" -v i="$instructions" -v all="$all" \
    -v t="${#end[@]}" -v c="$came" -v w="$went" \
    -v p="$pause_us" 'BEGIN { printf "%s %.1f %.1f %.0f %.1f %d %d %d %d\n", n, f / 1000, all / k / 1000, i / k, (a - b) / k / 1000, t, c, w, p }'
}

echo "hardware counters: $counters; workload: $workload, $keys keys a pass"
echo "CPU per key: every thread's; (main) the main thread's alone; threads: at the end, +came -went"
echo "CPU of the pause after the first measured pass (the solve once typing has paused), apart, in ms"
echo "round  size     panel  first frame: wordloom / anchor (us)  CPU per key: wordloom / anchor (us)     (main)  threads  pause (ms)  instructions per key: wordloom / anchor"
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
    read -r _ w_first w_key w_instructions w_main w_threads w_came w_went w_pause <<<"$w"
    read -r _ a_first _ _ _ _ _ _ <<<"$a_screen"
    read -r _ _ a_key a_instructions _ a_threads _ _ <<<"$a_keys"
    [ "$a_threads" = 1 ] || echo "the anchor ran $a_threads threads" >&2
    panel=yes
    [ -n "$options" ] && panel=no
    awk -v r="$round" -v s="$size" -v p="$panel" -v wf="$w_first" -v af="$a_first" -v wk="$w_key" -v ak="$a_key" \
      -v wi="$w_instructions" -v ai="$a_instructions" -v wm="$w_main" -v wt="$w_threads" -v wc="$w_came" \
      -v ww="$w_went" -v wp="$w_pause" 'BEGIN {
      printf "%5d  %-7s  %-5s  %8.0f / %-8.0f = %.2f         %7.1f / %-7.1f = %.2f  (%6.1f)  %d +%d -%d  %9.1f", r, s, p, wf, af, wf / af, wk, ak, wk / ak, wm, wt, wc, ww, wp / 1000
      if (ai > 0) printf "    %8.0f / %-8.0f = %.2f", wi, ai, wi / ai
      printf "\n"
    }'
  done
done
