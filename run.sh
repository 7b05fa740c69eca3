#!/usr/bin/env bash
# Builds the Release build in build/ and starts Brivel with the given arguments.
# The arguments keep their meaning relative to the folder the command was called from.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBRIVEL_TESTS=OFF -DBRIVEL_BENCH=ON
cmake --build "$root/build" --parallel "$(nproc)"

exec "$root/build/bin/brivel" "$@"
