#!/usr/bin/env bash
# The window presenter for real: wordloom runs in its own Xvfb with a window manager, keys
# go in through xdotool, and screenshots of the window are compared with the headless
# picture of the same keys, sampled at the centre of every PC pixel. Also: resizing,
# full screen, the square-pixel option, the ways out, that an idle window sleeps, and that
# a click on a board cell moves the cursor there.
#
#     window_e2e.sh path/to/wordloom
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail

wordloom="$(realpath "${1:?usage: window_e2e.sh path/to/wordloom}")"
here="$(cd "$(dirname "$0")" && pwd)"
picture="$here/window_picture.py"
window_options=(--no-assist)
# shellcheck source=window_session.sh
source "$here/window_session.sh"

# ---- 1. the title screen, typing, and the picture as the window changes shape ----
reference title ""
start_window || exit 1
expect_picture title pc
# xdotool types é through a key it maps for the moment and unmaps after its delay: a long
# one, so that the program has read the key before it goes.
walk typed pc 'x|key x' 'W|type W' 'é|type --delay 400 é' '<C-a>|key ctrl+a' '<A-a>|key alt+a' \
  '<Right>|key Right' 'q|key q' '<Tab>|key Tab'

# An idle window sleeps: the edit screen polls the keyboard in a tight loop.
before="$(process_ticks "$app_pid")"
sleep 3
after="$(process_ticks "$app_pid")"
ticks_per_second="$(getconf CLK_TCK)"
# A spinning poll would burn about 3 seconds' worth; allow a twentieth of that.
if [ $((after - before)) -gt $((ticks_per_second * 3 / 20)) ]; then
  fail "idle on the edit screen, the window used $((after - before)) ticks of CPU in 3 s"
else
  echo "ok: idle for 3 s cost $((after - before)) ticks"
fi

# The bell that Tab rang shut its sound device again once it had sounded.
if cat "/proc/$app_pid/task/"*/comm 2>/dev/null | grep -q '^SDLAudio'; then
  fail "the sound device is still open 3 s after the bell"
fi

xdotool windowsize --sync "$window_id" 900 500 2>/dev/null || xdotool windowsize "$window_id" 900 500
expect_picture typed pc
keys alt+Return
expect_picture typed pc
geometry="$(xdotool getwindowgeometry "$window_id" | awk '/Geometry/ { print $2 }')"
[ "$geometry" = "1024x768" ] || fail "Alt+Enter: the window is $geometry, not the full 1024x768 screen"
keys alt+Return
expect_picture typed pc
geometry="$(xdotool getwindowgeometry "$window_id" | awk '/Geometry/ { print $2 }')"
[ "$geometry" = "900x500" ] || fail "Alt+Enter again: the window is $geometry, not back at 900x500"

# Esc ends the program with status 0.
keys Escape
for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "Esc did not end the program"
else
  wait "$app_pid"; status=$?
  [ "$status" -eq 0 ] || fail "Esc ended the program with status $status"
fi
app_pid=""

# ---- 2. square pixels, the instructions screen, the document mode, solving ----
start_window --square-pixels || exit 1
walk instructions square '<F7>|key F7'
stop_window

# The documentation viewer switches to the 640 x 350 mode, shown in the same 4:3 shape.
printf 'WORDLOOM\r\nThe documentation, shown by the command shell.\r\n' >"$work/run/wordloom.doc"
start_window || exit 1
walk document pc '<F7>|key F7' '<F7>|key F7'
stop_window
rm "$work/run/wordloom.doc"

start_window || exit 1
# A click on a board cell (the coded letter of cell 2, on text row 6, column 12) moves the
# cursor there without the panel, as its arrows do in the headless run; the o typed then
# replaces the guess for B.
xwd -silent -id "$window_id" >"$work/size.xwd" 2>/dev/null
read -r click_x click_y < <(python3 "$picture" cell "$work/size.xwd" pc 6 12)
walk solving pc 'x|key x' 'q|key q' 'b|key b' 'b|key b' '<Enter>|key Return' 'h|key h' \
  '<Right>|key Right' 'e|key e' '<Right>|key Right' '<Right>|key Right' 'l|key l' '<Down>|key Down' \
  "<click 6,12>|mousemove --window $window_id $click_x $click_y click 1" 'o|key o'

# ---- 3. closing the window ends the program as Esc does ----
keys alt+F4  # openbox closes the window: SDL's close request
for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then
  fail "closing the window did not end the program"
  stop_window
else
  wait "$app_pid"; status=$?
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
  echo "ok: closing the window ends the program"
fi
app_pid=""

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "window: all passed"
