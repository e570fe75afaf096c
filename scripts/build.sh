#!/usr/bin/env bash
# Configures and builds everything (plug-in formats, tests, bench, tools) into build/.
# Usage: scripts/build.sh [cmake --build args...]
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${KORVEX_BUILD_DIR:-build}"
BUILD_TYPE="${KORVEX_BUILD_TYPE:-Release}"
JOBS="${KORVEX_JOBS:-$(nproc)}"

# KORVEX_WERROR=ON (as scripts/test.sh sets it) turns every warning in our own code into an error.
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DKORVEX_WERROR="${KORVEX_WERROR:-OFF}"
elif [ -n "${KORVEX_WERROR:-}" ]; then
  cmake -S . -B "$BUILD_DIR" -DKORVEX_WERROR="$KORVEX_WERROR"
fi
cmake --build "$BUILD_DIR" --parallel "$JOBS" "$@"
