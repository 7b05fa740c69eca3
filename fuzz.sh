#!/usr/bin/env bash
# Builds the fuzz targets of the test build (build-test/, clang with libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, see scripts/configure-test-build.sh) and runs
# every fuzz target for the given seconds (default 60), in parallel, each from its seeds and
# malformed inputs in tests/data/fuzz/<target>/. Exits non-zero when a target crashes, hangs
# (one input over 5 s) or leaks; what it found is kept in build-test/findings/<target>/.
# FUZZ_JOBS limits how many targets run at once (default all).
set -euo pipefail
cd "$(dirname "$0")"

seconds=${1:-60}
root=$(pwd)
build=build-test

./scripts/install-deps.sh
./scripts/configure-test-build.sh >/dev/null
cmake --build $build --target fuzz_targets --parallel "${FUZZ_BUILD_JOBS:-$(nproc)}"

targets=()
for folder in tests/data/fuzz/*/; do
    targets+=("$(basename "$folder")")
done
jobs_at_once=${FUZZ_JOBS:-${#targets[@]}}

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/fuzz/known-faults.supp
export LSAN_OPTIONS=suppressions=$root/tests/fuzz/leaks.supp

# One target: its own corpus (seeds and malformed inputs first, then what the run adds), its
# findings folder and its log.
run_target() {
    local target=$1 data=$root/tests/data/fuzz/$1 out=$root/$build/findings/$1
    mkdir -p "$out/corpus"
    cp -r "$data"/*/. "$out/corpus/"
    local dictionary=()
    for dict in "$data"/*.dict; do
        [ -e "$dict" ] && dictionary=(-dict="$dict")
    done
    case $target in
    native-drawing | clipboard-block | parts-library | text-archive | export-round-trip)
        dictionary=(-dict="$root/tests/data/fuzz/text-format.dict") ;;
    esac
    # The targets that drive the running program hold Qt's and the fonts' caches, which grow
    # now and then: a leak check after each such input would cost more than ten inputs. They
    # are checked for leaks once, when the run ends, which fails the run all the same.
    local leaks=()
    case $target in
    native-drawing | clipboard-block | parts-library | profile | plugin-object | corvane | gcode-settings | \
        export-round-trip)
        leaks=(-detect_leaks=0) ;;
    esac
    local status=0
    (cd "$out" && "$root/$build/fuzz/fuzz-$target" -max_total_time="$seconds" -timeout=5 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 "${dictionary[@]}" "${leaks[@]}" \
        -artifact_prefix="$out/" corpus >"$out/log" 2>&1) || status=$?
    echo "$status" >"$out/status"
}

failed=0
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do
        wait -n || true
    done
    rm -rf "$build/findings/$target"
    run_target "$target" &
done
wait
for target in "${targets[@]}"; do
    status=FAILED
    if [ "$(cat "$build/findings/$target/status" 2>/dev/null)" = 0 ]; then
        status=ok
    else
        failed=1
    fi
    log=$build/findings/$target/log
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo '?')
    speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
    echo "$target: $status, $runs executions ($speed/s), coverage $coverage"
    [ "$status" = ok ] || grep -m3 -E 'ERROR|SUMMARY|Test unit written' "$log" || true
done
exit $failed
