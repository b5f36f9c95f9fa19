#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the demo need.
# Safe to run again: packages already present are left alone.
set -euo pipefail

PACKAGES=(
    # toolchain
    build-essential cmake ninja-build pkg-config
    # Qt 6
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    qt6-websockets-dev qt6-serialport-dev qt6-multimedia-dev
    # libraries behind Platform/
    nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libsqlite3-dev libcups2-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev openssl
    # Korean text on screen and in drawn pages
    fonts-nanum fonts-noto-cjk
    # the Latin figures of the scan result popups
    fonts-roboto
    # push-channel broker for the end-to-end tests and the demo, and ss,
    # which tells its script which process holds a port
    rabbitmq-server iproute2
    # a private print server for the print-queue tests
    cups-daemon cups-client
    # reading the drawn pages' PDF documents in the tests
    poppler-utils
    # the spinner animation of scripts/make_artwork.sh
    imagemagick
    # the fuzzing build of scripts/fuzz.sh (libFuzzer and the sanitizers)
    clang libclang-rt-14-dev
)

if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
else
    echo "setup.sh: need root or sudo to install packages" >&2
    exit 1
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup.sh: all packages present"
    exit 0
fi

echo "setup.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Debian would start the broker as a system service on install; the project
# runs its own, and on a machine without an init system a failed service
# start would fail the install. A policy script keeps services from starting.
POLICY=/usr/sbin/policy-rc.d
if [ ! -e "$POLICY" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${SUDO[@]}" tee "$POLICY" >/dev/null
    "${SUDO[@]}" chmod 755 "$POLICY"
    trap '"${SUDO[@]}" rm -f "$POLICY"' EXIT
fi
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
if command -v systemctl >/dev/null 2>&1; then
    "${SUDO[@]}" systemctl disable --now rabbitmq-server >/dev/null 2>&1 || true
fi
