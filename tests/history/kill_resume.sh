#!/usr/bin/env bash
# A program killed with SIGKILL while it waits for a key loses nothing but the last keys:
# wordloom --terminal runs in a tmux pane, a puzzle is typed, the program sits idle
# until its autosave is there, is killed, and `wordloom --resume` shows the board again.
# Then SIGTERM: the autosave becomes the "end" entry as the program goes.
#
#   kill_resume.sh WORDLOOM
#
# Exit status 77 (skipped) when tmux is not installed.
set -uo pipefail

bin="$(realpath "$1")"
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC

work="$(mktemp -d)"
socket="wordloom-kill-test-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { tmux_ kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT
# A history folder of the test's own; the state folder too, never a real home.
export XDG_STATE_HOME="$work/state"
history="$work/history"
mkdir -p "$work/puzzles"

fail() { echo "FAIL: $*"; exit 1; }

# Waits up to a minute (a busy machine may be slow) for a command to succeed.
wait_for() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
screen_shows() { tmux_ capture-pane -p -t wl | grep -q -- "$1"; }
autosave_there() { compgen -G "$history/autosave-*.crp" >/dev/null; }

tmux_ new-session -d -x 80 -y 25 -s wl \
  "cd '$work/puzzles' && exec env TERM=screen XDG_STATE_HOME='$XDG_STATE_HOME' '$bin' --terminal --history-dir '$history'" ||
  fail "cannot start tmux"
pid="$(tmux_ display -p -t wl '#{pane_pid}')"
wait_for screen_shows "P R E S S" || fail "no title screen"
tmux_ send-keys -t wl x
wait_for screen_shows "E D I T" || fail "no edit mode"
for key in g u r Space g h g Enter t; do
  tmux_ send-keys -t wl "$key"
  sleep 0.1
done
wait_for screen_shows "S O L V E" || fail "no solve mode"
# Idle now: the autosave takes the board once it has rested for half a second.
wait_for autosave_there || fail "no autosave while idle"
wait_for grep -q '"t"' "$history"/autosave-*.crp || fail "the autosave lacks the last guess"
kill -9 "$pid"
wait_for sh -c "! kill -0 $pid 2>/dev/null" || fail "the program outlived SIGKILL"

listing="$("$bin" --history --history-dir "$history")" || fail "--history failed"
first="$(printf '%s\n' "$listing" | head -1)"
case "$first" in
  1$'\t'*$'\t'autosave$'\t'"GUR GHG"$'\t'1) ;;
  *) fail "--history does not list the autosave first: $first" ;;
esac

cd "$work/puzzles" || fail "no puzzle folder"
dump="$("$bin" --history-dir "$history" --resume --headless --keys 'x<Down>')" || fail "--resume failed"
row6="$(printf '%s\n' "$dump" | sed -n 7p)"
row5="$(printf '%s\n' "$dump" | sed -n 6p)"
[ "${row6:10:7}" = "GUR GHG" ] || fail "the resumed board's coded row is '${row6:10:7}'"
[ "${row5:10:7}" = "T   T T" ] || fail "the resumed board's guesses are '${row5:10:7}'"

# ---- SIGTERM ----
tmux_ kill-server >/dev/null 2>&1
socket="wordloom-term-test-$$"
tmux_ new-session -d -x 80 -y 25 -s wl \
  "cd '$work/puzzles' && exec env TERM=screen XDG_STATE_HOME='$XDG_STATE_HOME' '$bin' --terminal --history-dir '$history'" ||
  fail "cannot start tmux again"
pid="$(tmux_ display -p -t wl '#{pane_pid}')"
wait_for screen_shows "P R E S S" || fail "no title screen the second time"
# The main loop takes a key of its own before edit mode starts: the puzzle waits for it.
tmux_ send-keys -t wl x
wait_for screen_shows "E D I T" || fail "no edit mode the second time"
for key in z b e r; do
  tmux_ send-keys -t wl "$key"
  sleep 0.1
done
wait_for autosave_there || fail "no autosave while idle the second time"
kill -TERM "$pid"
wait_for sh -c "! kill -0 $pid 2>/dev/null" || fail "the program outlived SIGTERM"
autosave_there && fail "SIGTERM left the autosave behind"
first="$("$bin" --history --history-dir "$history" | head -1)"
case "$first" in
  1$'\t'*$'\t'end$'\t'ZBER$'\t'0) ;;
  *) fail "SIGTERM did not end in an entry of the board: $first" ;;
esac
echo "PASS"
