#!/usr/bin/env bash
# Crash sweep of the meal-ticket store: every chosen kill point (each with a
# killed recovery after it), an I/O fault at each write and sync, and random
# kills whose seed goes to standard error. Prints one line:
#   kill points N (chosen C, random R), I/O faults F, lost L, doubled D, unusable U, leftovers O
# Usage: bench/mealticket_crash.sh [build dir] [random kills] [seed] [workload]
# The workload is the child's task: work (the recovery layer, the default),
# rows (the agent's scan routines), cancel (their same-day cancels),
# download (a long downloaded list stored in parts) or publish (a list stored
# with a full journal while a second thread scans: the drafted publication).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build/bench}"
RANDOM_KILLS="${2:-50}"
SEED="${3:-$RANDOM$RANDOM}"
WORKLOAD="${4:-work}"
if [ ! -x "$BUILD_DIR/bench/MealTicketCrashSweep" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQX_TEST_HOOKS=ON >/dev/null
    cmake --build "$BUILD_DIR" --target MealTicketCrashSweep mealticket_crash_child --parallel 3 >/dev/null
fi
# The workload program lies with the tests when they are built, else with the
# benchmarks.
CHILD="$BUILD_DIR/tests/mealticket_crash_child"
[ -x "$CHILD" ] || CHILD="$BUILD_DIR/bench/mealticket_crash_child"
exec "$BUILD_DIR/bench/MealTicketCrashSweep" "$CHILD" "$RANDOM_KILLS" "$SEED" "$WORKLOAD"
