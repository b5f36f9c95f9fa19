# Shared by the scripts that run a private server for the tests and the demo
# (broker.sh, cups.sh). Sourced, never run; the caller sets $name (its script
# name for messages), $dir (its folder) and $state (its state file), and
# defines start, stop and status.

# The ports something listens on, between spaces, as the kernel's socket
# tables list them (lines "sl local_address rem_address st ...", the port
# in hexadecimal after the address, state 0A a listener). Unlike a
# connection attempt, which waits minutes for a listener that accepts
# nothing once its backlog is full, this neither waits nor forks.
listening_ports() {
    local table address state ports=" "
    for table in /proc/net/tcp /proc/net/tcp6; do
        [ -r "$table" ] || continue
        while read -r _ address _ state _; do
            [ "$state" = 0A ] && ports+="$((16#${address##*:})) "
        done < "$table"
    done
    echo "$ports"
}

# Whether something listens on port $1; looked up in $2 (listening_ports)
# when given.
port_in_use() {
    local ports=${2:-$(listening_ports)}
    case "$ports" in *" $1 "*) return 0 ;; *) return 1 ;; esac
}

# Sets QX_PORT_BASE to a random first port of $1 consecutive loopback ports of
# which none is listening. They lie outside the kernel's range for the local
# ports of outgoing connections: a client's socket can take a port of that
# range at any moment, no listening check sees it, and the server then fails
# to bind it (the tests open many connections while servers start).
# That span has two lanes. A broker that tests stop and start again on the
# same ports (QX_PORT_LANE=road) takes its ports from the upper half; every
# other server of these scripts (the suite's, the demo's, another checkout's,
# started and stopped at any time) from the lower half, so that none of
# them takes the ports of such a broker while it is down.
pick_port_base() {
    local count=$1 low=32768 high=60999 first last bases base p free listening
    { read -r low high < /proc/sys/net/ipv4/ip_local_port_range; } 2>/dev/null || true
    if [ "$low" -ge 21000 ]; then
        first=20000 last=$((low - count))
    else
        first=$((high + 1)) last=$((65536 - count))
    fi
    bases=$(( (last - first) / 10 + 1 ))
    if [ "${QX_PORT_LANE:-}" = road ]; then
        first=$(( first + bases / 2 * 10 ))
        bases=$(( bases - bases / 2 ))
    else
        bases=$(( bases / 2 ))
    fi
    for _ in $(seq 1 50); do
        base=$(( first + (RANDOM % bases) * 10 ))
        free=1
        listening=$(listening_ports)
        for p in $(seq "$base" $((base + count - 1))); do
            if port_in_use "$p" "$listening"; then free=0; break; fi
        done
        if [ "$free" -eq 1 ]; then
            QX_PORT_BASE=$base
            return 0
        fi
    done
    echo "$name: no free loopback ports found" >&2
    return 1
}

# What listens on loopback port $1, as far as this user may see it.
port_holder() {
    local users=
    if command -v ss > /dev/null 2>&1; then
        users=$(ss -Hltnp "sport = :$1" 2>/dev/null | grep -o 'users:.*' | head -n 1) || true
    fi
    echo "${users:-a program not named here}"
}

# The processes that listen on loopback port $1, one pid a line, as far as
# this user may see them.
port_pids() {
    ss -Hltnp "sport = :$1" 2>/dev/null | grep -o 'pid=[0-9]*' | cut -d= -f2 || true
}

# Reads what start wrote into the state file into the environment.
load_state() {
    [ -s "$state" ] || return 1
    # shellcheck disable=SC1090
    . "$state"
}

# Waits until the command "$ready_check" succeeds while the server of pid $1
# lives, for at most $2 seconds; a server that ends or is too slow is reported
# with the tail of the given logs, and a slow one is stopped. Returns 2 when
# the server ended, 1 when it was too slow.
wait_until_ready() {
    local pid=$1 seconds=$2 ready_check=$3
    shift 3
    local waited=0
    until $ready_check; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$name: the server ended while starting; see $dir/log" >&2
            tail -n 30 "$@" >&2 2>/dev/null || true
            return 2
        fi
        if [ "$waited" -ge $((seconds * 10)) ]; then
            echo "$name: the server was not ready within ${seconds} s; see $dir/log" >&2
            tail -n 30 "$@" >&2 2>/dev/null || true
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
