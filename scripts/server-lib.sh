# Shared by the scripts that run a private server for the tests and the demo
# (broker.sh, cups.sh). Sourced, never run; the caller sets $name (its script
# name for messages), $dir (its folder) and $state (its state file), and
# defines start, stop and status.

port_in_use() {
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Reads what start wrote into the state file into the environment.
load_state() {
    [ -s "$state" ] || return 1
    # shellcheck disable=SC1090
    . "$state"
}

# Waits until the command "$ready_check" succeeds while the server of pid $1
# lives, for at most $2 seconds; a server that ends or is too slow is reported
# with the tail of the given logs, and a slow one is stopped.
wait_until_ready() {
    local pid=$1 seconds=$2 ready_check=$3
    shift 3
    local waited=0
    until $ready_check; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$name: the server ended while starting; see $dir/log" >&2
            tail -n 30 "$@" >&2 2>/dev/null || true
            return 1
        fi
        if [ "$waited" -ge $((seconds * 10)) ]; then
            echo "$name: the server was not ready within ${seconds} s" >&2
            stop
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Waits up to $2 seconds for pid $1 to end, then kills it.
end_after_grace() {
    local pid=$1 seconds=$2 waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt $((seconds * 10)) ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -9 "$pid" 2>/dev/null || true
}

run_action() {
    case "$1" in
        start) start ;;
        stop) stop ;;
        status) status ;;
        *) echo "usage: $name start|stop|status <folder>" >&2; exit 2 ;;
    esac
}
