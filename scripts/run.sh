#!/usr/bin/env bash
# Builds wordloom (installing what the build needs) and starts it; arguments pass through.
set -euo pipefail
# WORDLOOM_JOBS limits parallel compiles and tests on a shared machine.
jobs="${WORDLOOM_JOBS:-$(nproc)}"
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset default >/dev/null)
cmake --build "$root/build/default" -j"$jobs" --target wordloom
exec "$root/build/default/wordloom" "$@"
