#!/usr/bin/env bash
# Regenerates docs/korvex-window.png, the README's picture of the plug-in window, from the built
# VST3: the host test loads the bundle, opens its editor on a virtual X display, plays the demo
# clip through it in real time so the meters move, and reads the window back from the screen.
# Usage: scripts/screenshot.sh [out.png]   (default docs/korvex-window.png)
# Environment: KORVEX_BUILD_DIR (default build), KORVEX_SCREENSHOT_SECONDS (clip time played
# before the capture, default 4), KORVEX_SCREENSHOT_CLIP (another audio file to play),
# KORVEX_SCREENSHOT_SCALE (the host's content scale, e.g. 1.25 or 2; default 1).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${KORVEX_BUILD_DIR:-build}"
OUT="${1:-docs/korvex-window.png}"
mkdir -p "$(dirname "$OUT")"

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${KORVEX_BUILD_TYPE:-Release}"
fi
# korvex_tests_host depends on the VST3 and LV2 bundles, so this builds them too.
cmake --build "$BUILD_DIR" --target korvex_tests_host --parallel "${KORVEX_JOBS:-$(nproc)}"

KORVEX_README_SCREENSHOT="$(realpath -m "$OUT")" \
  xvfb-run -a -s "-screen 0 2560x1600x24" \
  "$BUILD_DIR/tests/host/korvex_tests_host_artefacts/${KORVEX_BUILD_TYPE:-Release}/korvex_tests_host" --gtest_filter=HostEditor.Vst3ReadmeScreenshot
