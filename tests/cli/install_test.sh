#!/usr/bin/env bash
# Installs the build into a scratch prefix, as the README shows, and runs the installed
# program: headless, with its man page in place, and finding its English table and its
# window module from its own place rather than beside the build's executable.
#
#   install_test.sh BUILD_DIR
set -uo pipefail
# Under the sanitizers the window module's libraries (SDL2, D-Bus) keep memory for the
# process's life, which the leak check would report; the program's own code is
# leak-checked by the rest of the suite.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

build="$(realpath "$1")"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cmake --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1; then
  cat "$prefix/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
program="$prefix/bin/wordloom"
[ -x "$program" ] || { echo "FAIL: no $program"; exit 1; }
[ -s "$prefix/share/man/man1/wordloom.1" ] || fail "no man page in share/man/man1"

cd "$prefix"
screen="$("$program" --headless --keys 'x' 2>&1)"
status=$?
[ "$status" = 0 ] || fail "headless run ended with $status: $screen"
grep -q "EDIT/ENTER  CRYPTOGRAM" <<<"$screen" || fail "headless run shows no edit screen: $screen"
version="$("$program" --version)"
[[ "$version" =~ ^wordloom\ [0-9] ]] || fail "--version says: $version"

# The installed program reads its installed English table (the build tree's is out of its
# sight); without it, the commands that need it say so and the rest runs.
table="$prefix/share/wordloom/english.wlng"
[ -s "$table" ] || fail "no English table in share/wordloom"
words="$("$program" words XQQX --guesses q=e --limit 5 2>&1)"
status=$?
[ "$status" = 0 ] || fail "words ended with $status: $words"
grep -qx "deed" <<<"$words" || fail "words XQQX --guesses q=e does not list deed: $words"
mv "$table" "$table.away"
said="$("$program" words XQQX 2>&1)"
status=$?
[ "$status" = 2 ] || fail "words without the table ended with $status"
[ "$said" = "wordloom words: the language table is missing ($table); rebuild or reinstall" ] ||
  fail "words without the table says: $said"
"$program" --headless --keys 'x' >/dev/null 2>&1 || fail "the program does not run without its table"
mv "$table.away" "$table"

# With a window module built, the installed program loads the installed one: asked for a
# window on a display nobody serves, it says why SDL could not open it, not that there
# is no module.
if [ -e "$build/wordloom-window.so" ]; then
  module="$(find "$prefix" -name wordloom-window.so)"
  [ -n "$module" ] || fail "the window module was not installed"
  said="$(env -u WAYLAND_DISPLAY DISPLAY=:4093 "$program" --window 2>&1 </dev/null)"
  grep -q "no window module" <<<"$said" && fail "the installed program found no window module: $said"
  grep -q "cannot open a window" <<<"$said" || fail "unexpected answer to --window: $said"
fi

[ "$failures" = 0 ] && echo "install test: passed" || exit 1
