#!/usr/bin/env bash
# Builds wordloom and its tests and runs them; installs what the build needs first.
#   scripts/test.sh             the normal build (build/default)
#   scripts/test.sh --sanitize  the same suite built with AddressSanitizer and
#                               UndefinedBehaviorSanitizer (build/sanitize)
#   scripts/test.sh --verbose   ctest's own output, one line per test
# Normally it prints how many test suites passed, a line for each suite with a failure or
# a skipped test, each failure in full, and last ctest's summary line; the whole output is
# kept in build/PRESET/test.log.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
verbose=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) preset=sanitize ;;
    --verbose) verbose=1 ;;
    *) echo "usage: scripts/test.sh [--sanitize] [--verbose]" >&2; exit 2 ;;
  esac
done
scripts/install-deps.sh --tests
log_dir="build/$preset"
mkdir -p "$log_dir"
if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j"$(nproc)"; } >"$log_dir/build.log" 2>&1; then
  cat "$log_dir/build.log"
  echo "build ($preset): FAILED"
  exit 1
fi
echo "build ($preset): ok"
# The web page, built once here for its browser tests (ctest's web_page), in the plain run
# only: the sanitizers have nothing to add to a build by another compiler.
if [ "$preset" = default ]; then
  if scripts/install-deps.sh --web >"$log_dir/web-deps.log" 2>&1; then
    mkdir -p build/web
    web_start=$(date +%s)
    if ! { cmake --preset web && cmake --build --preset web -j"$(nproc)"; } >build/web/build.log 2>&1; then
      cat build/web/build.log
      echo "build (web): FAILED"
      exit 1
    fi
    echo "build (web): ok in $(( $(date +%s) - web_start )) s"
  else
    echo "build (web): skipped, emscripten or chromium could not be installed (see $log_dir/web-deps.log)"
  fi
fi
if [ "$preset" = sanitize ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
if [ "$verbose" = 1 ]; then
  exec ctest --preset "$preset" -j"$(nproc)"
fi

status=0
ctest --preset "$preset" -j"$(nproc)" >"$log_dir/test.log" 2>&1 || status=$?
# A test's suite is its name up to the first "." (a parameterised one's without its
# instantiation prefix); a script test is a suite of its own.
awk '
  function suite_of(name) {
    sub(/^[^\/]*\//, "", name)
    sub(/\..*$/, "", name)
    return name
  }
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    in_failure = 0
    name = $0
    sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name)
    sub(/ .*$/, "", name)
    suite = suite_of(name)
    if (!(suite in total)) order[++suites] = suite
    total[suite]++
    if ($0 ~ /Passed/) { passed[suite]++ }
    else if ($0 ~ /Skipped|Not Run.*Disabled/) { skipped[suite]++ }
    else {
      failed[suite]++
      header = $0
      gsub(/ \.\.\.+ */, " ... ", header)  # ctest pads every name to the longest one
      failure_text = failure_text "\n" header "\n"
      in_failure = 1
    }
    next
  }
  /^ *Start +[0-9]+: / { in_failure = 0; next }
  /^[0-9]+% tests passed/ { in_failure = 0; summary = $0 }
  in_failure { failure_text = failure_text $0 "\n"; next }
  END {
    clean = 0
    for (i = 1; i <= suites; i++) {
      s = order[i]
      if (!skipped[s] && !failed[s]) { clean++; continue }
      line = sprintf("%-44s %5d passed", s, passed[s] + 0)
      if (skipped[s]) line = line sprintf(", %d skipped", skipped[s])
      if (failed[s]) line = line sprintf(", %d FAILED", failed[s])
      print line
    }
    printf "%d of %d test suites passed in full\n", clean, suites
    if (failure_text != "") printf "\n---- failures ----%s\n", failure_text
    if (summary == "") summary = "ctest gave no summary; see the log"
    print summary
  }
' "$log_dir/test.log"
exit "$status"
