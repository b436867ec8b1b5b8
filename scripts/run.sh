#!/usr/bin/env bash
# Builds wordloom (installing what the build needs) and starts it; arguments pass through.
set -euo pipefail
# WORDLOOM_JOBS limits parallel compiles and tests on a shared machine.
jobs="${WORDLOOM_JOBS:-$(nproc)}"
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--web" ]; then
  # The web page: built by em++ and served from this machine only.
  port="${2:-8080}"
  "$root/scripts/install-deps.sh" --web
  (cd "$root" && cmake --preset web >/dev/null && cmake --build --preset web -j"$jobs")
  echo "WORDLOOM is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$root/build/web/site" "$port"
fi
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset default >/dev/null)
cmake --build "$root/build/default" -j"$jobs" --target wordloom
exec "$root/build/default/wordloom" "$@"
