#!/usr/bin/env bash
# Runs a private CUPS print server on a loopback port for the print-queue
# tests. Everything it writes lies in the given folder; the system's own
# print server is not touched.
#
# Usage: scripts/cups.sh start|stop|status <folder>
#
# After "start", <folder>/cups.env holds the export for the tests:
#   CUPS_SERVER   127.0.0.1:<port> of this server
# Its "qxcapture" backend appends every job's bytes to the file its device
# URI names: lpadmin -p QUEUE -E -v qxcapture:/path/to/file
set -euo pipefail

action=${1:?usage: cups.sh start|stop|status <folder>}
dir=${2:?usage: cups.sh start|stop|status <folder>}
ready_seconds=${QX_CUPS_READY_SECONDS:-30}
cups_lib=/usr/lib/cups

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
state=$dir/state.env
name=cups.sh
# shellcheck source=scripts/server-lib.sh
. "$(dirname "$0")/server-lib.sh"


cups_port_open() {
    port_in_use "$QX_CUPS_PORT"
}

is_running() {
    load_state || return 1
    [ -n "${QX_CUPS_PID:-}" ] && kill -0 "$QX_CUPS_PID" 2>/dev/null && cups_port_open
}

# The server's programs: the system's backends, daemons and notifiers, and
# the capture backend. A backend only its owner may run runs as root, so it
# can write to the test's folder.
write_server_bin() {
    local bin=$dir/bin
    rm -rf "$bin"
    mkdir -p "$bin/backend"
    for f in "$cups_lib"/backend/*; do
        ln -s "$f" "$bin/backend/"
    done
    ln -s "$cups_lib/daemon" "$bin/daemon"
    ln -s "$cups_lib/notifier" "$bin/notifier"
    [ -d "$cups_lib/filter" ] && ln -s "$cups_lib/filter" "$bin/filter"
    cat > "$bin/backend/qxcapture" <<'BACKEND'
#!/bin/sh
# Without arguments CUPS asks which devices this backend offers.
if [ $# -eq 0 ]; then
    echo 'direct qxcapture "Unknown" "Capture file"'
    exit 0
fi
target=${DEVICE_URI#qxcapture:}
if [ $# -ge 6 ]; then
    cat "$6" >> "$target" || exit 1
else
    cat >> "$target" || exit 1
fi
exit 0
BACKEND
    chmod 0700 "$bin/backend/qxcapture"
}

write_config() {
    mkdir -p "$dir/conf" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log"
    chmod 0755 "$dir/spool"
    chmod 1777 "$dir/spool/tmp"
    local group
    group=$(id -gn)
    cat > "$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin $dir/bin
DataDir /usr/share/cups
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup $group
FileDevice No
CONF
    cat > "$dir/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$QX_CUPS_PORT
ServerName 127.0.0.1
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
DefaultPolicy open
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy open>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
}

start() {
    if is_running; then
        echo "cups.sh: already running on port $QX_CUPS_PORT"
        return 0
    fi
    pick_port_base 1
    QX_CUPS_PORT=$QX_PORT_BASE
    write_server_bin
    write_config
    cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" > "$dir/log/console.log" 2>&1 < /dev/null &
    QX_CUPS_PID=$!
    cat > "$state" <<STATE
QX_CUPS_PID=$QX_CUPS_PID
QX_CUPS_PORT=$QX_CUPS_PORT
STATE
    echo "export CUPS_SERVER=127.0.0.1:$QX_CUPS_PORT" > "$dir/cups.env"
    wait_until_ready "$QX_CUPS_PID" "$ready_seconds" cups_port_open "$dir/log/console.log" "$dir/log/error_log" || return 1
    echo "cups.sh: running on 127.0.0.1:$QX_CUPS_PORT"
}

stop() {
    load_state || { echo "cups.sh: not started in $dir"; return 0; }
    if [ -n "${QX_CUPS_PID:-}" ] && kill -0 "$QX_CUPS_PID" 2>/dev/null; then
        kill "$QX_CUPS_PID" 2>/dev/null || true
        end_after_grace "$QX_CUPS_PID" 10
    fi
    rm -f "$state"
    echo "cups.sh: stopped"
}

status() {
    if is_running; then
        echo "cups.sh: running on 127.0.0.1:$QX_CUPS_PORT"
    else
        echo "cups.sh: not running"
        return 1
    fi
}

run_action "$action"
