#!/usr/bin/env bash
# Builds the ThreadSanitizer build in build-tsan/ (or $TSAN_BUILD_DIR) and runs the tests of
# the code that runs on several threads: the thread pool, the page and the grid drawn in bands,
# the shape indexes loaded side by side as a drawing opens. Only their executable is built, so
# the build stays small. ThreadSanitizer stops a test at its first data race; no report is
# suppressed, as none comes from the system's uninstrumented libraries. Exits non-zero on any
# failure or data race; prints the seconds taken by the build and by the run.
# TSAN_BUILD_JOBS limits the build's jobs (default all cores).
set -euo pipefail
cd "$(dirname "$0")"

build=${TSAN_BUILD_DIR:-build-tsan}

./scripts/install-deps.sh

started=$SECONDS
# Unoptimised, with line tables alone for the reports' stacks: on two cores the build costs far
# more than the few threaded tests, which an optimised build would run faster. For the same
# reason the libraries are compiled in unity batches and linked by lld (see
# cmake/TestBuild.cmake).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
    -DBRIVEL_TSAN=ON -DCMAKE_UNITY_BUILD=ON -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld >/dev/null
cmake --build "$build" --target thread_tests --parallel "${TSAN_BUILD_JOBS:-$(nproc)}"
built=$SECONDS

config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
export XDG_CONFIG_HOME="$config_home"
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ctest --test-dir "$build" -L threads --output-on-failure --parallel "$(nproc)" "$@"

echo "ThreadSanitizer build: $((built - started)) s, run: $((SECONDS - built)) s"
