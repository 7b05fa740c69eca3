#!/usr/bin/env bash
# Builds the test build (Debug, AddressSanitizer and UndefinedBehaviorSanitizer) in
# build-test/ and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIVEL_SANITIZE=ON -DBRIVEL_TESTS=ON
cmake --build build-test --parallel "$(nproc)"

config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
export XDG_CONFIG_HOME="$config_home"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)" "$@"
