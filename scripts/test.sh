#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite through CTest.
# GUI and plug-in host tests run under a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# A new compiler warning in our own code fails the build here (and so in CI).
KORVEX_WERROR=ON bash scripts/build.sh

BUILD_DIR="${KORVEX_BUILD_DIR:-build}"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "${KORVEX_JOBS:-$(nproc)}" "$@"
