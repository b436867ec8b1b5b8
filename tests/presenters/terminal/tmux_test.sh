#!/usr/bin/env bash
# The terminal presenter end to end: wordloom --terminal runs in a tmux pane (80 x 24
# unless a check says otherwise), keys are typed with send-keys and the screen is read
# back with capture-pane -e, turned into text, colour, underline and attribute grids by
# terminal_capture_grid. The expected screens
# below are written out by hand, cell by cell: a working-mode text cell is two terminal
# columns, its character in the first; the board frame and the cursor box are lines.
#
#   tmux_test.sh WORDLOOM TERMINAL_CAPTURE_GRID
#
# Exit status 77 (skipped) when tmux is not installed.
set -uo pipefail

. "$(dirname "$0")/tmux_session.sh"

# Each run of the program gets a tmux server of its own: a server just told to go may
# still be there for the next one to find.
socket=""
work="$(mktemp -d)"
export XDG_STATE_HOME="$work/state"  # the board history: never in a real home
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
new_server() {
  [ -n "$socket" ] && tmux_ kill-server >/dev/null 2>&1
  socket="wordloom-terminal-test-$$-$1"
}
cleanup() { [ -n "$socket" ] && tmux_ kill-server >/dev/null 2>&1; rm -rf "$work"; }
trap cleanup EXIT

failures=0
current=""
fail() {
  echo "FAIL [$current]: $*"
  failures=$((failures + 1))
}

# ---- Running the program ----

dir=""
pane_columns=80
pane_rows=24
# Where the picture's top left cell is in the pane: centred.
picture_top() { local r=$((pane_rows < 25 ? pane_rows : 25)); echo $(((pane_rows - r) / 2)); }
picture_left() { echo $(((pane_columns - 80) / 2)); }
# `text` as it shows on the picture's row in the pane: the picture's left margin first.
at_left() { printf '%*s%s' "$(picture_left)" "" "$1"; }

# start NAME [TERM] [COLUMNS ROWS [OPTIONS]]: starts the program in a fresh scratch directory in a
# pane of that size. The pane's shell records the terminal settings before and after, and
# the exit status, and then stays, so that the pane shows what the program left on it.
start() {
  current="$1"
  new_server "$1"
  dir="$work/$1"
  pane_columns="${3:-80}"
  pane_rows="${4:-24}"
  mkdir -p "$dir"
  : >"$dir/.bells"
  tmux_ new-session -d -x "$pane_columns" -y "$pane_rows" -s wl \
    "cd '$dir' && stty -g >.stty-before; TERM=${2:-$term} '$bin' --terminal ${5:-}; echo \$? >.status; stty -g >.stty-after; exec sleep 600" \; \
    set-hook -t wl alert-bell "run-shell 'echo bell >>$dir/.bells'"
  if [ "$pane_columns" -lt 80 ] || [ "$pane_rows" -lt 24 ]; then
    wait_row 1 "WORDLOOM needs a terminal of at least 80 x 24; this one is" || return 1
  else
    wait_row $(($(picture_top) + 3)) "$(at_left "$frame_top")" || return 1
  fi
}

# The wordloom process itself, the child of the pane's shell.
program_pid() { pgrep -P "$(tmux_ display -p -t wl '#{pane_pid}')" | head -1; }

# One key at a time, as a person types: an Esc must not run into the next key.
press() {
  for key in "$@"; do
    tmux_ send-keys -t wl "$key"
    sleep 0.1
  done
}
type_text() { tmux_ send-keys -t wl -l "$1"; sleep 0.2; }

edit_title="                  E D I T / E N T E R     C R Y P T O G R A M"
menu_title="                          U T I L I T I E S   M E N U"
# Each pass of the main loop takes a key of its own before edit mode starts, so a key
# meant for edit mode waits until edit mode shows.
# begin: Enter on the title, and edit mode's screen.
begin() {
  press Enter
  wait_row $(($(picture_top) + 2)) "$(at_left "$edit_title")"
}

# Waits for the program to end; fails when it has not within a minute.
wait_exit() {
  for _ in $(seq 1200); do
    [ -s "$dir/.stty-after" ] && return 0
    sleep 0.05
  done
  fail "the program did not end"
  return 1
}

# ---- Reading the screen ----

grid() { tmux_ capture-pane -e -p -t wl 2>/dev/null | "$grid_tool" "$pane_columns" "$pane_rows"; }
trim() { sed -e 's/[ ]*$//'; }
text_rows() { grid | sed -n "1,${pane_rows}p" | trim; }
# Row N (1 to the pane's height) of grid KIND: text, fg, bg, underline or attributes;
# trailing blanks (and, in the other grids, dots) dropped.
grid_row() {
  local skip=$((pane_rows + 1))
  case "$1" in
    text) grid | sed -n "$2p" | trim ;;
    fg) grid | sed -n "$((skip + $2))p" | sed -e 's/[.]*$//' ;;
    bg) grid | sed -n "$((2 * skip + $2))p" | sed -e 's/[.]*$//' ;;
    underline) grid | sed -n "$((3 * skip + $2))p" | sed -e 's/[.]*$//' ;;
    attributes) grid | sed -n "$((4 * skip + $2))p" | sed -e 's/[.]*$//' ;;
  esac
}

# A busy machine may be slow to draw: the waits give it a minute.
wait_row() {
  local row="$1" expected deadline=$((SECONDS + 60))
  expected="$(printf '%s' "$2" | trim)"
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ "$(grid_row text "$row")" = "$expected" ] && return 0
    sleep 0.05
  done
  fail "row $row is"
  echo "  actual:   [$(grid_row text "$row")]"
  echo "  expected: [$expected]"
  return 1
}

# The whole text screen against the rows on standard input, one for each row of the pane
# (trailing blanks, and blank rows at the end, may be left out). Waits up to a minute.
expect_screen() {
  local expected actual deadline=$((SECONDS + 60))
  expected="$(cat | trim; for _ in $(seq "$pane_rows"); do echo; done)"
  expected="$(printf '%s\n' "$expected" | head -"$pane_rows")"
  while [ "$SECONDS" -lt "$deadline" ]; do
    actual="$(text_rows)"
    [ "$actual" = "$expected" ] && return 0
    sleep 0.05
  done
  fail "screen differs (< actual, > expected)"
  diff <(printf '%s\n' "$actual") <(printf '%s\n' "$expected") | sed 's/^/  /'
  return 1
}

# Grid KIND row N against a string (trailing dots may be left out).
expect_grid() {
  local actual expected
  expected="$(printf '%s' "$3" | sed -e 's/[.]*$//')"
  actual="$(grid_row "$1" "$2")"
  [ "$actual" = "$expected" ] && return 0
  fail "$1 row $2"
  echo "  actual:   [$actual]"
  echo "  expected: [$expected]"
}

bells() { wc -l <"$dir/.bells"; }
expect_bells() {
  for _ in $(seq 200); do
    [ "$(bells)" -eq "$1" ] && return 0
    sleep 0.05
  done
  fail "$(bells) bells instead of $1"
}

pane_flag() { tmux_ display -p -t wl "#{$1}"; }

# After the program has gone, however it went: the terminal settings are as before, the
# pane is off the alternate screen, the cursor is shown again and the keypad is back in
# its normal mode.
expect_terminal_restored() {
  wait_exit || return
  cmp -s "$dir/.stty-before" "$dir/.stty-after" || fail "terminal settings not restored: $(cat "$dir/.stty-before") -> $(cat "$dir/.stty-after")"
  [ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "cursor still hidden"
  [ "$(pane_flag keypad_cursor_flag)" = 0 ] || fail "cursor keys still in application mode"
}

expect_status() {
  local status
  status="$(cat "$dir/.status" 2>/dev/null)"
  [ "$status" = "$1" ] || fail "exit status $status instead of $1"
}

# ---- The screens ----

frame_top="                 ┌────────────────────────────────────────────┐"
frame_bottom="                 └────────────────────────────────────────────┘"

# At 80 x 25 every row shows.
title_screen() {
  start title "" 80 25 || return
  # The title twice per board row, white over light cyan, in the light cyan frame; the
  # light red cursor box on cell 1, which holds a blank.
  expect_screen <<'EOF'


                 ┌────────────────────────────────────────────┐
                 │                                            │
                 │  __      C   R   Y   P   T   O             │
                 │ ▕ ▕      C   R   Y   P   T   O             │
                 │  ▔▔                                        │
                 │          C   R   Y   P   T   O             │
                 │          C   R   Y   P   T   O             │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                P R E S S                   │
                 │                P R E S S                   │
                 │                                            │
                 │        E N T E R   T O   B E G I N         │
                 │        E N T E R   T O   B E G I N         │
                 │                                            │
                 │    F 7   F O R   I N S T R U C T I O N S   │
                 │    F 7   F O R   I N S T R U C T I O N S   │
                 └────────────────────────────────────────────┘
EOF
  expect_grid fg 3 ".................bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
  expect_grid fg 5 ".................b..cc......f...f...f...f...f...f.............b"
  expect_grid fg 6 ".................b.ccc......b...b...b...b...b...b.............b"
  expect_grid fg 7 ".................b..cc........................................b"
  expect_grid underline 6 "....................__"
  expect_grid bg 6 ""
  # Any key but F7 starts; Esc in edit mode ends at once.
  press q
  wait_row 2 "                  E D I T / E N T E R     C R Y P T O G R A M" || return
  press Escape
  expect_terminal_restored
  expect_status 0
}

edit_screen() {
  start edit || return
  begin || return
  expect_screen <<'EOF'

                  E D I T / E N T E R     C R Y P T O G R A M
                 ┌────────────────────────────────────────────┐
                 │                                            │ E S C = Q u i t
                 │  __                                        │
                 │ ▕ ▕                                        │ F 1 = M e n u
                 │  ▔▔                                        │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 └────────────────────────────────────────────┘
                    P r e s s   E N T E R   t o   s o l v e
EOF
  expect_grid fg 2 "..................b.b.b.b.b.b.b.b.b.b.....b.b.b.b.b.b.b.b.b.b"
  expect_grid fg 4 ".................b............................................b.c.c.c.c.c.c.c.c"
  expect_grid fg 6 ".................b.ccc........................................b.b.b.b.b.b.b.b"
  expect_grid fg 23 "....................b.b.b.b.b...e.e.e.e.e...b.b...b.b.b.b.b"

  # Typed letters go into the cells in capitals; the box moves on with them.
  type_text "hello"
  expect_screen <<'EOF'

                  E D I T / E N T E R     C R Y P T O G R A M
                 ┌────────────────────────────────────────────┐
                 │                                            │ E S C = Q u i t
                 │            __                              │
                 │  H E L L O▕ ▕                              │ F 1 = M e n u
                 │            ▔▔                              │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 └────────────────────────────────────────────┘
                    P r e s s   E N T E R   t o   s o l v e
EOF
  expect_grid fg 6 ".................b..b.b.b.b.bccc..............................b.b.b.b.b.b.b.b"

  # Keys through the decoding table: Backspace and Left move back, Up from row 1 wraps to
  # row 6, Down back again, Right on; a character from outside ASCII goes in as its code
  # page 437 code.
  press BSpace Left Up
  wait_row 21 "                 │       ▕ ▕                                  │" || return
  press Down Right Right
  wait_row 6 "                 │  H E L L O▕ ▕                              │ F 1 = M e n u" || return
  type_text "é"
  wait_row 6 "                 │  H E L L O é▕ ▕                            │ F 1 = M e n u" || return
  [ "$(bells)" -eq 0 ] || fail "a bell before any key without a meaning"
  # Extended keys without a meaning here each sound the bell once: Home, End, Page Up,
  # Page Down, Insert, F2, Shift-F1, Ctrl-F1, Alt-F1, Alt-x, Shift-Tab, Ctrl-Left, Tab.
  press Home End PPage NPage IC F2 S-F1 C-F1 M-F1 M-x BTab C-Left Tab
  expect_bells 13
  # Keys the PC gives no code for change nothing and sound nothing: Ctrl-Up, Alt-Left.
  press C-Up M-Left
  sleep 0.3
  expect_bells 13
  wait_row 6 "                 │  H E L L O é▕ ▕                            │ F 1 = M e n u" || return

  # Delete empties every coded cell and puts the box back on cell 1.
  press DC
  wait_row 6 "                 │ ▕ ▕                                        │ F 1 = M e n u" || return
  press Escape
  expect_terminal_restored
  expect_status 0
}

solve_screen() {
  start solve || return
  begin || return
  type_text "hello"
  press Enter
  expect_screen <<'EOF'

                        S O L V E   C R Y P T O G R A M
                 ┌────────────────────────────────────────────┐
L e t t e r s    │                                            │ E S C = Q u i t
N o t   U s e d  │  __                                        │
                 │ ▕H▕E L L O                                 │
    A     B      │  ▔▔                                        │
    C     D      │                                            │
    E     F      │                                            │
    G     H      │                                            │
    I     J      │                                            │
    K     L      │                                            │
    M     N      │                                            │
    O     P      │                                            │
    Q     R      │                                            │
    S     T      │                                            │
    U     V      │                                            │
    W     X      │                                            │
    Y     Z      │                                            │
                 │                                            │
                 │                                            │
                 └────────────────────────────────────────────┘
                    P r e s s   E N T E R   t o   e d i t
EOF
  # The frame is white in solve mode, the panel light grey.
  expect_grid fg 3 ".................ffffffffffffffffffffffffffffffffffffffffffffff"
  expect_grid fg 7 "....7.....7......f..cc........................................f"
  expect_grid underline 6 "....................__"

  # A guess shows over every cell of its coded letter and leaves the panel.
  press x
  wait_row 5 "N o t   U s e d  │  X                                         │" || return
  wait_row 18 "    W            │                                            │" || return
  expect_grid underline 5 "....................__"
  # The same guess again is a duplicate, shown until the next key.
  press x
  wait_row 22 "  D U P   X      └────────────────────────────────────────────┘" || return
  expect_grid fg 22 "..c.c.c...c......ffffffffffffffffffffffffffffffffffffffffffffff"
  press Right
  wait_row 22 "$frame_bottom" || return
  press Escape
  expect_terminal_restored
  expect_status 0
}

menu_save_and_load() {
  start menu || return
  begin || return
  type_text "hello"
  press Enter x Right e Enter
  wait_row 2 "$edit_title" || return
  press F1
  wait_row 2 "$menu_title" || return
  expect_screen <<'EOF'

                          U T I L I T I E S   M E N U
                 ┌────────────────────────────────────────────┐
                 │      -   C r y p t o   f i l e s   -       │
                 │                                            │
                 │            F 2   =   S a v e               │
                 │            F 3   =   L o a d               │
                 │            F 4   =   D e l e t e           │
                 │            F 5   =   D i r e c t o r y     │
                 │  A n y   k e y   =   E x i t   m e n u     │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 └────────────────────────────────────────────┘
EOF
  expect_grid fg 3 ".................3333333333333333333333333333333333333333333333"
  expect_grid fg 6 ".................3............b.b...b...b.b.b.b...............3"

  press F2
  wait_row 13 "                 │  S A V E   C R Y P T O   F I L E   -       │" || return
  expect_grid fg 13 ".................3..e.e.e.e...b.b.b.b.b.b...b.b.b.b...b.......3"
  wait_row 21 "                 │  ( E n t e r   w i l l   c a n c e l )     │" || return
  type_text "puz"
  press Enter
  wait_row 15 "                 │  D o n e !   P r e s s   a n y   k e y     │" || return
  wait_row 16 "                 │          t o   c o n t i n u e             │" || return
  expect_grid fg 15 ".................3..c.c.c.c.c...c.c.c.c.c...c.c.c...c.c.c.....3"
  # The board as 240 quoted lines: cipher h e l l o with answers x e, blanks elsewhere.
  {
    printf '"h"\r\n"x"\r\n"e"\r\n"e"\r\n"l"\r\n" "\r\n"l"\r\n" "\r\n"o"\r\n" "\r\n'
    for _ in $(seq 115); do printf '" "\r\n" "\r\n'; done
  } >"$work/expected.crp"
  if [ -f "$dir/PUZ.CRP" ]; then
    cmp -s "$dir/PUZ.CRP" "$work/expected.crp" || fail "PUZ.CRP does not hold the board"
  else
    fail "no PUZ.CRP: $(ls "$dir")"
  fi

  # Back to edit mode, empty the coded cells, and load the file again.
  press a
  wait_row 2 "                          U T I L I T I E S   M E N U" || return
  press Escape
  wait_row 2 "                  E D I T / E N T E R     C R Y P T O G R A M" || return
  press DC
  wait_row 6 "                 │ ▕ ▕                                        │ F 1 = M e n u" || return
  press F1
  wait_row 2 "$menu_title" || return
  press F3
  wait_row 13 "                 │  L O A D   C R Y P T O   F I L E   -       │" || return
  type_text "puz"
  press Enter
  wait_row 15 "                 │  D o n e !   P r e s s   a n y   k e y     │" || return
  press a
  wait_row 2 "$menu_title" || return
  press Enter
  # Edit mode again: the loaded cells, and the letters panel without E and X.
  expect_screen <<'EOF'

                  E D I T / E N T E R     C R Y P T O G R A M
                 ┌────────────────────────────────────────────┐
L e t t e r s    │                                            │ E S C = Q u i t
N o t   U s e d  │  X E                                       │
                 │ ▕H▕E L L O                                 │ F 1 = M e n u
    A     B      │  ▔▔                                        │
    C     D      │                                            │
          F      │                                            │
    G     H      │                                            │
    I     J      │                                            │
    K     L      │                                            │
    M     N      │                                            │
    O     P      │                                            │
    Q     R      │                                            │
    S     T      │                                            │
    U     V      │                                            │
    W            │                                            │
    Y     Z      │                                            │
                 │                                            │
                 │                                            │
                 └────────────────────────────────────────────┘
                    P r e s s   E N T E R   t o   s o l v e
EOF
  press Escape
  expect_terminal_restored
  expect_status 0
}

# A terminal too small for the picture says how small it is and how large it must be;
# keys typed meanwhile wait and are acted on, in order, once it is large enough again.
too_small() {
  start resize || return
  begin || return
  type_text "ab"
  tmux_ resize-window -t wl -x 60 -y 20
  pane_columns=60 pane_rows=20
  expect_screen <<'EOF'
WORDLOOM needs a terminal of at least 80 x 24; this one is
60 x 20. Please make it larger.

Esc or Ctrl-C quits.
EOF
  type_text "cd"
  press Right
  type_text "e"
  # Far too small: the message wraps at word ends within 20 columns.
  tmux_ resize-window -t wl -x 20 -y 10
  pane_columns=20 pane_rows=10
  wait_row 1 "WORDLOOM needs a" || return
  wait_row 3 "80 x 24; this one is" || return
  wait_row 4 "20 x 10. Please make" || return
  tmux_ resize-window -t wl -x 80 -y 24
  pane_columns=80 pane_rows=24
  wait_row 6 "                 │  A B C D   E▕ ▕                            │ F 1 = M e n u" || return
  expect_bells 0
  # Esc there ends the program, and the terminal is given back.
  tmux_ resize-window -t wl -x 60 -y 20
  pane_columns=60 pane_rows=20
  wait_row 4 "Esc or Ctrl-C quits." || return
  press Escape
  expect_terminal_restored
  expect_status 0
}

# The edit screen with HELLO typed, as 80 x 24 shows it (row 25, blank, left out).
hello_screen() {
  cat <<'EOF'

                  E D I T / E N T E R     C R Y P T O G R A M
                 ┌────────────────────────────────────────────┐
                 │                                            │ E S C = Q u i t
                 │            __                              │
                 │  H E L L O▕ ▕                              │ F 1 = M e n u
                 │            ▔▔                              │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 │                                            │
                 └────────────────────────────────────────────┘
                    P r e s s   E N T E R   t o   s o l v e
EOF
}
# Its colours and underlines, with the picture ROWS below the pane's top and MARGIN (dots)
# right of its left edge.
hello_colours() {
  expect_grid fg $(($1 + 2)) "$2..................b.b.b.b.b.b.b.b.b.b.....b.b.b.b.b.b.b.b.b.b"
  expect_grid fg $(($1 + 4)) "$2.................b............................................b.c.c.c.c.c.c.c.c"
  expect_grid fg $(($1 + 6)) "$2.................b..b.b.b.b.bccc..............................b.b.b.b.b.b.b.b"
  expect_grid underline $(($1 + 6)) "$2..............................__"
  expect_grid bg $(($1 + 6)) ""
}

# A new size shows the whole picture again at its new place, and nothing of the old one:
# larger (centred, 2 rows above and 10 columns left of it, all 25 rows) and back.
redrawn_after_resize() {
  start resized "" 80 24 --no-assist || return
  begin || return
  type_text "hello"
  expect_screen < <(hello_screen) || return
  tmux_ resize-window -t wl -x 100 -y 30
  pane_columns=100 pane_rows=30
  expect_screen < <(printf '\n\n'; hello_screen | sed -e 's/^./          &/') || return
  hello_colours 2 ".........."
  tmux_ resize-window -t wl -x 80 -y 24
  pane_columns=80 pane_rows=24
  expect_screen < <(hello_screen) || return
  hello_colours 0 ""
  # And it goes on from there.
  type_text "w"
  wait_row 6 "                 │  H E L L O W▕ ▕                            │ F 1 = M e n u" || return
  press Escape
  expect_terminal_restored
}

# Suspended (SIGTSTP, as a shell's job control sends it) the program gives the terminal
# back; continued, it shows the whole picture again and goes on.
redrawn_after_suspend() {
  current="suspend"
  new_server suspend
  dir="$work/suspend"
  mkdir -p "$dir"
  pane_columns=80 pane_rows=24
  tmux_ new-session -d -x 80 -y 24 -s wl "cd '$dir' && exec env PS1='shell> ' bash --norc --noprofile -i"
  tmux_ send-keys -t wl "stty -g >.stty-before; TERM=$term '$bin' --terminal; stty -g >.stty-after" Enter
  wait_row 3 "$frame_top" || return
  begin || return
  type_text "hello"
  expect_screen < <(hello_screen) || return
  kill -s TSTP "$(program_pid)"
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ] && [ "$(pane_flag alternate_on)" != 0 ]; do sleep 0.05; done
  [ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen while suspended"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "the cursor hidden while suspended"
  deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ] && ! text_rows | grep -q Stopped; do sleep 0.05; done
  text_rows | grep -q Stopped || fail "the shell does not say the program stopped: $(text_rows | grep -v '^$' | tail -2)"
  tmux_ send-keys -t wl "fg" Enter
  expect_screen < <(hello_screen) || return
  hello_colours 0 ""
  type_text "w"
  wait_row 6 "                 │  H E L L O W▕ ▕                            │ F 1 = M e n u" || return
  press Escape
  wait_exit || return
  cmp -s "$dir/.stty-before" "$dir/.stty-after" || fail "terminal settings not restored"
  [ "$(pane_flag alternate_on)" = 0 ] || fail "still on the alternate screen"
}

# Started in a terminal of 60 x 20, Ctrl-C leaves before anything else, with the status
# of a break.
too_small_from_the_start() {
  start small-start "" 60 20 || return
  press C-c
  expect_terminal_restored
  expect_status 130
}

# At 80 x 24 a blank row 25 is left out; the instructions screen's frame reaches into
# row 25, and its row 1 is blank: row 1 is left out there.
rows_left_out() {
  start rows-left-out || return
  press F7
  expect_screen <<'EOF'
                  W O R D L O O M     I N S T R U C T I O N S
────────────────────────────────────────────────────────────────────────────────
▏                                                                              ▕
▏   *   P r e s s   E N T E R   t o   t o g g l e   b e t w e e n   t h e      ▕
▏       E D I T   a n d   E N T E R   m o d e s .                              ▕
▏                                                                              ▕
▏   *   P r e s s   D E L E T E   t o   e r a s e   a l l   e n t r i e s      ▕
▏       f o r   t h a t   m o d e .                                            ▕
▏                                                                              ▕
▏   *   P r e s s   F 1   f o r   u t i l i t i e s   m e n u .                ▕
▏                                                                              ▕
▏   *   P r e s s   E S C   t o   q u i t   -   R e t u r n   t o   D O S .    ▕
▏                                                                              ▕
▏   *   U s e   b a c k s p a c e   a n d   c u r s o r   k e y s              ▕
▏       t o   s e l e c t   p o s i t i o n .                                  ▕
▏                                                                              ▕
▏                                                                              ▕
▏                                                                              ▕
▏                                                                              ▕
▏                                                                              ▕
▏   *   P r e s s   a n y   o t h e r   k e y   t o   b e g i n   -            ▕
▏                                                                              ▕
▏                                                                              ▕
└──────────────────────────────────────────────────────────────────────────────┘
EOF
  # Any key: the edit screen, whose row 25 is blank again.
  press x
  wait_row 2 "                  E D I T / E N T E R     C R Y P T O G R A M" || return
  wait_row 1 "" || return
  press Escape
  expect_terminal_restored
}

# In a terminal larger than the picture, with no panel beside it, the picture is centred:
# (40 - 25) / 2 = 7 rows above it, (120 - 80) / 2 = 20 columns to its left.
centred() {
  start centred "" 120 40 --no-assist || return
  begin || return
  type_text "hi"
  wait_row 13 "$(at_left "                 │  H I▕ ▕                                    │ F 1 = M e n u")" || return
  wait_row 7 "" || return
  wait_row 33 "" || return
  expect_grid fg 13 ".....................................b..b.bccc....................................b.b.b.b.b.b.b.b"
  press Escape
  expect_terminal_restored
}

# Waiting on the edit screen, the program polls in a tight loop; the presenter must turn
# that into sleep. A spinning poll would use some 200 ticks of 10 ms in these 2 s.
idle_costs_nothing() {
  start idle || return
  begin || return
  sleep 0.5
  local pid before after
  pid="$(program_pid)"
  before="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  sleep 2
  after="$(awk '{print $14 + $15}' "/proc/$pid/stat")"
  [ $((after - before)) -le 2 ] || fail "$((after - before)) ticks of CPU in 2 s of waiting"
  # And it still answers at once.
  type_text "k"
  wait_row 6 "                 │  K▕ ▕                                      │ F 1 = M e n u" || return
  press Escape
  expect_terminal_restored
}

# A terminal of direct colour gets the PC's exact shades (the capture shows them as RGB,
# which the grid reads back as PC colours only when they match exactly).
direct_colour() {
  if ! have_terminfo xterm-direct; then
    echo "note: no xterm-direct terminfo (package ncurses-term): direct colour not checked"
    return
  fi
  start direct-colour xterm-direct || return
  expect_grid fg 5 ".................b..cc......f...f...f...f...f...f.............b"
  expect_grid fg 6 ".................b.ccc......b...b...b...b...b...b.............b"
  # Its keys are not those tmux sends; they decode all the same.
  begin || return
  type_text "ab"
  press Home Left
  wait_row 6 "                 │  A▕B▕                                      │ F 1 = M e n u" || return
  expect_bells 1
  press Escape
  expect_terminal_restored
}

# A terminal of 8 colours (TERM=screen, tmux's own default) shows the bright ones bold.
eight_colours() {
  have_terminfo screen || return
  start eight-colours screen || return
  expect_grid fg 5 ".................b..cc......f...f...f...f...f...f.............b"
  expect_grid fg 6 ".................b.ccc......b...b...b...b...b...b.............b"
  begin || return
  expect_grid fg 23 "....................b.b.b.b.b...e.e.e.e.e...b.b...b.b.b.b.b"
  press Escape
  expect_terminal_restored
}

# A terminal without colours (vt100): the coded letters stay plain, the guesses and the
# white frame of solve mode are bold, the cursor box and the duplicate marker reversed.
# It cannot hide its cursor: that waits in the bottom right corner, off the picture.
without_colour() {
  have_terminfo vt100 || return
  start vt100 vt100 || return
  begin || return
  type_text "hello"
  press Enter
  type_text "x"
  press Right
  type_text "x"
  wait_row 22 "  D U P   X      └────────────────────────────────────────────┘" || return
  expect_grid attributes 3 ".................bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
  expect_grid attributes 5 ".................b..b.rr......................................b"
  expect_grid attributes 6 ".................b...r.r......................................b"
  expect_grid attributes 7 ".................b....rr......................................b"
  expect_grid attributes 22 "..r.r.r...r......bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"
  expect_grid underline 6 "......................__"
  [ "$(pane_flag cursor_flag)" = 1 ] || fail "the cursor is hidden on a terminal that cannot hide it"
  [ "$(pane_flag cursor_x),$(pane_flag cursor_y)" = "79,23" ] || fail "cursor at $(pane_flag cursor_x),$(pane_flag cursor_y), not in the corner"
  press Escape
  expect_terminal_restored
}

# The Linux console (TERM=linux) has 8 colours and cannot underline in colour: the line
# along the bottom of a blank cell is drawn as "_" instead, so the cursor box keeps all
# its sides; the coded letters, guesses and the duplicate marker keep their colours.
without_underline() {
  have_terminfo linux || return
  start linux linux || return
  wait_row 6 "                 │ ▕_▕      C   R   Y   P   T   O             │" || return
  expect_grid underline 6 ""
  begin || return
  type_text "hello"
  press Enter
  type_text "x"
  press Right
  type_text "x"
  wait_row 22 "  D U P   X      └────────────────────────────────────────────┘" || return
  expect_grid fg 5 "7.7.7...7.7.7.7..f..f.cc......................................f"
  expect_grid fg 6 ".................f..bcbcb.b.b.................................f"
  expect_grid fg 22 "..c.c.c...c......ffffffffffffffffffffffffffffffffffffffffffffff"
  press Escape
  expect_terminal_restored
}

# ---- Ways out ----

# The program ends on its own: the terminal is restored and the final picture left on it.
end_by_esc() {
  start esc || return
  begin || return
  press Escape
  expect_terminal_restored
  expect_status 0
  wait_row 2 "                  E D I T / E N T E R     C R Y P T O G R A M"
}

# Ctrl-C, and Ctrl-\ standing for Ctrl-Break, in the name prompt end the program past
# its error handler, with the status of a break (130).
end_by_break() {
  start "$1" || return
  begin || return
  press F1
  wait_row 2 "$menu_title" || return
  press F2
  wait_row 13 "                 │  S A V E   C R Y P T O   F I L E   -       │" || return
  type_text "ab"
  press "$2"
  wait_row 18 "                 │  F l n m ?   a b * B r e a k *             │" || return
  wait_row 19 "H i t   a n y   k e y   t o   r e t u r n   t o   s y s t e m │" || return
  press x
  expect_terminal_restored
  expect_status 130
}

end_by_signal() {
  local signal="$1" status="$2"
  start "signal-$signal" || return
  begin || return
  kill -s "$signal" "$(program_pid)"
  expect_terminal_restored
  expect_status "$status"
}

# The terminal closes under a program that ignores hang-ups (as under nohup): it ends
# rather than spin on reads that fail at once.
end_when_terminal_goes() {
  current="terminal-gone"
  new_server gone
  dir="$work/gone"
  mkdir -p "$dir"
  tmux_ new-session -d -x 80 -y 25 -s wl "exec sleep 600" \; \
    new-window -t wl "cd '$dir' && trap '' HUP; TERM=$term exec '$bin' --terminal"
  local pid state
  pid="$(tmux_ display -p -t wl:1 '#{pane_pid}')"
  sleep 0.5
  tmux_ kill-pane -t wl:1
  for _ in $(seq 600); do
    state="$(ps -o stat= -p "$pid" 2>/dev/null)"
    case "$state" in "" | Z*) return 0 ;; esac
    sleep 0.05
  done
  fail "still running after its terminal closed (state $state)"
  kill -KILL "$pid"
}

# Without a terminal the presenter refuses at once, saying why.
no_terminal() {
  current="no-terminal"
  local message status
  message="$("$bin" --terminal </dev/null 2>&1 >/dev/null)"
  status=$?
  [ "$status" = 1 ] || fail "exit status $status without a terminal"
  case "$message" in
    *"needs a terminal on standard input and output"*) ;;
    *) fail "message without a terminal: $message" ;;
  esac
}

no_terminal
title_screen
edit_screen
solve_screen
menu_save_and_load
too_small
redrawn_after_resize
redrawn_after_suspend
too_small_from_the_start
rows_left_out
centred
idle_costs_nothing
direct_colour
eight_colours
without_colour
without_underline
end_by_esc
end_by_break ctrl-c C-c
end_by_break ctrl-backslash 'C-\'
end_by_signal TERM 143
end_by_signal HUP 129
end_by_signal SEGV 139
end_when_terminal_goes

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all terminal checks passed"
