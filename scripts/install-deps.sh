#!/usr/bin/env bash
# Installs the Debian packages that building and testing wordloom need, when missing.
set -euo pipefail

#   scripts/install-deps.sh           what the build needs
#   scripts/install-deps.sh --tests   and what the tests need
#   scripts/install-deps.sh --fuzz    and clang for the fuzz targets
packages=(g++ cmake make pkg-config libpng-dev libgtest-dev libncurses-dev libsdl2-dev libcli11-dev)
# The build makes the solver's English table from these with tools/solver/make_language.py
# (its PACKAGES): about 52 MiB to download, 99 MiB installed. The solver benchmark's
# quotations come from fortunes.
packages+=(python3 wamerican-small wamerican wamerican-large wamerican-huge fortunes fortunes-min
           fortune-anarchism fortunes-bofh-excuses bible-kjv bible-kjv-text wordnet-base dict-gcide
           dict-jargon dict-foldoc pocketsphinx-en-us)
# The German, Spanish, Italian and Portuguese tables, from each language's word lists and
# fortunes, for Spanish a Bible that diatheke prints and the forms its spelling dictionary
# spells (unmunch), for Portuguese a second package of fortunes and a manual's prose
# (make_language.py --language; its FOREIGN): about 12 MiB more to download.
packages+=(wngerman wspanish witalian wportuguese wbrazilian fortunes-de fortunes-es fortunes-it fortunes-br
           fortunes-mario sword-text-sparv diatheke debian-reference-pt-br hunspell-es hunspell-tools)
if [ "${1:-}" = "--tests" ]; then
  # The presenters are tested for real: the terminal under tmux, the window under Xvfb;
  # the scripts find the program's process with pgrep and ps. (The quotations of
  # `wordloom new` are checked against the fortunes above.)
  packages+=(tmux ncurses-term xvfb xdotool x11-apps openbox procps)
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
