#!/usr/bin/env bash
# Instructions per key, counted by callgrind (repeatable, unlike time): each figure is
# the difference between a run with the keys and the same run without them, divided by
# the number of keys.
#   [HISTORY=1] bench/instructions_per_key.sh [path/to/wordloom]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The state folder is the run's scratch folder, never a real home. A headless run keeps
# no board history; HISTORY=1 measures every figure with one (--history-dir), in a
# fresh scratch folder for each run.
export XDG_STATE_HOME="$work/state"
cd "$work"

count() {  # instructions of one headless run with the given key script, all threads
  local history=()
  if [ "${HISTORY:-0}" = 1 ]; then
    rm -rf "$work/history"
    history=(--history-dir "$work/history")
  fi
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$bin" "${history[@]}" --headless --keys "$1" >/dev/null 2>"$work/cg.log"
  grep -E '^summary:|^totals:' "$work/cg.out" | head -1 | awk '{print $2}'
}

# A cryptogram of exactly 120 characters: six rows of 20.
cryptogram="ZKC BFSXR YAJHM PJD QTWNL JVCA ZKC GSEI EJO ZKCM ZKC OJO ZJJX ZKC FSZ SMI ZKC IJO AQM SHSI SPZCA ZKC ESZ SMI ZKC ASZ GJSZ"
cryptogram="${cryptogram:0:120}"
[ ${#cryptogram} -eq 120 ] || { echo "the cryptogram is not 120 characters" >&2; exit 1; }
base_edit=$(count "x")
typed=$(count "x$cryptogram")
echo "typing a 120-character cryptogram: $(( (typed - base_edit) / 120 )) instructions per key"

# Solve mode: 26 guesses, each over the next coded letter (blank cells are passed over
# with Right, so that every guess fills answer cells), against the same cursor moves
# without the guesses.
guesses=""
moves=""
position=0
for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
  while [ "${cryptogram:position:1}" = " " ]; do guesses+="<Right>"; moves+="<Right>"; position=$((position + 1)); done
  guesses+="$letter<Right>"
  moves+="<Right>"
  position=$((position + 1))
done
base_solve=$(count "x$cryptogram<Enter>")
solved=$(count "x$cryptogram<Enter>$guesses")
moved=$(count "x$cryptogram<Enter>$moves")
move_count=$(grep -o '<Right>' <<<"$moves" | wc -l)
echo "solve-mode guess: $(( (solved - moved) / 26 )) instructions per guess"
echo "solve-mode cursor move: $(( (moved - base_solve) / move_count )) instructions per move"

# The worst boards a file can give: every cell 255 characters long. Each key in edit mode
# redraws the cipher rows whole, and each guess the answer rows. Under callgrind the C
# library's memmove is a plain byte loop, which these long texts make the larger part of
# the count; perf stat counts the program as it really runs (its memmove the vector one),
# so both are given, perf's with the time per key.
# Without hardware counters (a virtual machine, a container) perf stat reports the event
# as not supported: then callgrind's counts are all there is.
perf_ok=0
if command -v perf >/dev/null &&
  perf stat -x, -e instructions:u true 2>&1 >/dev/null | awk -F, '$3 ~ /^instructions/ && $1 ~ /^[0-9]+$/ { ok = 1 } END { exit !ok }'; then
  perf_ok=1
else
  echo "(no hardware counters here: perf stat's counts are left out)"
fi
perf_count() {  # "instructions task-clock-ms" of one headless run, the lowest of five
  local best="" ms=""
  for _ in 1 2 3 4 5; do
    perf stat -x, -e instructions:u,task-clock "$bin" --headless --keys "$1" >/dev/null 2>"$work/perf.log"
    local n t
    n=$(awk -F, '$3 ~ /^instructions/ {print $1}' "$work/perf.log")
    t=$(awk -F, '$3 ~ /^task-clock/ {print $1}' "$work/perf.log")
    if [ -z "$best" ] || [ "$n" -lt "$best" ]; then best=$n; fi
    if [ -z "$ms" ] || awk -v a="$t" -v b="$ms" 'BEGIN { exit !(a < b) }'; then ms=$t; fi
  done
  echo "$best $ms"
}
per_key() {  # label, script without the keys, script with them, number of keys
  local label="$1" without="$2" with="$3" keys="$4"
  local a b
  a=$(count "$without")
  b=$(count "$with")
  echo "$label: $(( (b - a) / keys )) instructions per key (callgrind)"
  if [ "$perf_ok" = 1 ]; then
    read -r pa ta <<<"$(perf_count "$without")"
    read -r pb tb <<<"$(perf_count "$with")"
    awk -v n=$(( (pb - pa) / keys )) -v ms="$(awk -v a="$ta" -v b="$tb" -v k="$keys" 'BEGIN { printf "%.2f", (b - a) / k }')" \
      -v label="$label" 'BEGIN { printf "%s: %d instructions per key (perf stat), %s ms per key\n", label, n, ms }'
  fi
}

# Every cell the same: typing in edit mode.
cell="$(head -c 255 /dev/zero | tr '\0' C)"
for _ in $(seq 240); do printf '"%s"\r\n' "$cell"; done >LONG.CRP
per_key "typing over a board of 255-character cells" "x<F1><F3>long<Enter> <Esc>" \
  "x<F1><F3>long<Enter> <Esc>abcdefghij" 10

# Coded cells that all differ (255 characters each, told apart by their first three), no
# guesses yet: a guess in solve mode fills the one cell that holds that coded text, and
# the duplicate check and the redraw go over every cell. Ten guesses on ten cells against
# the same cursor moves alone.
letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ
for i in $(seq 0 119); do
  tag="${letters:i%26:1}${letters:i/26%26:1}Q"
  printf '"%s%s"\r\n" "\r\n' "$tag" "${cell:3}"
done >DIFFER.CRP
loaded_solve="x<F1><F3>differ<Enter> <Esc><Enter>"
moves="" guesses=""
for letter in a b c d e f g h i j; do moves+="<Right>"; guesses+="$letter<Right>"; done
per_key "solve-mode guess on a board of differing 255-character cells" "$loaded_solve$moves" \
  "$loaded_solve$guesses" 10
