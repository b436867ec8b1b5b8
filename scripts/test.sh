#!/usr/bin/env bash
# Builds wordloom and its tests and runs them; installs what the build needs first.
#   scripts/test.sh             the normal build (build/default)
#   scripts/test.sh --sanitize  the same suite built with AddressSanitizer and
#                               UndefinedBehaviorSanitizer (build/sanitize)
#   scripts/test.sh --verbose   ctest's own output, one line per test
# ctest runs the test program once per suite (and each script test). Normally this prints
# how many test suites passed, a line for each suite with a failure or a skipped test, each
# failure in full (with the failing cases' names), how many test cases ran, and last
# ctest's summary line; the whole output is kept in build/PRESET/test.log, each suite's
# cases in build/PRESET/test-results/SUITE.xml.
set -euo pipefail
# WORDLOOM_JOBS limits parallel compiles and tests on a shared machine.
jobs="${WORDLOOM_JOBS:-$(nproc)}"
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
if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j"$jobs"; } >"$log_dir/build.log" 2>&1; then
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
    if ! { cmake --preset web && cmake --build --preset web -j"$jobs"; } >build/web/build.log 2>&1; then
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
  exec ctest --preset "$preset" -j"$jobs"
fi

status=0
rm -rf "$log_dir/test-results"
ctest --preset "$preset" -j"$jobs" >"$log_dir/test.log" 2>&1 || status=$?
# The cases each suite ran, from its report: "SUITE CASES FAILED SKIPPED" (a "/" of the
# suite's name is a "_" in its file's).
cases="$log_dir/test-cases.txt"
: >"$cases"
for report in "$log_dir"/test-results/*.xml; do
  [ -e "$report" ] || continue
  sed -n 's/^ *<testsuite name="\([^"]*\)" tests="\([0-9]*\)" failures="\([0-9]*\)".* skipped="\([0-9]*\)".*/\1 \2 \3 \4/p' \
    "$report" >>"$cases"
done
# A test's suite is its name without its instantiation prefix (a parameterised suite's);
# a script test is a suite of its own.
awk '
  function suite_of(name) {
    sub(/^[^\/]*\//, "", name)
    sub(/\..*$/, "", name)
    return name
  }
  FILENAME == ARGV[1] {
    case_total += $2; case_failed += $3; case_skipped += $4
    suite = suite_of($1)
    passed_cases[suite] += $2 - $3 - $4
    skipped_cases[suite] += $4
    failed_cases[suite] += $3
    next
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
      if (s in passed_cases) {  # a suite of the test program: its cases
        p = passed_cases[s]; k = skipped_cases[s]; f = failed_cases[s]
        if (failed[s] && !f) f = "all"  # it failed before its report (a crash, a timeout)
      } else {
        p = passed[s] + 0; k = skipped[s] + 0; f = failed[s] + 0
      }
      if (!k && !f && !failed[s] && !skipped[s]) { clean++; continue }
      line = sprintf("%-44s %5d passed", s, p)
      if (k) line = line sprintf(", %d skipped", k)
      if (f) line = line sprintf(", %s FAILED", f)
      print line
    }
    printf "%d of %d test suites passed in full\n", clean, suites
    if (failure_text != "") printf "\n---- failures ----%s\n", failure_text
    printf "%d test cases of the test program run: %d failed, %d skipped\n", case_total, case_failed, case_skipped
    if (summary == "") summary = "ctest gave no summary; see the log"
    print summary
  }
' "$cases" "$log_dir/test.log"
exit "$status"
