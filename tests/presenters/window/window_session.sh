# What the window scripts share, sourced by them once they have set `wordloom` (the
# program), `picture` (window_picture.py) and `window_options` (the options every run in
# the window gets): the tools, a display of its own with a window manager, and the helpers
# that start the program in a window, type into it and compare it with the headless
# picture. Exits 77 (skipped) when a tool it needs is missing.


for tool in Xvfb xdotool xwd openbox python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh --tests installs it)"
    exit 77
  fi
done

work="$(mktemp -d)"
export XDG_STATE_HOME="$work/state"  # the board history: never in a real home
xvfb_pid=""
wm_pid=""
app_pid=""
failures=0

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP PIPE

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# ---- the display ----
# Xvfb picks a free display number itself and writes it to the descriptor given, so
# runs side by side don't collide.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# A window mapped while the window manager is still starting may never be shown.
for _ in $(seq 100); do
  xdotool search --name '^Openbox$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 0.5

export SDL_AUDIODRIVER=dummy
# Under the sanitizers, SDL2 unloads the X11 libraries it loaded before the leak check runs,
# so what they keep for the process's life shows up as leaks of unknown modules that no
# suppression can name. The program's own code is leak-checked by the rest of the suite.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir -p "$work/run"

# ---- helpers ----
window_id=""

# start_window [options...]: runs wordloom in the window and waits for the window.
start_window() {
  (cd "$work/run" && exec "$wordloom" --window "${window_options[@]}" "$@") >"$work/app.log" 2>&1 &
  app_pid=$!
  window_id=""
  for _ in $(seq 600); do
    window_id="$(xdotool search --onlyvisible --name '^WORDLOOM$' 2>/dev/null | head -n1)"
    [ -n "$window_id" ] && break
    sleep 0.1
  done
  if [ -z "$window_id" ]; then
    fail "no window appeared ($*)"; cat "$work/app.log"; return 1
  fi
  xdotool windowactivate --sync "$window_id" >/dev/null 2>&1 || xdotool windowfocus --sync "$window_id"
}

# stop_window: ends the run (if still going) and forgets it.
stop_window() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=""
}

# reference NAME SCRIPT: the headless picture of the same keys.
reference() {
  (cd "$work/run" && "$wordloom" --headless --keys "$2" --dump "$work/$1") >/dev/null ||
    fail "headless run of '$2' failed"
}

# expect_picture NAME SHAPE: the window must come to show reference NAME within a minute (a
# busy machine may be slow to draw).
expect_picture() {
  local name="$1" shape="$2" verdict="" deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if xwd -silent -id "$window_id" >"$work/shot.xwd" 2>/dev/null &&
       verdict="$(python3 "$picture" compare "$work/shot.xwd" "$work/$name.png" "$work/$name.txt" "$shape" \
                  "$work/$name-window.png")"; then
      echo "ok: $name ($shape)"
      return 0
    fi
    sleep 0.25
  done
  fail "$name: the window does not show the headless picture"
  echo "$verdict"
  mkdir -p "${WINDOW_E2E_KEEP:-$work}"
  cp "$work/$name-window.png" "$work/$name.png" "${WINDOW_E2E_KEEP:-$work}/" 2>/dev/null
  return 1
}

# keys KEY...: xdotool key names, one at a time as a person types.
keys() { xdotool key --delay 80 "$@"; sleep 0.2; }

# walk NAME SHAPE STEP...: types the steps one at a time, each STEP "KEYS|ACTION": KEYS in
# the headless key script's notation, ACTION what xdotool does for them ("key ctrl+a",
# "type é"). Before each step the window must show the headless picture of the steps so
# far: the main loop takes a key of its own at the start of each pass and the title takes
# any key, so a key sent before the program has reached the screen it is meant for would
# go elsewhere. Ends showing reference NAME, the picture of all the steps.
walk() {
  local name="$1" shape="$2" script="" step i=0
  shift 2
  for step in "$@"; do
    reference "$name-$i" "$script"
    expect_picture "$name-$i" "$shape" || { echo "(before step $((i + 1)) of $name: ${step%%|*})"; return 1; }
    # shellcheck disable=SC2086  # the action is xdotool's words
    xdotool ${step#*|}
    script="$script${step%%|*}"
    i=$((i + 1))
  done
  reference "$name" "$script"
  expect_picture "$name" "$shape"
}

# process_ticks PID: user + system CPU time so far, in clock ticks.
process_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

