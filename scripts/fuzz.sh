#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build/fuzz and runs each for a while.
#   scripts/fuzz.sh [seconds] [target...]   seconds per target (default 30); targets
#                                           puzzle_file, line_input, key_script, board_text
#                                           (default all), solver (only when named: an input
#                                           takes it about half a second, so 30 s prove little)
# Each target starts from its hand-written seeds in fuzz/corpus/<target> and keeps what it
# finds in build/fuzz/corpus/<target>; a crash, a leak or a hang (an input running longer
# than 10 s) stops the run with the input saved as build/fuzz/artifacts/<target>/crash-*
# (or leak-*, timeout-*) and fails the script.
set -euo pipefail
# WORDLOOM_JOBS limits parallel compiles and tests on a shared machine.
jobs="${WORDLOOM_JOBS:-$(nproc)}"
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(puzzle_file line_input key_script board_text)

scripts/install-deps.sh --fuzz
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing (Debian: clang and libclang-rt-dev)" >&2
  exit 1
fi
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DWORDLOOM_FUZZ=ON -DWORDLOOM_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
  corpus="build/fuzz/corpus/$target"
  artifacts="build/fuzz/artifacts/$target/"
  mkdir -p "$corpus" "$artifacts"
  echo "== $target: $seconds s"
  timeout=10
  [ "$target" = solver ] && timeout=60  # a whole search under the sanitizers
  if ! "build/fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "fuzz/corpus/$target" \
      >"build/fuzz/$target.log" 2>&1; then
    status=1
    echo "fuzz.sh: $target failed; see build/fuzz/$target.log and $artifacts" >&2
    tail -40 "build/fuzz/$target.log" >&2
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "build/fuzz/$target.log" | tr '\n' ' '
    echo
  fi
done
exit $status
