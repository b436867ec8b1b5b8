#!/usr/bin/env bash
# Lays out the C++ sources by .clang-format (clang-format from Debian's package).
#   scripts/format.sh          rewrites the files in place
#   scripts/format.sh --check  lists the files whose layout differs, and fails if any does
# The generated tables (glyph_data.cpp, quotation_data.cpp) keep their generators' layout.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v -e '/glyph_data\.cpp$' -e '/quotation_data\.cpp$')
if [ "${1:-}" = "--check" ]; then
  status=0
  for file in "${files[@]}"; do
    if ! clang-format "$file" | cmp -s - "$file"; then echo "$file"; status=1; fi
  done
  exit "$status"
fi
clang-format -i "${files[@]}"
