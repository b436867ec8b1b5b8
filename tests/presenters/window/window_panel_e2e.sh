#!/usr/bin/env bash
# The assistant's panel in the window: wordloom runs in its own Xvfb with a window manager,
# keys go in through xdotool, and screenshots show the picture, beside the panel, as the
# headless picture of the same keys; a click on the panel's hint line changes the panel
# and not the picture; an idle window with its panel sleeps; a text typed in edit mode
# gets the solver's reading in the panel once the typing has paused.
#
#     window_panel_e2e.sh path/to/wordloom
#
# Exit 77 (skipped) when a tool it needs is missing.
set -uo pipefail

wordloom="$(realpath "${1:?usage: window_panel_e2e.sh path/to/wordloom}")"
here="$(cd "$(dirname "$0")" && pwd)"
picture="$here/window_picture.py"
window_options=()
# shellcheck source=window_session.sh
source "$here/window_session.sh"

# panel_state NAME SHAPE: "LIT X Y" of the window now: lit pixels right of the picture
# of reference NAME, and where the panel's hint line is.
panel_state() {
  xwd -silent -id "$window_id" >"$work/panel.xwd" 2>/dev/null &&
    python3 "$picture" panel "$work/panel.xwd" 320 200 "$1" "$2"
}

# Seven Qs, which no English word spells, a guess for them, and a word left to hint at.
# The panel's lines, 30 wide: progress, blank, the four letters, blank, the word,
# "no dictionary word fits", blank, and the hint line: row 7.
hint_row=7
# play SHAPE: types the puzzle and the guess; the window ends showing reference "solving".
play() {
  walk solving "$1" 'x|key x' 'Q|type Q' 'Q|type Q' 'Q|type Q' 'Q|type Q' 'Q|type Q' 'Q|type Q' \
    'Q|type Q' ' |key space' 'T|type T' 'H|type H' 'E|type E' '<Enter>|key Return' 'e|key e'
}

# ---- 1. the picture beside the panel, as the headless picture ----
start_window || exit 1
play pc-panel
read -r lit x y < <(panel_state pc-panel "$hint_row")
if [ "${lit:-0}" -lt 200 ]; then
  fail "the panel beside the picture is dark ($lit lit pixels)"
else
  echo "ok: the panel shows ($lit lit pixels)"
fi

# An idle window with its panel sleeps too.
before="$(process_ticks "$app_pid")"
sleep 3
after="$(process_ticks "$app_pid")"
if [ $((after - before)) -gt $(( $(getconf CLK_TCK) * 3 / 20 )) ]; then
  fail "idle with the panel, the window used $((after - before)) ticks of CPU in 3 s"
else
  echo "ok: idle for 3 s with the panel cost $((after - before)) ticks"
fi

# ---- 2. a click on the hint line changes the panel, not the picture ----
xdotool mousemove --window "$window_id" "$x" "$y" click 1
changed=""
for _ in $(seq 40); do
  read -r now _ _ < <(panel_state pc-panel "$hint_row")
  if [ "${now:-$lit}" != "$lit" ]; then changed=1; break; fi
  sleep 0.25
done
[ -n "$changed" ] && echo "ok: the click changed the hint line" || fail "a click on the hint line changed nothing"
expect_picture solving pc-panel

# ---- 3. other shapes of the window ----
xdotool windowsize --sync "$window_id" 900 500 2>/dev/null || xdotool windowsize "$window_id" 900 500
expect_picture solving pc-panel
keys alt+Return
expect_picture solving pc-panel
keys alt+Return
stop_window

start_window --square-pixels || exit 1
play square-panel
stop_window

# ---- 4. a text typed in edit mode, then no key: the solver's reading comes ----
# "never put off till tomorrow what you can do today" shifted by 7: once the typing has
# paused, the reading of the followed word (today) heads its words in light magenta (PC
# colour 13, which nothing else in the panel uses), drawn with no key to wake the window.
coded="ULCLY WBA VMM APSS AVTVYYVD DOHA FVB JHU KV AVKHF"
start_window || exit 1
walk editing pc-panel 'x|key x'
xdotool type --delay 40 "$coded"
reference typed "x$coded"
expect_picture typed pc-panel
magenta=0
for _ in $(seq 240); do
  xwd -silent -id "$window_id" >"$work/panel.xwd" 2>/dev/null &&
    magenta="$(python3 "$picture" colour "$work/panel.xwd" 320 200 pc-panel 13)"
  [ "${magenta:-0}" -gt 0 ] && break
  sleep 0.25
done
if [ "${magenta:-0}" -gt 0 ]; then
  echo "ok: idle after typing, the panel shows the solver's reading ($magenta light magenta pixels)"
else
  fail "idle after typing, the panel shows no reading in light magenta"
fi
stop_window

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "window panel: all passed"
