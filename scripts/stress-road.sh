#!/usr/bin/env bash
# Shows whether the end-to-end road tests hold on a busy machine: runs
# CTest's "EndToEnd" group several rounds in a row while the rest of the
# suite runs beside it, pass after pass, and one busy loop per processor
# keeps every core loaded. Prints each round's and each pass's outcome, its
# time and the load average, and keeps them in <build>/stress/summary.txt
# with each run's output beside it. It takes long (a round is a quarter of
# an hour or more on a loaded machine), so scripts/test.sh does not run it;
# it never judges a time. Exits non-zero when a test of a round or of a
# pass failed.
#
# Usage: scripts/stress-road.sh [rounds]   (3 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/test-lib.sh
. scripts/test-lib.sh

ROUNDS=${1:-3}
BUILD_DIR=${QX_TEST_BUILD_DIR:-build/test}
build_tests "$BUILD_DIR"
LOG_DIR="$(cd "$BUILD_DIR" && pwd)/stress"
rm -rf "$LOG_DIR"
mkdir -p "$LOG_DIR"
SUMMARY="$LOG_DIR/summary.txt"
start_test_servers "$LOG_DIR/screenshots"

# The busy loops and the passes of the rest of the suite run in process
# groups of their own, which end with this script.
set -m
LOAD_PIDS=()
stop_load() {
    local pid
    for pid in "${LOAD_PIDS[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
}
trap 'stop_load; stop_test_servers' EXIT

# "<passed> of <total> passed in <seconds> s, load <1 5 15 min>" and the
# names of the failed tests, from a CTest output.
outcome() {
    local log=$1 seconds=$2 line
    line=$(grep -E '[0-9]+% tests passed' "$log" | tail -n 1) || true
    printf '%s in %s s, load %s' "${line:-no result}" "$seconds" "$(cut -d' ' -f1-3 /proc/loadavg)"
    sed -n '/The following tests FAILED/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' | sed 's/^[[:space:]]*/\n    failed: /' || true
    echo
}

say() {
    echo "$*" | tee -a "$SUMMARY"
}

for _ in $(seq "$(nproc)"); do
    ( while :; do :; done ) &
    LOAD_PIDS+=($!)
done
say "stress-road.sh: $ROUNDS rounds of the EndToEnd group; the rest of the suite beside them; $(nproc) busy loops"

# The rest of the suite, pass after pass, until the rounds are done.
(
    pass=0 failed=0
    while [ ! -e "$LOG_DIR/rounds.done" ]; do
        pass=$((pass + 1))
        start=$SECONDS
        ctest --test-dir "$BUILD_DIR" -E EndToEnd --output-on-failure --parallel "$(nproc)" --timeout 600 \
            > "$LOG_DIR/rest-$pass.log" 2>&1 || failed=1
        say "rest of the suite, pass $pass: $(outcome "$LOG_DIR/rest-$pass.log" $((SECONDS - start)))"
    done
    exit "$failed"
) &
REST_PID=$!
LOAD_PIDS+=("$REST_PID")

status=0
for round in $(seq "$ROUNDS"); do
    start=$SECONDS
    ctest --test-dir "$BUILD_DIR" -R EndToEnd --output-on-failure --timeout 600 > "$LOG_DIR/road-$round.log" 2>&1 || status=1
    say "EndToEnd round $round: $(outcome "$LOG_DIR/road-$round.log" $((SECONDS - start)))"
done
touch "$LOG_DIR/rounds.done"
wait "$REST_PID" || status=1
say "stress-road.sh: summary in $SUMMARY"
exit "$status"
