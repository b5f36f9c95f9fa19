#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench), starts a private broker on
# loopback ports and runs every benchmark, then prints one table: each figure
# of ours beside a reference measured in the same run, and the ratio of their
# costs (above 1: ours costs more), and the row's target with whether this run
# met it. Never fails on a figure.
#
# QX_BENCH_IDLE_SECONDS (60 by default) sets the idle window; the benchmarks'
# own output lands in build/bench/results/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD_DIR=${QX_BENCH_BUILD_DIR:-build/bench}
IDLE_SECONDS=${QX_BENCH_IDLE_SECONDS:-60}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQX_SANITIZE=OFF -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=ON \
    -DQX_TEST_HOOKS=ON
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target qx_benchmarks

BROKER_DIR=$(mktemp -d /tmp/qx-broker.XXXXXX)
chmod 755 "$BROKER_DIR"
stop_broker() {
    bash scripts/broker.sh stop "$BROKER_DIR" || true
    rm -rf "$BROKER_DIR"
}
trap stop_broker EXIT
bash scripts/broker.sh start "$BROKER_DIR"
# shellcheck disable=SC1091
. "$BROKER_DIR/broker.env"
export QX_BROKER_WSS_PORT QX_BROKER_STOMP_PORT QX_TEST_CA_FILE
export QT_QPA_PLATFORM=offscreen

BENCH="$BUILD_DIR/bench"
RESULTS="$BUILD_DIR/results"
rm -rf "$RESULTS"
mkdir -p "$RESULTS"

# Runs one benchmark; its rows are the lines of its output that start with "| ".
run() {
    local name=$1
    shift
    echo "bench.sh: $name" >&2
    "$@" > "$RESULTS/$name.txt" 2>&1 \
        || echo "bench.sh: $name stopped early (exit $?); see $RESULTS/$name.txt" >&2
}

run push "$BENCH/qxbench_push"
run log "$BENCH/qxbench_log"
run codec "$BENCH/qxbench_codec"
run orderstore "$BENCH/qxbench_orderstore"
run orderlist "$BENCH/qxbench_orderlist"
run orderpane "$BENCH/qxbench_orderpane"
run slips "$BENCH/qxbench_slips"
run https "$BENCH/qxbench_https"
run road "$BENCH/qxbench_road"
run start "$BENCH/qxbench_start"
run idle "$BENCH/qxbench_idle" --seconds "$IDLE_SECONDS"
run mealticket "$BENCH/qxbench_mealticket_use"
run mealticket_start "$BENCH/qxbench_mealticket_start"
run mealticket_scale "$BENCH/qxbench_mealticket_scale"

echo
echo "| figure | project | reference | ratio | target |"
echo "|---|---|---|---|---|"
for name in push road log codec orderstore orderlist orderpane slips https start idle mealticket mealticket_start mealticket_scale; do
    sed 's/\x1b\[[0-9;]*m//g' "$RESULTS/$name.txt" | grep '^| ' || echo "| $name | no figure | | | |"
done
