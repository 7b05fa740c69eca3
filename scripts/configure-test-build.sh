#!/usr/bin/env bash
# Configures the test build in build-test/, which test.sh and fuzz.sh share: clang, optimised a
# little (-O1, as libFuzzer's own guide advises: unoptimised code runs several times slower
# under the sanitizers; the asserts stay on), AddressSanitizer and UndefinedBehaviorSanitizer,
# and the coverage that libFuzzer follows. One build holds the tests, the replay programs of
# the fuzz inputs and the fuzz targets, so that each source is compiled once. ctest runs each
# test suite in one process. Extra arguments go to cmake.
#
# Built in as little time as the checks allow, since CI builds it on two cores (see
# cmake/TestBuild.cmake): line tables alone for debug information (the sanitizers' reports
# still name file and line), the libraries compiled in unity batches, the tests' own sources
# unoptimised, and linked by lld, many times faster than the default linker on these large
# sanitized programs. -DCMAKE_UNITY_BUILD=OFF compiles every source alone, which rebuilds
# less after an edit to one source.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" -DBRIVEL_SANITIZE=ON -DBRIVEL_FUZZ=ON \
    -DBRIVEL_TESTS=ON -DBRIVEL_TESTS_BY_SUITE=ON -DCMAKE_UNITY_BUILD=ON \
    -DBRIVEL_TEST_SOURCE_OPTIONS=-O0 -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
    -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld "$@"
