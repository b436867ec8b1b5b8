#!/usr/bin/env bash
# With DISPLAY naming a display that nobody serves, the program falls back to the
# terminal it runs in, and standard error gets at most one short line of ours (none of
# SDL's or its libraries' diagnostics).
#
#   display_fallback_test.sh WORDLOOM
#
# Exit status 77 (skipped) when tmux is not installed.
set -uo pipefail

bin="$(realpath "$1")"
command -v tmux >/dev/null 2>&1 || { echo "SKIP: tmux is not installed"; exit 77; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Under the sanitizers the window module's libraries (SDL2, D-Bus) keep memory for the
# process's life, which the leak check would report; the program's own code is
# leak-checked by the rest of the suite.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
work="$(mktemp -d)"
socket="wordloom-display-fallback-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT

tmux_ new-session -d -x 80 -y 25 -c "$work" \
  "env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:4093 TERM=screen '$bin' 2>'$work/err'; echo \$? >'$work/status'; sleep 30"
shown=""
# shows TEXT: up to a minute (a busy machine may be slow to draw) for the pane to show it.
shows() {
  for _ in $(seq 600); do
    shown="$(tmux_ capture-pane -p)"
    grep -q "$1" <<<"$shown" && return 0
    sleep 0.1
  done
  return 1
}
shows "P R E S S"
failures=0
grep -q "P R E S S" <<<"$shown" || { echo "FAIL: no title screen in the terminal:"; echo "$shown"; failures=1; }
tmux_ send-keys x
# The main loop takes a key of its own before edit mode starts: Esc waits for edit mode.
shows "E D I T" || { echo "FAIL: no edit mode:"; echo "$shown"; failures=1; }
tmux_ send-keys Escape
for _ in $(seq 600); do [ -s "$work/status" ] && break; sleep 0.1; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || { echo "FAIL: exit status $(cat "$work/status" 2>/dev/null)"; failures=1; }
lines="$(wc -l <"$work/err")"
if [ "$lines" -gt 1 ] || { [ "$lines" = 1 ] && ! grep -q "^wordloom: " "$work/err"; }; then
  echo "FAIL: standard error holds more than one line of ours:"
  cat "$work/err"
  failures=1
fi
[ "$failures" = 0 ] && echo "display fallback: passed" || exit 1
