#!/usr/bin/env bash
# Sets up, builds and starts the agent.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD_DIR=${QX_RUN_BUILD_DIR:-build/run}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_BUILD_TESTS=OFF
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target QXAgent QXPatcher

exec "$BUILD_DIR/Agent/QXAgent" "$@"
