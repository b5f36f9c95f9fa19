#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/test-lib.sh
. scripts/test-lib.sh

BUILD_DIR=${QX_TEST_BUILD_DIR:-build/test}
build_tests "$BUILD_DIR"
# The window tests leave pictures of what each window shows here.
start_test_servers "$(cd "$BUILD_DIR" && pwd)/screenshots"
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?
echo "test.sh: screenshots of the windows in $QX_SCREENSHOT_DIR"
# Each fuzz target briefly, in its own Clang build.
QX_FUZZ_SECONDS=${QX_TEST_FUZZ_SECONDS:-15} bash scripts/fuzz.sh || status=$?
exit "$status"
