#!/usr/bin/env bash
# What the assistant's panel costs per key once its dictionary is loaded, counted by
# callgrind: the same runs as instructions_per_key.sh, each with the panel (the headless
# run keeps it up to date after every key when --dump is given) and with --no-assist.
# Each figure is a run with the keys less the same run without them, divided by the
# number of keys, so the dictionary's loading is in both and drops out. The program's
# thread is counted apart from the assistant's, whose work per key (the solver's reading
# of the board after a guess) is its own column.
# In edit mode the solver reads the text once the typing pauses, which the headless run
# takes to be at each dump (and at its end): the typed run pauses once, at its end. The
# cost of a pause is the same keys with a dump before the last letter (one pause more),
# less the typed run, and less the same difference without the panel (the dump's own
# files); the typing row is the keys between pauses, that pause taken out.
#   bench/panel_per_key.sh [path/to/wordloom]
set -euo pipefail
bin="$(realpath "${1:-$(dirname "$0")/../build/default/wordloom}")"
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

count() {  # instructions of one headless run: options, then the key script; "PROGRAM OTHERS"
  rm -rf "$work/state"  # each run starts from an empty state folder (a headless run keeps no history)
  rm -f "$work"/cg.out*
  XDG_STATE_HOME="$work/state" valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$work/cg.out" \
    "$bin" --headless $1 --keys "$2" --dump "$work/d" >/dev/null 2>"$work/cg.log"
  # The program's thread is the first; the others are the assistant's (its dictionary, its
  # judgements and the solver's readings).
  local main=0 others=0 file n
  for file in "$work"/cg.out-*; do
    n=$(grep -E '^summary:|^totals:' "$file" | head -1 | awk '{print $2}')
    if [ "$file" = "$work/cg.out-01" ]; then main=$n; else others=$((others + ${n:-0})); fi
  done
  echo "$main $others"
}

cryptogram="ZKC BFSXR YAJHM PJD QTWNL JVCA ZKC GSEI EJO ZKCM ZKC OJO ZJJX ZKC FSZ SMI ZKC IJO AQM SHSI SPZCA ZKC ESZ SMI ZKC ASZ GJSZ"
cryptogram="${cryptogram:0:120}"
guesses=""
moves=""
position=0
for letter in a b c d e f g h i j k l m n o p q r s t u v w x y z; do
  while [ "${cryptogram:position:1}" = " " ]; do guesses+="<Right>"; moves+="<Right>"; position=$((position + 1)); done
  guesses+="$letter<Right>"
  moves+="<Right>"
  position=$((position + 1))
done
move_count=$(grep -o '<Right>' <<<"$moves" | wc -l)

printf '%-40s %14s %14s %7s %18s\n' "per key" "--no-assist" "panel" "ratio" "assistant's thread"
for options in "--no-assist" ""; do
  read -r base_edit base_edit_other <<<"$(count "$options" "x")"
  read -r typed typed_other <<<"$(count "$options" "x$cryptogram")"
  read -r base_solve base_solve_other <<<"$(count "$options" "x$cryptogram<Enter>")"
  read -r solved solved_other <<<"$(count "$options" "x$cryptogram<Enter>$guesses")"
  read -r moved moved_other <<<"$(count "$options" "x$cryptogram<Enter>$moves")"
  read -r paused paused_other <<<"$(count "$options" "x${cryptogram:0:119}<dump>${cryptogram:119}")"
  pauses+=("$((paused - typed)) $((paused_other - typed_other))")
  read -r pause_main pause_other <<<"${pauses[-1]}"
  if [ -n "$options" ]; then pause_main=0 pause_other=0; else read -r dump_main _ <<<"${pauses[0]}"; pause_main=$((pause_main - dump_main)); fi
  results+=("$(( (typed - base_edit - pause_main) / 120 )) $(( (solved - moved) / 26 )) $(( (moved - base_solve) / move_count ))")
  others+=("$(( (typed_other - base_edit_other - pause_other) / 120 )) $(( (solved_other - moved_other) / 26 )) $(( (moved_other - base_solve_other) / move_count ))")
done
read -r off_type off_guess off_move <<<"${results[0]}"
read -r on_type on_guess on_move <<<"${results[1]}"
read -r other_type other_guess other_move <<<"${others[1]}"
row() {
  printf '%-40s %14d %14d %7s %18d\n' "$1" "$2" "$3" "$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", b / a }')" "$4"
}
row "typing a 120-character cryptogram" "$off_type" "$on_type" "$other_type"
row "solve-mode guess" "$off_guess" "$on_guess" "$other_guess"
row "solve-mode cursor move" "$off_move" "$on_move" "$other_move"
printf '%-40s %14s %14d %7s %18d\n' "edit-mode pause (the solver's reading)" "" "$pause_main" "" "$pause_other"
