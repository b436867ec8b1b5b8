#!/usr/bin/env bash
# The web page's tests in Debian's chromium (web_test.mjs), on the page scripts/test.sh
# built into build/web/site. Skipped (77) when that build or the browser is missing, that
# is where emscripten or chromium could not be installed.
#   web_test.sh WORDLOOM_BINARY ARTEFACT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
site="$root/build/web/site"
if [ ! -f "$site/wordloom.wasm" ]; then
  echo "skipped: no web build in $site (emscripten missing?)"
  exit 77
fi
if ! command -v chromium >/dev/null; then
  echo "skipped: no chromium"
  exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
  echo "no playwright-core in $here/node_modules: run scripts/install-deps.sh --web" >&2
  exit 1
fi
exec node "$here/web_test.mjs" "$site" "$1" "$root/docs/wordloom.doc" "$2"
