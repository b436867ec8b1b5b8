#!/usr/bin/env bash
# Wall time of showing a documentation file of 6 MB in the viewer (F7 on the title, F7 on
# the instructions screen): the headless run with those keys less the same run with the
# instructions alone, against `cat` of the same file to /dev/null less /bin/true. Each figure
# is the best of RUNS runs. With a second program (an older build), also checks that both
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

# Best wall time in microseconds of a command, its output thrown away.
best_us() {
  local best=999999999 start end us
  for _ in $(seq "$runs"); do
    start=$EPOCHREALTIME
    "$@" >/dev/null
    end=$EPOCHREALTIME
    us=$(( (${end/./} - ${start/./}) ))
    (( us < best )) && best=$us
  done
  echo "$best"
}

viewer=$(best_us "$bin" --headless --keys '<F7><F7>x')
instructions=$(best_us "$bin" --headless --keys '<F7>x')
cat_us=$(best_us cat wordloom.doc)
true_us=$(best_us /bin/true)
show=$((viewer - instructions))
cat_only=$((cat_us - true_us))
echo "file: $(stat -c %s wordloom.doc) bytes"
echo "viewer run ${viewer} us, instructions run ${instructions} us: showing the file ${show} us"
echo "cat ${cat_us} us, true ${true_us} us: cat alone ${cat_only} us"
awk -v s="$show" -v c="$cat_only" 'BEGIN { printf "showing the file takes %.1f times cat\n", s / c }'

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
