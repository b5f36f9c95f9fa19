#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz, and runs each one briefly over its
# seed corpus (fuzz/corpus/<target>; what a run finds grows
# build/fuzz/corpus/<target>). A crash fails the script and keeps its
# reproducer in build/fuzz/crashes/<target>/: add it to the seed corpus with
# a unit test of the fix. Rerun one by hand with
# build/fuzz/fuzz/<target> <reproducer>.
#
# QX_FUZZ_SECONDS (60 by default) is each target's time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD_DIR=${QX_FUZZ_BUILD_DIR:-build/fuzz}
FUZZ_SECONDS=${QX_FUZZ_SECONDS:-60}
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQX_SANITIZE=ON -DQX_FUZZ=ON -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=OFF
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target qx_fuzzers

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for seeds in fuzz/corpus/*/; do
    target=$(basename "$seeds")
    grown="$BUILD_DIR/corpus/$target"
    crashes="$BUILD_DIR/crashes/$target"
    mkdir -p "$grown" "$crashes"
    echo "fuzz.sh: $target for ${FUZZ_SECONDS} s"
    if ! "$BUILD_DIR/fuzz/$target" -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=4096 \
        -artifact_prefix="$crashes/" -print_final_stats=1 "$grown" "$seeds" > "$BUILD_DIR/$target.log" 2>&1; then
        tail -n 40 "$BUILD_DIR/$target.log" >&2
        echo "fuzz.sh: $target failed; its reproducer is in $crashes" >&2
        status=1
    fi
done
exit "$status"
