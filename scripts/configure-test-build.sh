#!/usr/bin/env bash
# Configures the test build in build-test/, which test.sh and fuzz.sh share: clang, optimised a
# little (-O1, as libFuzzer's own guide advises: unoptimised code runs several times slower
# under the sanitizers; the asserts stay on), AddressSanitizer and UndefinedBehaviorSanitizer,
# and the coverage that libFuzzer follows. One build holds the tests, the replay programs of
# the fuzz inputs and the fuzz targets, so that each source is compiled once. ctest runs each
# test suite in one process. Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DBRIVEL_SANITIZE=ON -DBRIVEL_FUZZ=ON -DBRIVEL_TESTS=ON \
    -DBRIVEL_TESTS_BY_SUITE=ON "$@"
