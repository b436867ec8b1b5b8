#!/usr/bin/env bash
# The assistant's panel in the terminal: wordloom --terminal in a tmux pane of 120 x 30
# shows the picture at the left, cell for cell as in a pane of 80 x 25, and the panel in
# the 40 columns beside it; a click on its hint line shows a hint there and nowhere in
# the picture; a text typed in edit mode gets the solver's reading first once the typing
# has paused; --no-assist shows no panel; a click on a board cell moves the cursor there,
# with the panel and without it. Screens are read back with capture-pane -e
# through terminal_capture_grid.
#
#   tmux_panel_test.sh WORDLOOM TERMINAL_CAPTURE_GRID
#
# Exit status 77 (skipped) when tmux is not installed.
set -uo pipefail

. "$(dirname "$0")/tmux_session.sh"

socket=""
work="$(mktemp -d)"
# The board history and the kept plain texts: never in a real home (a kept text of the
# puzzle typed below would make the hint another one).
export XDG_STATE_HOME="$work/state"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() { [ -n "$socket" ] && tmux_ kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

failures=0
current=""
fail() {
  echo "FAIL [$current]: $*"
  failures=$((failures + 1))
}

columns=80
rows=25
top=0   # the picture's top row and left column in the pane, less one
left=0
# start NAME COLUMNS ROWS [OPTIONS...]: the program in a pane of its own server. With a
# panel, or in a pane of 80 x 25, the picture stands at the top left; without a panel in a
# larger pane it is centred.
start() {
  current="$1"
  [ -n "$socket" ] && tmux_ kill-server >/dev/null 2>&1
  socket="wordloom-panel-test-$$-$1"
  columns="$2"
  rows="$3"
  shift 3
  mkdir -p "$work/$current"
  tmux_ new-session -d -x "$columns" -y "$rows" -s wl \
    "cd '$work/$current' && TERM=$term '$bin' --terminal $*; exec sleep 600"
  top=0 left=0
  case " $* " in
    *" --no-assist "*) top=$(((rows - 25) / 2)) left=$(((columns - 80) / 2)) ;;
  esac
  wait_text $((top + 3)) $((left + 1)) "                 ┌────────────────────────────────────────────┐"
}

press() {
  for key in "$@"; do
    tmux_ send-keys -t wl "$key"
    sleep 0.1
  done
}
type_text() { tmux_ send-keys -t wl -l "$1"; sleep 0.2; }

# The four grids (text, foreground, background, underline) of the pane, one after another.
grids() { tmux_ capture-pane -e -p -t wl 2>/dev/null | "$grid_tool" "$columns" "$rows"; }
# The picture's share: columns 1 to 80 of rows 1 to 25 of each grid. Bash counts
# characters, not bytes, in a UTF-8 locale.
picture() {
  local n=0 line
  while IFS= read -r line; do
    (( n % (rows + 1) < 25 )) && printf '%d: %s\n' $((n / (rows + 1))) "${line:0:80}"
    n=$((n + 1))
  done < <(grids)
}
# Text row ROW from column COLUMN on (WIDTH columns of it, when given), trailing blanks
# dropped.
text_at() {
  local line
  line="$(grids | sed -n "$1p")"
  line="${line:$(($2 - 1))}"
  printf '%s' "${line:0:${3:-${#line}}}" | sed -e 's/[ ]*$//'
}

# wait_text ROW COLUMN TEXT [WIDTH]: up to a minute (a busy machine may be slow to draw) for the
# text from that column on to read TEXT.
wait_text() {
  local expected actual="" deadline=$((SECONDS + 60))
  expected="$(printf '%s' "$3" | sed -e 's/[ ]*$//')"
  while [ "$SECONDS" -lt "$deadline" ]; do
    actual="$(text_at "$1" "$2" "${4:-}")"
    [ "$actual" = "$expected" ] && return 0
    sleep 0.05
  done
  fail "row $1 from column $2 is [$actual], expected [$expected]"
  return 1
}

# Seven Qs, which no English word spells, and a guess for them; a word left to hint at.
# The main loop takes a key of its own before edit mode starts: the puzzle is typed once
# edit mode shows.
play() {
  press x
  wait_text $((top + 2)) $((left + 1)) "                  E D I T / E N T E R     C R Y P T O G R A M" || return
  type_text "QQQQQQQ THE"
  press Enter e
  wait_text $((top + 5)) $((left + 21)) "E E E E E E E" 13
}

# ---- 80 x 25: no room for the panel ----
start narrow 80 25 || exit 1
play
sleep 0.3
picture >"$work/narrow.grids"

# ---- 120 x 30: the picture at the left, the panel beside it ----
start wide 120 30 || exit 1
play
# The panel's cells are in the same grids: characters only on its columns, two columns
# right of the picture.
wait_text 8 83 "Hint: click here"
expected_panel="Guessed 1 of 4 letters

Q  7 e  E  1 .  H  1 .  T  1 .

QQQQQQQ (AAAAAAA)
no dictionary word fits

Hint: click here"
actual_panel="$(for r in 1 2 3 4 5 6 7 8; do text_at "$r" 83; echo; done)"
[ "$actual_panel" = "$expected_panel" ] || {
  fail "the panel differs (< actual, > expected)"
  diff <(printf '%s\n' "$actual_panel") <(printf '%s\n' "$expected_panel") | sed 's/^/  /'
}
picture >"$work/wide.grids"
if ! cmp -s "$work/narrow.grids" "$work/wide.grids"; then
  fail "the picture at 120 x 30 differs from 80 x 25 (< 80 x 25, > 120 x 30)"
  diff "$work/narrow.grids" "$work/wide.grids" | head -20 | sed 's/^/  /'
else
  echo "ok: the picture's cells are those of 80 x 25"
fi
# Below the picture and beside it past the panel's lines, nothing.
for r in 26 27 28 29 30; do
  [ -z "$(text_at "$r" 1)" ] || fail "row $r is not blank: [$(text_at "$r" 1)]"
done

# An idle program with its panel sleeps: the edit screen polls in a tight loop.
pid="$(pgrep -P "$(tmux_ display -p -t wl '#{pane_pid}')" | head -1)"
if [ -n "$pid" ]; then
  before="$(awk '{ print $14 + $15 }' "/proc/$pid/stat")"
  sleep 2
  after="$(awk '{ print $14 + $15 }' "/proc/$pid/stat")"
  # A spinning poll would burn 2 seconds' worth; allow a twentieth of that.
  if [ $((after - before)) -gt $(( $(getconf CLK_TCK) / 10 )) ]; then
    fail "idle with the panel, the program used $((after - before)) ticks of CPU in 2 s"
  else
    echo "ok: idle for 2 s with the panel cost $((after - before)) ticks"
  fi
else
  fail "no program in the pane"
fi

# The panel goes with room for it and comes back whole, none of its lines lost: at 80 x 25
# nothing right of the picture, and the picture as before; at 120 x 30 again every line.
tmux_ resize-window -t wl -x 80 -y 25
columns=80 rows=25
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ] && [ -n "$(grids | sed -n '1,25p' | cut -c81- | tr -d ' \n')" ]; do sleep 0.05; done
for r in $(seq 1 25); do
  [ -z "$(text_at "$r" 81)" ] || fail "at 80 x 25 row $r shows [$(text_at "$r" 81)] right of the picture"
done
picture >"$work/narrowed.grids"
cmp -s "$work/narrow.grids" "$work/narrowed.grids" || fail "the picture at 80 x 25 after 120 x 30 differs"
tmux_ resize-window -t wl -x 120 -y 30
columns=120 rows=30
wait_text 8 83 "Hint: click here"
actual_panel="$(for r in 1 2 3 4 5 6 7 8; do text_at "$r" 83; echo; done)"
if [ "$actual_panel" = "$expected_panel" ]; then
  echo "ok: the panel gone at 80 x 25 and back whole at 120 x 30"
else
  fail "the panel differs after 80 x 25 and back (< actual, > expected)"
  diff <(printf '%s\n' "$actual_panel") <(printf '%s\n' "$expected_panel") | sed 's/^/  /'
fi
picture >"$work/widened.grids"
cmp -s "$work/wide.grids" "$work/widened.grids" || fail "the picture at 120 x 30 after 80 x 25 differs"

# A click on the hint line (row 8, column 85): X10 mouse report, button 1 pressed at
# column and row each plus 33.
tmux_ send-keys -t wl -H 1b 5b 4d 20 $(printf '%x' $((85 + 32))) $(printf '%x' $((8 + 32)))
sleep 0.1
tmux_ send-keys -t wl -H 1b 5b 4d 23 $(printf '%x' $((85 + 32))) $(printf '%x' $((8 + 32)))
# The hint names a letter of THE (unsure, maybe), or corrects the guess of e for the seven
# Qs, which no English word spells.
hint_form='^Hint: ([EHT] = [a-z]( \(unsure\))?|Q = [a-z], not e)$'
hint=""
for _ in $(seq 1200); do
  hint="$(text_at 8 83)"
  [[ "$hint" =~ $hint_form ]] && break
  sleep 0.05
done
if [[ "$hint" =~ $hint_form ]]; then
  echo "ok: the click shows [$hint]"
else
  fail "a click on the hint line shows [$hint]"
fi
# The hint is never written into the board: the picture is as it was.
picture >"$work/hinted.grids"
cmp -s "$work/wide.grids" "$work/hinted.grids" || fail "the hint changed the picture"

# click_cell_9: a click on a board cell moves the cursor there: the coded T of THE (cell 9,
# its coded letter on text row 6), then a guess typed there stands above it. The report
# is X10's: button 1 pressed, then released, at column and row each plus 33.
click_cell_9() {
  local click_row=$((top + 6)) click_column=$((left + 37))
  tmux_ send-keys -t wl -H 1b 5b 4d 20 $(printf '%x' $((click_column + 32))) $(printf '%x' $((click_row + 32)))
  sleep 0.1
  tmux_ send-keys -t wl -H 1b 5b 4d 23 $(printf '%x' $((click_column + 32))) $(printf '%x' $((click_row + 32)))
  sleep 0.3
  # Before the click the cursor was on cell 1, and z there would stand above the Qs.
  press z
  wait_text $((top + 5)) $((left + 37)) "Z" 1 && echo "ok [$current]: the click on cell 9 took the guess there"
  [ "$(text_at $((top + 5)) $((left + 21)) 13)" = "E E E E E E E" ] || fail "the guess went onto the Qs"
}
click_cell_9

# ---- 120 x 30, a text typed in edit mode, then no key ----
# "never put off till tomorrow what you can do today" shifted by 7, the cursor after
# "today": once the typing has paused the solver's reading of it heads its words, drawn
# with no key to wake the program (without the reading "their" would).
start reading 120 30 || exit 1
press x
wait_text $((top + 2)) $((left + 1)) "                  E D I T / E N T E R     C R Y P T O G R A M"
type_text "ULCLY WBA VMM APSS AVTVYYVD DOHA FVB JHU KV AVKHF"
read_first=""
deadline=$((SECONDS + 60))
while [ "$SECONDS" -lt "$deadline" ]; do
  for r in $(seq 1 29); do
    if [ "$(text_at "$r" 83)" = "AVKHF (ABCDE)" ]; then
      read_first="$(text_at $((r + 1)) 83)"
      break
    fi
  done
  [[ "$read_first" == "today "* ]] && break
  sleep 0.05
done
if [[ "$read_first" == "today "* ]]; then
  echo "ok: idle after typing, the panel lists the solver's reading first: [$read_first]"
else
  fail "idle after typing, the words of AVKHF are [$read_first], not the solver's today first"
fi

# ---- 120 x 30 with --no-assist: no panel ----
start plain 120 30 --no-assist || exit 1
play
sleep 0.5
for r in $(seq 1 30); do
  case "$(text_at "$r" 81)" in
    *Guessed*|*Hint*|*QQQQQQQ*) fail "--no-assist shows the panel on row $r" ;;
  esac
done
# Clicks on the board need no panel: with --no-assist, and in a pane too narrow for it.
click_cell_9
start narrow-click 80 25 || exit 1
play
click_cell_9

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "terminal panel: all passed"
