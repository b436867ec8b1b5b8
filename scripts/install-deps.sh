#!/usr/bin/env bash
# Installs the Debian packages that building and testing wordloom need, when missing.
set -euo pipefail

packages=(g++ cmake make pkg-config libpng-dev libgtest-dev libncurses-dev libsdl2-dev libcli11-dev)
if [ "${1:-}" = "--tests" ]; then
  # The presenters are tested for real: the terminal under tmux, the window under Xvfb;
  # the scripts find the program's process with pgrep and ps.
  packages+=(python3 tmux ncurses-term xvfb xdotool x11-apps openbox procps)
  # The quotations of `wordloom new` are checked against the fortunes they come from.
  packages+=(fortunes)
fi
if [ "${1:-}" = "--data" ]; then
  # What tools/solver/make_language.py reads, and the solver benchmark's quotations.
  packages+=(python3 wamerican wamerican-small wamerican-large wamerican-huge fortunes bible-kjv
             wordnet-base fortune-anarchism fortunes-bofh-excuses dict-gcide dict-jargon dict-foldoc
             pocketsphinx-en-us)
fi
if [ "${1:-}" = "--web" ]; then
  # The web page: em++ builds it, Debian's chromium runs its tests, driven from Node.js
  # by playwright-core (tests/web/package.json; the browser is Debian's, none is fetched).
  packages+=(emscripten chromium python3)
  command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
fi
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" = "--web" ]; then
  # The test driver, at the version package-lock.json pins.
  web_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  if [ ! -d "$web_tests/node_modules/playwright-core" ]; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
