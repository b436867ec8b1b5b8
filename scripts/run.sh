#!/usr/bin/env bash
# Builds wordloom (installing what the build needs) and starts it; arguments pass through.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset default >/dev/null)
cmake --build "$root/build/default" -j"$(nproc)" --target wordloom
exec "$root/build/default/wordloom" "$@"
