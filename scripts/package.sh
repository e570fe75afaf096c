#!/usr/bin/env bash
# Builds the Debian package: a Release build of the plug-ins, the Standalone app, korvex-render
# and the factory presets, installed under /usr by CPack into
#   build/package/korvex_<version>_<arch>.deb
# with its dependencies worked out by dpkg-shlibdeps.
# Install it with: sudo apt-get install ./build/package/korvex_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD_DIR="${KORVEX_BUILD_DIR:-build}"
JOBS="${KORVEX_JOBS:-$(nproc)}"
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target \
  Korvex_VST3 Korvex_LV2 Korvex_Standalone korvex-render korvex_vst3_presets korvex_lv2_presets

(cd "$BUILD_DIR" && cpack -G DEB)
ls -l "$BUILD_DIR"/package/korvex_*.deb
