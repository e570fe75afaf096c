#!/usr/bin/env bash
# Proves the Debian package on a fresh system: makes a minimal Debian bookworm root with
# debootstrap (kept for the next run), installs the package there with apt-get so that its
# dependencies are resolved from Debian's archive, then loads the plug-ins from the system-wide
# folders: lv2ls/lv2info (Debian's lilv-utils) for LV2 with its presets, korvex-vst3-probe for
# the VST3 binary's factory, and korvex-render --list-presets. Needs root (chroot).
# Usage: scripts/check-package.sh [ROOT_DIR]     (default: build/debian-root)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${KORVEX_BUILD_DIR:-build}"
ROOT="$(realpath -m "${1:-$BUILD_DIR/debian-root}")"
MIRROR="${KORVEX_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
DEB="$(ls -t "$BUILD_DIR"/package/korvex_*.deb 2>/dev/null | head -1 || true)"
PROBE="$BUILD_DIR/tools/vst3probe/korvex-vst3-probe"
LV2_URI="https://ombrel-system.example/plugins/korvex"

[ -n "$DEB" ] || { echo "no package in $BUILD_DIR/package: run scripts/package.sh first" >&2; exit 1; }
[ -x "$PROBE" ] || cmake --build "$BUILD_DIR" --target korvex-vst3-probe

if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
  echo "== debootstrap bookworm (minbase) into $ROOT"
  debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR"
fi

mount -t proc proc "$ROOT/proc"
trap 'umount "$ROOT/proc"' EXIT
in_root() { chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

cp "$DEB" "$ROOT/tmp/"
cp "$PROBE" "$ROOT/tmp/"
echo "== apt-get install ./$(basename "$DEB") (dependencies from $MIRROR)"
in_root apt-get update -qq
in_root apt-get purge -y -qq korvex >/dev/null 2>&1 || true
in_root apt-get install -y "/tmp/$(basename "$DEB")"
in_root apt-get install -y --no-install-recommends lilv-utils
in_root dpkg -s korvex | grep -E '^(Package|Version|Architecture|Depends):'

echo "== LV2 from /usr/lib/lv2"
in_root lv2ls | grep -Fx "$LV2_URI"
in_root lv2info "$LV2_URI" | grep -E 'Name:|Bundle:|Binary:|Presets:|^\s+[A-Z].*' | head -30

echo "== VST3 from /usr/lib/vst3"
in_root /tmp/korvex-vst3-probe /usr/lib/vst3/Korvex.vst3/Contents/x86_64-linux/Korvex.so

echo "== VST3 factory presets"
in_root ls "/usr/share/vst3/presets/Ombrel System/Korvex"

echo "== Standalone, desktop entry, renderer"
in_root ls -l /usr/bin/korvex /usr/bin/korvex-render /usr/share/applications/korvex.desktop \
  /usr/share/icons/hicolor/scalable/apps/korvex.svg
in_root korvex-render --list-presets | head -4
cp demo/korvex-demo.flac "$ROOT/tmp/"
in_root korvex-render /tmp/korvex-demo.flac /tmp/korvex-glue.wav --force --no-progress --preset "Gentle Glue"
echo "== the package works on a fresh bookworm"
