#!/usr/bin/env bash
# The terminal presenter end to end: wordloom --terminal runs in a tmux pane of 80 x 25,
# keys are typed with send-keys and the screen is read back with capture-pane -e, turned
# into text, colour and underline grids by terminal_capture_grid. The expected screens
# below are written out by hand, cell by cell: a working-mode text cell is two terminal
# columns, its character in the first; the board frame and the cursor box are lines.
#
#   tmux_test.sh WORDLOOM TERMINAL_CAPTURE_GRID
#
# Exit status 77 (skipped) when tmux is not installed.
set -uo pipefail

bin="$(realpath "$1")"
grid_tool="$(realpath "$2")"
if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIP: tmux is not installed"
  exit 77
fi
export LANG=C.UTF-8 LC_ALL=C.UTF-8

have_terminfo() {
  for dir in "$HOME/.terminfo" /etc/terminfo /lib/terminfo /usr/share/terminfo; do
    [ -e "$dir/${1:0:1}/$1" ] && return 0
  done
  return 1
}
# The terminal type that matches tmux, so that its key sequences are in terminfo.
term=screen
for candidate in tmux-256color screen-256color; do
  if have_terminfo "$candidate"; then term="$candidate"; break; fi
done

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
# Starts the program in a fresh scratch directory, with TERM=$2 when given. The pane's shell records the terminal
# settings before and after, and the exit status, and then stays, so that the pane shows
# what the program left on it.
start() {
  current="$1"
  new_server "$1"
  dir="$work/$1"
  mkdir -p "$dir"
  : >"$dir/.bells"
  tmux_ new-session -d -x 80 -y 25 -s wl \
    "cd '$dir' && stty -g >.stty-before; TERM=${2:-$term} '$bin' --terminal; echo \$? >.status; stty -g >.stty-after; exec sleep 600" \; \
    set-hook -t wl alert-bell "run-shell 'echo bell >>$dir/.bells'"
  wait_row 3 "                 ┌────────────────────────────────────────────┐" || return 1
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

# Waits for the program to end; fails when it has not within 5 s.
wait_exit() {
  for _ in $(seq 100); do
    [ -s "$dir/.stty-after" ] && return 0
    sleep 0.05
  done
  fail "the program did not end"
  return 1
}

# ---- Reading the screen ----

grid() { tmux_ capture-pane -e -p -t wl 2>/dev/null | "$grid_tool"; }
trim() { sed -e 's/[ ]*$//'; }
text_rows() { grid | sed -n '1,25p' | trim; }
# Row N (1 to 25) of grid KIND: text, fg, bg or underline; trailing blanks (and, in
# the other grids, dots) dropped.
grid_row() {
  case "$1" in
    text) grid | sed -n "$2p" | trim ;;
    fg) grid | sed -n "$((26 + $2))p" | sed -e 's/[.]*$//' ;;
    bg) grid | sed -n "$((52 + $2))p" | sed -e 's/[.]*$//' ;;
    underline) grid | sed -n "$((78 + $2))p" | sed -e 's/[.]*$//' ;;
  esac
}

wait_row() {
  local row="$1" expected
  expected="$(printf '%s' "$2" | trim)"
  for _ in $(seq 100); do
    [ "$(grid_row text "$row")" = "$expected" ] && return 0
    sleep 0.05
  done
  fail "row $row is"
  echo "  actual:   [$(grid_row text "$row")]"
  echo "  expected: [$expected]"
  return 1
}

# The whole text screen against the 25 rows on standard input (trailing blanks, and
# blank rows at the end, may be left out). Waits up to 5 s for it.
expect_screen() {
  local expected actual
  expected="$(cat | trim; for _ in $(seq 25); do echo; done)"
  expected="$(printf '%s\n' "$expected" | head -25)"
  for _ in $(seq 100); do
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
  for _ in $(seq 40); do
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

title_screen() {
  start title || return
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
  press Enter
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
  press Enter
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
  press Enter
  type_text "hello"
  press Enter x Right e Enter F1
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
  press F1 F3
  wait_row 13 "                 │  L O A D   C R Y P T O   F I L E   -       │" || return
  type_text "puz"
  press Enter
  wait_row 15 "                 │  D o n e !   P r e s s   a n y   k e y     │" || return
  press a Enter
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

too_small() {
  start resize || return
  press Enter
  type_text "ab"
  tmux_ resize-window -t wl -x 60 -y 20
  wait_row 1 "WORDLOOM needs a terminal of at least 80 x 25." || return
  # Keys typed meanwhile are not acted on.
  type_text "zz"
  # Far too small: the message wraps within 20 columns, and the program still carries on.
  tmux_ resize-window -t wl -x 20 -y 10
  wait_row 1 "WORDLOOM needs a ter" || return
  tmux_ resize-window -t wl -x 80 -y 25
  wait_row 6 "                 │  A B▕ ▕                                    │ F 1 = M e n u" || return
  wait_row 1 "" || return
  press Escape
  expect_terminal_restored
}

# Waiting on the edit screen, the program polls in a tight loop; the presenter must turn
# that into sleep. A spinning poll would use some 200 ticks of 10 ms in these 2 s.
idle_costs_nothing() {
  start idle || return
  press Enter
  wait_row 2 "                  E D I T / E N T E R     C R Y P T O G R A M" || return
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
  press Enter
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
  press Enter
  wait_row 2 "                  E D I T / E N T E R     C R Y P T O G R A M" || return
  expect_grid fg 23 "....................b.b.b.b.b...e.e.e.e.e...b.b...b.b.b.b.b"
  press Escape
  expect_terminal_restored
}

# ---- Ways out ----

# The program ends on its own: the terminal is restored and the final picture left on it.
end_by_esc() {
  start esc || return
  press Enter Escape
  expect_terminal_restored
  expect_status 0
  wait_row 2 "                  E D I T / E N T E R     C R Y P T O G R A M"
}

# Ctrl-C, and Ctrl-\ standing for Ctrl-Break, in the name prompt end the program past
# its error handler.
end_by_break() {
  start "$1" || return
  press Enter F1 F2
  wait_row 13 "                 │  S A V E   C R Y P T O   F I L E   -       │" || return
  type_text "ab"
  press "$2"
  wait_row 18 "                 │  F l n m ?   a b * B r e a k *             │" || return
  wait_row 19 "H i t   a n y   k e y   t o   r e t u r n   t o   s y s t e m │" || return
  press x
  expect_terminal_restored
  expect_status 0
}

end_by_signal() {
  local signal="$1" status="$2"
  start "signal-$signal" || return
  press Enter
  wait_row 2 "                  E D I T / E N T E R     C R Y P T O G R A M" || return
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
  for _ in $(seq 60); do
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
idle_costs_nothing
direct_colour
eight_colours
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
