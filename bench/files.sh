#!/usr/bin/env bash
# Time to save and to load a puzzle file, and to load a 10 MB hostile one, through the
# utilities menu of headless runs. A run does the action many times; the same run with
# each dialog cancelled instead (Esc empties the typed name, Enter cancels) is taken
# away, which leaves the file operation and its done message.
#   bench/files.sh [path/to/wordloom] [times]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
times="${2:-200}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The state folder is the run's scratch folder, never a real home (a headless run keeps
# no board history).
export XDG_STATE_HOME="$work/state"
cd "$work"

repeat() { local out=""; for _ in $(seq "$2"); do out+="$1"; done; printf '%s' "$out"; }
elapsed_ns() {  # wall time of one headless run with the given key script
  local start end
  start=$(date +%s%N)
  "$bin" --headless --keys "$1" >/dev/null
  end=$(date +%s%N)
  echo $((end - start))
}
per_action_us() {  # (run - cancelled) / times, the best of three of each
  local best_run=999999999999 best_base=999999999999 t
  for _ in 1 2 3; do
    t=$(elapsed_ns "$1"); [ "$t" -lt "$best_run" ] && best_run=$t
    t=$(elapsed_ns "$2"); [ "$t" -lt "$best_base" ] && best_base=$t
  done
  echo $(( (best_run - best_base) / times / 1000 ))
}

# A typed cryptogram with guesses: a board of one-character cells, 1,200 bytes or so.
board="xTHE QUICK BROWN FOX JUMPS OVER THE LAZY DOG<Enter>t<Right>h<Right>e<Enter>"
saves="$(repeat '<F2>bench<Enter> ' "$times")"
cancelled_saves="$(repeat '<F2>bench<Esc><Enter>' "$times")"
echo "save a puzzle file: $(per_action_us "$board<F1>$saves" "$board<F1>$cancelled_saves") us per save ($times saves, $(df -T . | awk 'NR==2 {print $2}'))"

"$bin" --headless --keys "$board<F1><F2>bench<Enter> " >/dev/null
loads="$(repeat '<F3>bench<Enter> ' "$times")"
cancelled_loads="$(repeat '<F3>bench<Esc><Enter>' "$times")"
echo "load a puzzle file: $(per_action_us "x<F1>$loads" "x<F1>$cancelled_loads") us per load ($(stat -c %s BENCH.CRP) bytes)"

# 10 MB in one quoted field.
{ printf '"'; head -c 10000000 /dev/zero | tr '\0' Q; printf '"\r\n"t"\r\n'; } >HOSTILE.CRP
single() {  # wall time and peak memory of one run
  /usr/bin/time -f "%e s, peak resident memory %M KiB" "$bin" --headless --keys "$1" 2>&1 >/dev/null | tail -1
}
start=$(date +%s%N)
"$bin" --headless --keys "x<F1><F3>hostile<Enter>" >"$work/hostile.txt"
end=$(date +%s%N)
base_start=$(date +%s%N)
"$bin" --headless --keys "x<F1><F3>hostile<Esc><Enter>" >/dev/null
base_end=$(date +%s%N)
outcome="$(sed -n 16p "$work/hostile.txt" | cut -c11-31 | sed 's/ *$//')"
echo "load a 10 MB hostile file: $(( (end - start - (base_end - base_start)) / 1000 )) us, outcome \"$outcome\""
echo "  run with that load:    $(single "x<F1><F3>hostile<Enter>")"
echo "  run without the load:  $(single "x<F1><F3>hostile<Esc><Enter>")"
