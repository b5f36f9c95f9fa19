#!/usr/bin/env bash
# Builds the test tree like scripts/test.sh and kills the patcher's worker
# before every one of its steps in turn, each time a whole run of patcher and
# agent (the suite takes a fixed quarter of the steps). Takes several minutes,
# far more on a loaded machine.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/test-lib.sh
. scripts/test-lib.sh

BUILD_DIR=${QX_TEST_BUILD_DIR:-build/test}
build_tests "$BUILD_DIR" tests_Patcher

export QX_PATCHER_SWEEP=full
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The test's own limit is raised for the sweep by the test tree
# (tests/Patcher/PatcherSweepTimeout.cmake).
ctest --test-dir "$BUILD_DIR" --output-on-failure -R 'PatcherTest\.KilledAtAnyStepLeavesTheOldOrTheNewSet'
