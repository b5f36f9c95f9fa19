#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs the whole test suite. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD_DIR=${QX_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_WERROR=ON
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

# The push-channel tests talk to a private broker on loopback ports; its
# folder lies under /tmp so that the broker's own user can reach it.
BROKER_DIR=$(mktemp -d /tmp/qx-broker.XXXXXX)
chmod 755 "$BROKER_DIR"
# The print-queue tests send raw jobs to a private print server.
CUPS_DIR=$(mktemp -d /tmp/qx-cups.XXXXXX)
stop_servers() {
    bash scripts/broker.sh stop "$BROKER_DIR" || true
    rm -rf "$BROKER_DIR"
    bash scripts/cups.sh stop "$CUPS_DIR" || true
    rm -rf "$CUPS_DIR"
}
trap stop_servers EXIT
bash scripts/broker.sh start "$BROKER_DIR"
# shellcheck disable=SC1091
. "$BROKER_DIR/broker.env"
bash scripts/cups.sh start "$CUPS_DIR"
# shellcheck disable=SC1091
. "$CUPS_DIR/cups.env"

export QT_QPA_PLATFORM=offscreen
# The window tests leave pictures of what each window shows here.
QX_SCREENSHOT_DIR="$(cd "$BUILD_DIR" && pwd)/screenshots"
export QX_SCREENSHOT_DIR
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?
echo "test.sh: screenshots of the windows in $QX_SCREENSHOT_DIR"
# Each fuzz target briefly, in its own Clang build.
QX_FUZZ_SECONDS=${QX_TEST_FUZZ_SECONDS:-15} bash scripts/fuzz.sh || status=$?
exit "$status"
