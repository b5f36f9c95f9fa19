#!/usr/bin/env bash
# Sets up, builds, starts the service simulator on loopback and runs the agent
# against it. The agent's folder is the build folder: its connection file,
# settings and logs land there.
set -euo pipefail
cd "$(dirname "$0")/.."

# Whatever ends this script (Ctrl+C, SIGTERM, an error) ends the agent, the
# simulator, the capture printer and the broker it started, the agent first.
SIM_PID=
PRINTER_PID=
AGENT_PID=
BROKER_DIR=
prStopChildren() {
    if [ -n "$AGENT_PID" ] && kill "$AGENT_PID" 2>/dev/null; then
        # The agent logs out and flushes its log; it gets 10 s for that.
        for _ in $(seq 1 100); do
            kill -0 "$AGENT_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$AGENT_PID" 2>/dev/null || true
    fi
    for pid in "$SIM_PID" "$PRINTER_PID"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    if [ -n "$BROKER_DIR" ]; then
        bash scripts/broker.sh stop "$BROKER_DIR" >/dev/null 2>&1 || true
        rm -rf "$BROKER_DIR"
    fi
}
trap prStopChildren EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bash scripts/setup.sh

BUILD_DIR=${QX_RUN_BUILD_DIR:-build/run}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF -DQX_BUILD_BENCH=OFF -DQX_TEST_HOOKS=OFF
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target QXAgent QXPatcher qxsimulator qxconnfile qxsealaccess qxprintcapture

AGENT_DIR=$(cd "$BUILD_DIR/Agent" && pwd -P)
DEMO_DIR="$BUILD_DIR/demo"
HTTPS_PORT=${QX_SIM_HTTPS_PORT:-18443}
CONTROL_PORT=${QX_SIM_CONTROL_PORT:-18444}
SNTP_PORT=${QX_SIM_SNTP_PORT:-18123}
PRINTER_PORT=${QX_PRINTER_PORT:-19100}
PRINTER_DIR="$DEMO_DIR/prints"

bash scripts/testca.sh "$DEMO_DIR/ca"
CA_FILE=$(cd "$DEMO_DIR/ca" && pwd)/ca.crt

# The push channel: a private broker (under /tmp, which its own user can
# reach when this runs as root) with the simulator's certificate authority,
# so that the agent trusts both. The login answer names its Web-STOMP port.
BROKER_DIR=$(mktemp -d /tmp/qx-broker.XXXXXX)
chmod 755 "$BROKER_DIR"
mkdir -p "$BROKER_DIR/ca"
cp "$DEMO_DIR/ca/ca.crt" "$DEMO_DIR/ca/server.crt" "$DEMO_DIR/ca/server.key" "$BROKER_DIR/ca/"
bash scripts/broker.sh start "$BROKER_DIR"
# shellcheck disable=SC1091
. "$BROKER_DIR/broker.env"

"$BUILD_DIR/tools/simulator/qxsimulator" --cert-dir "$DEMO_DIR/ca" --https-port "$HTTPS_PORT" \
    --control-port "$CONTROL_PORT" --sntp-port "$SNTP_PORT" --fixtures tools/simulator/fixtures --demo-menus \
    --broker-stomp-port "$QX_BROKER_STOMP_PORT" --push-port "$QX_BROKER_WSS_PORT" \
    > "$DEMO_DIR/simulator.out" 2>&1 &
SIM_PID=$!
for _ in $(seq 1 50); do
    grep -q '^https=' "$DEMO_DIR/simulator.out" 2>/dev/null && break
    kill -0 "$SIM_PID" 2>/dev/null || { cat "$DEMO_DIR/simulator.out" >&2; exit 1; }
    sleep 0.1
done
echo "run.sh: service simulator: $(cat "$DEMO_DIR/simulator.out")"

# One POST to the simulator's control port; prints the status line.
control_post() {
    local status length
    length=$(printf '%s' "$2" | wc -c)
    exec 3<>"/dev/tcp/127.0.0.1/$CONTROL_PORT"
    printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: %d\r\n\r\n%s' "$1" "$length" "$2" >&3
    read -r -t 5 status <&3 || true
    exec 3<&-
    echo "${status:-no answer}"
}

# Today's orders in every state the in-progress tab shows, the finished and
# cancelled ones of the finished tab, and the important notice of the
# management tab, through the simulator's control port.
for set_name in inProgress finished; do
    echo "run.sh: order set \"$set_name\": $(control_post /orders/set "{\"set\":\"$set_name\"}")"
done
echo "run.sh: top notice of the management tab: $(control_post /notices \
    '{"topNotice":{"ntce_ser_no":1,"ntce_ttle":"포카니 주문접수 프로그램 점검 안내","top_ntce_yn":"1"}}')"

# A network printer on loopback: every page the agent prints lands in
# $PRINTER_DIR as NNNN.bin and a readable NNNN.txt.
"$BUILD_DIR/tools/printcapture/qxprintcapture" --port "$PRINTER_PORT" --out "$PRINTER_DIR" > /dev/null &
PRINTER_PID=$!
echo "run.sh: capture printer on 127.0.0.1:$PRINTER_PORT writes to $PRINTER_DIR"

"$BUILD_DIR/tools/connfile/qxconnfile" --key-file config/QXAgent.key "$AGENT_DIR/QXAgent.dat" \
    CHANNEL=DEV DOMAIN_URL=https://localhost DOMAIN_PORT="$HTTPS_PORT" \
    SECONDARY_DOMAIN_URL=https://localhost SECONDARY_DOMAIN_PORT="$HTTPS_PORT" \
    PATSTO_REPRN_URL=https://localhost:"$HTTPS_PORT"/boss

# A first start gets settings that trust the simulator's certificate
# authority, take the time from it, leave the desktop's autostart alone, sign
# in to the demo business by themselves, accept new orders automatically
# (agency "10002") and print on the capture printer as printer slot 1.
if [ ! -f "$AGENT_DIR/settings.json" ]; then
    ACCESS_NO=$("$BUILD_DIR/tools/connfile/qxsealaccess" 1234567890 123456)
    cat > "$AGENT_DIR/settings.json" <<JSON
{
    "pokaniPCA": {
        "Auto": { "Auto-Run": false, "IsUseTaskScheduler": false,
            "AutomaticOrderReception": { "12345678900000": { "IsUse": true, "DeliveryAgencyCode": "10002" } } },
        "Login-Dev": { "AutoLogin": true, "Type": 0, "BusinessRegNo": "1234567890", "AccessNo": "$ACCESS_NO" },
        "Network": { "HttpsCaFile": "$CA_FILE", "SntpServer": "127.0.0.1", "SntpPort": $SNTP_PORT },
        "Print": { "Printers": { "Printer00": {
            "UsePrinter": true, "PrinterType": "NET", "IPAddress": "127.0.0.1", "Port": $PRINTER_PORT
        } } }
    }
}
JSON
    chmod 600 "$AGENT_DIR/settings.json"
fi

# Without a desktop (a server, CI) the agent runs on the offscreen platform.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi
echo "run.sh: starting $AGENT_DIR/QXAgent (logs in $AGENT_DIR/logs; Ctrl+C ends it)"
cat <<HELP
run.sh: once the agent has signed in, inject orders from another terminal:
    scripts/order.sh new [delivery|packaging|shopmeal|reservation|test]
    scripts/order.sh stream N
    scripts/order.sh cancel <order number>
    scripts/order.sh boss "<text>"
  each slip the agent prints lands in $PRINTER_DIR (NNNN.txt is readable)
HELP
# The agents of this account that run now, from whatever folder: one agent
# runs per account, and a second start shows the running one's window and
# ends at once.
fnAccountAgentPids() {
    { find /proc -mindepth 2 -maxdepth 2 -name exe -user "$(id -u)" -lname '*/QXAgent*' -printf '%h\n' 2>/dev/null || true; } |
        sed 's|^/proc/||'
}
RUNNING_AGENTS=$(fnAccountAgentPids)
# In the background, so that the traps run as soon as a signal arrives.
"$AGENT_DIR/QXAgent" "$@" &
AGENT_PID=$!
STATUS=0
wait "$AGENT_PID" || STATUS=$?
AGENT_PID=
if [ "$STATUS" -eq 0 ]; then
    for pid in $RUNNING_AGENTS; do
        if kill -0 "$pid" 2>/dev/null; then
            echo "run.sh: an agent of this account already runs ($(readlink "/proc/$pid/exe" 2>/dev/null || echo "?"), pid $pid): the new one showed its window and ended; stopping the simulator, the capture printer and the broker"
            exit 1
        fi
    done
fi
# An update ends the agent and its patcher starts it again: while a program
# of the agent's folder (the patcher, the agent it started) runs, it is the
# one this script waits for and ends.
fnAgentFolderPid() {
    # One pass of find: a loop of readlinks takes seconds on a busy machine,
    # long enough to miss the short-lived patcher and the agent it starts.
    local found
    found=$(find /proc -mindepth 2 -maxdepth 2 -name exe -lname "$AGENT_DIR/*" -printf '%h\n' 2>/dev/null | head -n 1)
    [ -n "$found" ] && echo "${found#/proc/}"
}
while AGENT_PID=$(fnAgentFolderPid); do
    while kill -0 "$AGENT_PID" 2>/dev/null; do
        sleep 1
    done
done
AGENT_PID=
exit "$STATUS"
