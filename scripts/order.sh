#!/usr/bin/env bash
# Injects orders into the demo of scripts/run.sh through the service
# simulator's control port; the simulator pushes them to the agent that
# signed in last.
#
#   scripts/order.sh new [delivery|packaging|shopmeal|reservation|test]
#   scripts/order.sh stream N            N delivery and packaging orders, 1 s apart
#   scripts/order.sh cancel <order number>   the customer cancels the order
#   scripts/order.sh book                every order with its state
#   scripts/order.sh boss "<text>"       the owner web site's notice to the shop
#
# QX_SIM_CONTROL_PORT names the control port (18444, as run.sh starts it).
set -euo pipefail

CONTROL_PORT=${QX_SIM_CONTROL_PORT:-18444}

usage() {
    sed -n '6,10p' "$0" | sed 's/^#  */usage: /' >&2
    exit 2
}

# The text as the inside of a JSON string.
json_escape() {
    local text=${1//\\/\\\\}
    printf '%s' "${text//\"/\\\"}"
}

# One request to the control port; prints the answer's body, fails on a
# status other than 200.
control() {
    local method=$1 path=$2 body=${3:-} status line answer=
    exec 3<>"/dev/tcp/127.0.0.1/$CONTROL_PORT" || {
        echo "order.sh: no simulator on port $CONTROL_PORT (is scripts/run.sh running?)" >&2
        exit 1
    }
    printf '%s %s HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s' \
        "$method" "$path" "$(printf '%s' "$body" | wc -c)" "$body" >&3
    read -r -t 120 _ status _ <&3 || true
    while read -r -t 5 line <&3 && [ "${line%$'\r'}" != "" ]; do :; done
    while IFS= read -r -t 5 line <&3 || [ -n "$line" ]; do answer+=$line; done
    exec 3<&-
    echo "$answer"
    [ "$status" = 200 ]
}

case "${1:-}" in
    new)
        kind=${2:-delivery}
        case "$kind" in delivery|packaging|shopmeal|reservation|test) ;; *) usage ;; esac
        control POST /orders/stream "{\"count\":1,\"kinds\":[\"$kind\"]}"
        ;;
    stream)
        count=${2:-}
        [[ "$count" =~ ^[1-9][0-9]*$ ]] || usage
        control POST /orders/stream "{\"count\":$count,\"intervalMs\":1000,\"kinds\":[\"delivery\",\"packaging\"]}"
        ;;
    cancel)
        number=${2:-}
        [[ "$number" =~ ^[A-Za-z0-9_-]+$ ]] || usage
        control POST /notice "{\"code\":\"OTSIFFMT0003\",\"ord_no\":\"$number\",\"cncl_yn\":\"1\"}"
        ;;
    book)
        control GET /orders
        ;;
    boss)
        text=${2:-}
        [ -n "$text" ] || usage
        message="{\"dataHeader\":{\"serviceCode\":\"OTSIFFMT0999\"},\"dataBody\":{\"notiMsg\":\"$(json_escape "$text")\"}}"
        control POST /publish "{\"body\":\"$(json_escape "$message")\"}"
        ;;
    *)
        usage
        ;;
esac
