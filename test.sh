#!/usr/bin/env bash
# Builds the test build (clang, AddressSanitizer and UndefinedBehaviorSanitizer, see
# scripts/configure-test-build.sh) in build-test/ and runs every test, one process per test
# suite; each case's result is in build-test/test-reports/. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

./scripts/configure-test-build.sh
cmake --build build-test --parallel "$(nproc)"

config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
export XDG_CONFIG_HOME="$config_home"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf build-test/test-reports
status=0
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)" "$@" || status=$?
# The count of cases run, from the suites' reports.
cases=$(cat build-test/test-reports/*/*.xml 2>/dev/null | grep -c '<testcase ' || true)
echo "$cases test cases reported in build-test/test-reports/"
exit $status
