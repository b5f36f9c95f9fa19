#!/usr/bin/env bash
# Runs a private RabbitMQ broker with STOMP and Web-STOMP (TLS, path "/ws") on
# loopback ports, for the push-channel tests and the demo. Everything it
# writes lies in the given folder; the system's own broker is not touched.
#
# Usage: scripts/broker.sh start|stop|status|bounce <folder>
#
# "bounce" stops and starts the broker's application inside the running node:
# every client connection drops and the listeners come back on the same
# ports, as when the service's broker restarts.
#
# A start in a folder used before comes back on the ports of the last start
# when they are all free, else it says which is taken and takes new ones;
# with QX_BROKER_SAME_PORTS=1 it then fails instead. QX_PORT_LANE=road takes
# the ports of a first start from the lane kept for brokers that are
# started again (scripts/server-lib.sh).
#
# "start" says "running" only once the node itself listens on all its ports
# (AMQP, distribution, STOMP, Web-STOMP and Web-STOMP over TLS); a node that
# ends while starting, or a port that another program took meanwhile, fails
# the start with the tail of the node's log. "stop" ends every process of the
# node, by signals when rabbitmqctl cannot reach it (another cookie, a hung
# node), and says "stopped" only once none of the folder's ports listens;
# otherwise it fails, naming the port and what holds it. Each of its steps
# has a time limit.
#
# After "start", <folder>/broker.env holds the exports for the tests:
#   QX_BROKER_WSS_PORT    Web-STOMP over TLS, path /ws
#   QX_BROKER_STOMP_PORT  plain STOMP over TCP
#   QX_TEST_CA_FILE       the CA that signed the broker's certificate
# When run as root the broker runs as the "rabbitmq" user, which then owns the
# folder's data; the folder must be reachable by that user (e.g. under /tmp).
set -euo pipefail

action=${1:?usage: broker.sh start|stop|status|bounce <folder>}
dir=${2:?usage: broker.sh start|stop|status|bounce <folder>}
scripts=$(cd "$(dirname "$0")" && pwd)
bin=/usr/lib/rabbitmq/bin
ready_seconds=${QX_BROKER_READY_SECONDS:-90}
# The time limits of stop's steps, in seconds: rabbitmqctl's stop, the end
# of the node's processes after it and after each signal, epmd's kill.
ctl_stop_seconds=60
node_end_seconds=30
signal_seconds=10
epmd_kill_seconds=10

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
state=$dir/state.env
name=broker.sh
# shellcheck source=scripts/server-lib.sh
. "$scripts/server-lib.sh"

# The broker drops root: Erlang needs no privilege here and the data stays
# the broker user's own.
run_as=()
broker_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    broker_user=rabbitmq
    run_as=(setpriv --reuid=rabbitmq --regid=rabbitmq --init-groups)
fi


# The environment every broker command of this node runs in.
broker_env() {
    env -i PATH=/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 \
        HOME="$dir/home" \
        RABBITMQ_NODENAME="$QX_NODE" \
        RABBITMQ_NODE_IP_ADDRESS=127.0.0.1 \
        RABBITMQ_NODE_PORT="$QX_NODE_PORT" \
        RABBITMQ_DIST_PORT="$QX_DIST_PORT" \
        ERL_EPMD_PORT="$QX_EPMD_PORT" \
        ERL_EPMD_ADDRESS=127.0.0.1 \
        RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS="-kernel inet_dist_use_interface {127,0,0,1}" \
        RABBITMQ_MNESIA_BASE="$dir/mnesia" \
        RABBITMQ_LOG_BASE="$dir/log" \
        RABBITMQ_ENABLED_PLUGINS_FILE="$dir/conf/enabled_plugins" \
        RABBITMQ_CONFIG_FILE="$dir/conf/rabbitmq.conf" \
        RABBITMQ_ADVANCED_CONFIG_FILE="$dir/conf/advanced.config" \
        RABBITMQ_CONF_ENV_FILE="$dir/conf/rabbitmq-env.conf" \
        "$@"
}

# rabbitmqctl against this node, ended after $1 seconds.
ctl() {
    local seconds=$1
    shift
    broker_env timeout -k 5 "$seconds" "${run_as[@]}" "$bin/rabbitmqctl" -n "$QX_NODE" "$@"
}

# The processes of the node of this folder: its launcher, the Erlang VM and
# its helpers, and the epmd daemon it started, which outlives it (left out
# with "vm"). Each carries the node's name in its environment, whatever
# became of the process that launched it.
node_pids() {
    local file pid
    for file in $(grep -lxzF "RABBITMQ_NODENAME=$QX_NODE" /proc/[0-9]*/environ 2>/dev/null || true); do
        pid=${file#/proc/}
        pid=${pid%/environ}
        if [ "${1:-}" = vm ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = epmd ]; then
            continue
        fi
        echo "$pid"
    done
}

# Waits up to $2 seconds until no process of "node_pids $1" is left.
node_ended_within() {
    local end=$((SECONDS + $2))
    while [ -n "$(node_pids "$1")" ]; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# Ends the processes of "node_pids $1": TERM, then KILL; false when one is
# left all the same.
end_node_processes() {
    local signal pids
    for signal in TERM KILL; do
        pids=$(node_pids "$1")
        [ -n "$pids" ] || return 0
        # shellcheck disable=SC2086
        kill -"$signal" $pids 2>/dev/null || true
        node_ended_within "$1" "$signal_seconds" && return 0
    done
    echo "$name: processes of $QX_NODE left after KILL: $(node_pids "$1" | tr '\n' ' ')" >&2
    return 1
}

# The ports on which the node's own listeners serve: AMQP, distribution,
# STOMP, Web-STOMP and Web-STOMP over TLS.
node_ports() {
    echo "$QX_NODE_PORT $QX_DIST_PORT $QX_BROKER_STOMP_PORT $QX_BROKER_WS_PORT $QX_BROKER_WSS_PORT"
}

# Whether the node serves: every one of its ports is listened on by the
# node's own VM, not by another program that took the port while the node
# started.
node_serves() {
    local port pid vm found listening
    listening=$(listening_ports)
    for port in $(node_ports); do
        port_in_use "$port" "$listening" || return 1
    done
    vm=" $(node_pids vm | tr '\n' ' ') "
    for port in $(node_ports); do
        found=0
        for pid in $(port_pids "$port"); do
            case "$vm" in *" $pid "*) found=1 ;; esac
        done
        [ "$found" -eq 1 ] || return 1
    done
}

is_running() {
    load_state || return 1
    node_serves
}

# Prints the first port of the folder's last start that something listens
# on, with its name and holder; false when all of them are free.
taken_port() {
    local key port
    while IFS== read -r key port; do
        if port_in_use "$port"; then
            echo "$port ($key) is held by $(port_holder "$port")"
            return 0
        fi
    done < "$dir/ports.env"
    return 1
}

# A restart in the same folder comes back on the ports it had, as a real
# broker does, when they are still free.
reuse_ports() {
    local taken
    [ -s "$dir/ports.env" ] || return 1
    # shellcheck disable=SC1091
    . "$dir/ports.env"
    if taken=$(taken_port); then
        echo "broker.sh: port $taken; starting on new ports" >&2
        return 1
    fi
}

pick_ports() {
    pick_port_base 6
    QX_NODE_PORT=$QX_PORT_BASE
    QX_DIST_PORT=$((QX_PORT_BASE + 1))
    QX_EPMD_PORT=$((QX_PORT_BASE + 2))
    QX_BROKER_STOMP_PORT=$((QX_PORT_BASE + 3))
    QX_BROKER_WS_PORT=$((QX_PORT_BASE + 4))
    QX_BROKER_WSS_PORT=$((QX_PORT_BASE + 5))
}

write_config() {
    mkdir -p "$dir/conf" "$dir/home" "$dir/mnesia" "$dir/log" "$dir/certs"
    bash "$scripts/testca.sh" "$dir/ca"
    cp "$dir/ca/ca.crt" "$dir/ca/server.crt" "$dir/ca/server.key" "$dir/certs/"
    echo "[rabbitmq_stomp,rabbitmq_web_stomp]." > "$dir/conf/enabled_plugins"
    : > "$dir/conf/rabbitmq-env.conf"
    cat > "$dir/conf/rabbitmq.conf" <<CONF
listeners.tcp.1 = 127.0.0.1:$QX_NODE_PORT
stomp.listeners.tcp.1 = 127.0.0.1:$QX_BROKER_STOMP_PORT
web_stomp.tcp.ip = 127.0.0.1
web_stomp.tcp.port = $QX_BROKER_WS_PORT
web_stomp.ssl.ip = 127.0.0.1
web_stomp.ssl.port = $QX_BROKER_WSS_PORT
web_stomp.ssl.cacertfile = $dir/certs/ca.crt
web_stomp.ssl.certfile = $dir/certs/server.crt
web_stomp.ssl.keyfile = $dir/certs/server.key
web_stomp.ws_path = /ws
# The agent sends no heart-beats of its own (its outgoing interval is 0), so
# the WebSocket must not close after the web server's default minute of
# silence from the client, as the service's broker does not.
web_stomp.ws_opts.idle_timeout = 3600000
loopback_users.guest = true
log.console = false
log.file.level = info
CONF
    # A fixed cookie per folder, so that rabbitmqctl reaches this node only.
    (umask 077; printf 'QXBROKER%s' "$QX_NODE_PORT" > "$dir/home/.erlang.cookie")
    if [ "$(id -u)" -eq 0 ]; then
        chown -R rabbitmq:rabbitmq "$dir/conf" "$dir/home" "$dir/mnesia" "$dir/log" "$dir/certs"
    fi
    chmod 600 "$dir/certs/server.key"
}

# Starts the node on the chosen ports and writes what the other actions and
# the tests read.
launch() {
    QX_NODE="qxbroker$QX_NODE_PORT@localhost"
    broker_env "${run_as[@]}" "$bin/rabbitmq-server" > "$dir/log/console.log" 2>&1 < /dev/null &
    QX_PID=$!
    cat > "$dir/ports.env" <<PORTS
QX_NODE_PORT=$QX_NODE_PORT
QX_DIST_PORT=$QX_DIST_PORT
QX_EPMD_PORT=$QX_EPMD_PORT
QX_BROKER_STOMP_PORT=$QX_BROKER_STOMP_PORT
QX_BROKER_WS_PORT=$QX_BROKER_WS_PORT
QX_BROKER_WSS_PORT=$QX_BROKER_WSS_PORT
PORTS
    { echo "QX_PID=$QX_PID"; echo "QX_NODE=$QX_NODE"; cat "$dir/ports.env"; } > "$state"
    cat > "$dir/broker.env" <<ENV
export QX_BROKER_WSS_PORT=$QX_BROKER_WSS_PORT
export QX_BROKER_STOMP_PORT=$QX_BROKER_STOMP_PORT
export QX_TEST_CA_FILE=$dir/ca/ca.crt
ENV
}

# One start of the node on the chosen ports, until it serves; the status of
# wait_until_ready (2: the node ended while starting).
launch_until_ready() {
    write_config
    if [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=rabbitmq --regid=rabbitmq --init-groups test -r "$dir/conf/rabbitmq.conf"; then
        echo "broker.sh: user rabbitmq cannot reach $dir; use a folder under /tmp" >&2
        return 1
    fi
    launch
    wait_until_ready "$QX_PID" "$ready_seconds" node_serves "$dir/log/console.log" "$dir/log/$QX_NODE.log"
}

say_running() {
    echo "broker.sh: running $QX_NODE (web-stomp tls $QX_BROKER_WSS_PORT, stomp $QX_BROKER_STOMP_PORT)"
}

# With QX_BROKER_SAME_PORTS=1 a start in a folder used before comes back on
# the ports of the last start or fails at once, saying why: whoever was
# handed those ports (a test's simulator and agent) reaches no others.
start_again() {
    local taken rc=0
    # shellcheck disable=SC1091
    . "$dir/ports.env"
    if taken=$(taken_port); then
        echo "broker.sh: cannot start again on the ports of the last start: port $taken" >&2
        return 1
    fi
    launch_until_ready || rc=$?
    if [ "$rc" -eq 0 ]; then
        say_running
        return 0
    fi
    if [ "$rc" -eq 2 ]; then
        echo "broker.sh: the node ended while starting again on the ports of the last start" >&2
        stop > /dev/null || true
    fi
    return 1
}

start() {
    if is_running; then
        echo "broker.sh: already running ($QX_NODE)"
        return 0
    fi
    if [ "${QX_BROKER_SAME_PORTS:-}" = 1 ] && [ -s "$dir/ports.env" ]; then
        start_again
        return
    fi
    reuse_ports || pick_ports
    local try rc
    for try in 1 2 3; do
        rc=0
        launch_until_ready || rc=$?
        if [ "$rc" -eq 0 ]; then
            say_running
            return 0
        fi
        [ "$rc" -eq 2 ] || return 1
        # A node that ended while starting, e.g. on a port that a client's
        # socket held, leaves its epmd daemon behind; the next try takes new
        # ports, unless another program listens on a port of this folder.
        stop > /dev/null || return 1
        [ "$try" -lt 3 ] || break
        echo "broker.sh: trying again on new ports" >&2
        pick_ports
    done
    return 1
}

# Waits up to $1 seconds until none of the folder's ports listens; else
# prints the first that does, with what holds it.
ports_freed_within() {
    local end=$((SECONDS + $1))
    while taken_port > /dev/null; do
        if [ "$SECONDS" -ge "$end" ]; then
            taken_port
            return 1
        fi
        sleep 0.1
    done
}

stop() {
    load_state || { echo "broker.sh: not started in $dir"; return 0; }
    local rc=0 kill_rc=0 taken
    if [ -n "$(node_pids vm)" ]; then
        # A node that rabbitmqctl cannot reach (its cookie changed, say), or
        # that does not end after it, is ended by signals.
        if ! ctl "$ctl_stop_seconds" stop > /dev/null 2>&1; then
            echo "broker.sh: rabbitmqctl could not stop $QX_NODE; ending its processes" >&2
        elif node_ended_within vm "$node_end_seconds"; then
            :
        else
            echo "broker.sh: $QX_NODE did not end within $node_end_seconds s of its stop; ending its processes" >&2
        fi
        end_node_processes vm || rc=1
    fi
    # The epmd daemon the node started on its own port outlives the node.
    if port_in_use "$QX_EPMD_PORT"; then
        broker_env timeout -k 2 "$epmd_kill_seconds" "${run_as[@]}" epmd -port "$QX_EPMD_PORT" -kill \
            > /dev/null 2>&1 || kill_rc=$?
        if [ "$kill_rc" -eq 124 ] || [ "$kill_rc" -eq 137 ]; then
            echo "broker.sh: epmd -kill got no answer on port $QX_EPMD_PORT within $epmd_kill_seconds s" >&2
        fi
    fi
    end_node_processes "" || rc=1
    if ! taken=$(ports_freed_within "$signal_seconds"); then
        echo "broker.sh: $QX_NODE not stopped: port $taken" >&2
        return 1
    fi
    [ "$rc" -eq 0 ] || return 1
    rm -f "$state"
    echo "broker.sh: stopped $QX_NODE"
}

status() {
    if is_running; then
        say_running
    else
        echo "broker.sh: not running"
        return 1
    fi
}

bounce() {
    if ! is_running; then
        echo "broker.sh: not running" >&2
        return 1
    fi
    ctl "$ready_seconds" stop_app > /dev/null
    ctl "$ready_seconds" start_app > /dev/null
    wait_until_ready "$QX_PID" "$ready_seconds" node_serves "$dir/log/console.log" || return 1
    echo "broker.sh: bounced $QX_NODE"
}

if [ "$action" = bounce ]; then
    bounce
else
    run_action "$action"
fi
