#!/usr/bin/env bash
# Builds the test tree like scripts/test.sh and kills the meal-ticket store's
# workloads at every one of their points, and fails each of their writes,
# flushes and renames (the suite takes a fixed subset):
# the recovery layer, the scan routines, the same-day cancels, a long
# downloaded list and a list stored with a full journal while scans go on.
# Takes about as long as the rest of the suite together.
# Usage: scripts/crash-sweep.sh [test name pattern], e.g. CrashHarnessCancel
# for the cancels alone.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/test-lib.sh
. scripts/test-lib.sh

BUILD_DIR=${QX_TEST_BUILD_DIR:-build/test}
build_tests "$BUILD_DIR" tests_MealTicket

export QX_CRASH_SWEEP=full
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Each shard's own limit is raised for the sweep by the test tree
# (tests/MealTicket/crash/CrashSweepTimeout.cmake): ctest's --timeout
# raises no limit that a test sets itself.
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" -R "${1:-CrashHarness}"
