# Sourced by the tmux tests after `set -uo pipefail`, with the program and the grid tool
# as $1 and $2: the tools, the locale and the terminal type every pane runs with.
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
