# Shared by the scripts that run the test suite or a part of it (test.sh,
# stress-road.sh, crash-sweep.sh, patcher-sweep.sh). Sourced, never run, from
# the source folder.

# Installs what is missing and builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in the folder $1: every target, or only the
# targets named after it.
build_tests() {
    local folder=$1
    shift
    local targets=()
    [ "$#" -eq 0 ] || targets=(--target "$@")
    bash scripts/setup.sh
    cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQX_SANITIZE=ON -DQX_WERROR=ON -DQX_TEST_HOOKS=ON
    cmake --build "$folder" --parallel "$(nproc)" "${targets[@]}"
}

# Starts the private broker and print server the suite talks to and exports
# what the tests read of them, and the tests' environment; the servers and
# their folders go when the calling script exits. The window tests leave
# their pictures in the folder $1.
start_test_servers() {
    # The push-channel tests talk to a private broker on loopback ports; its
    # folder lies under /tmp so that the broker's own user can reach it.
    TEST_BROKER_DIR=$(mktemp -d /tmp/qx-broker.XXXXXX)
    chmod 755 "$TEST_BROKER_DIR"
    # The print-queue tests send raw jobs to a private print server.
    TEST_CUPS_DIR=$(mktemp -d /tmp/qx-cups.XXXXXX)
    trap stop_test_servers EXIT
    bash scripts/broker.sh start "$TEST_BROKER_DIR"
    # shellcheck disable=SC1091
    . "$TEST_BROKER_DIR/broker.env"
    bash scripts/cups.sh start "$TEST_CUPS_DIR"
    # shellcheck disable=SC1091
    . "$TEST_CUPS_DIR/cups.env"

    export QT_QPA_PLATFORM=offscreen
    QX_SCREENSHOT_DIR=$1
    export QX_SCREENSHOT_DIR
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
}

stop_test_servers() {
    bash scripts/broker.sh stop "$TEST_BROKER_DIR" || true
    rm -rf "$TEST_BROKER_DIR"
    bash scripts/cups.sh stop "$TEST_CUPS_DIR" || true
    rm -rf "$TEST_CUPS_DIR"
}
