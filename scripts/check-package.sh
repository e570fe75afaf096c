#!/usr/bin/env bash
# Proves the Debian package on a fresh system: makes a minimal Debian bookworm root with
# debootstrap (kept for the next run), installs the package there with apt-get so that its
# dependencies are resolved from Debian's archive, then loads the plug-ins from the system-wide
# folders: lv2ls/lv2info (Debian's lilv-utils) list the LV2 plug-in and its presets,
# korvex-lv2-probe instantiates it and restores every preset, korvex-vst3-probe opens the VST3
# binary's factory and creates the plug-in, korvex-render renders with a preset. Needs root (chroot).
# Usage: scripts/check-package.sh [ROOT_DIR]     (default: build/debian-root)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${KORVEX_BUILD_DIR:-build}"
ROOT="$(realpath -m "${1:-$BUILD_DIR/debian-root}")"
MIRROR="${KORVEX_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
DEB="$(ls -t "$BUILD_DIR"/package/korvex_*.deb 2>/dev/null | head -1 || true)"
PROBES=("$BUILD_DIR/tools/probe/korvex-vst3-probe" "$BUILD_DIR/tools/probe/korvex-lv2-probe")
LV2_URI="https://ombrel-system.example/plugins/korvex"

[ -n "$DEB" ] || { echo "no package in $BUILD_DIR/package: run scripts/package.sh first" >&2; exit 1; }
cmake --build "$BUILD_DIR" --target korvex-vst3-probe korvex-lv2-probe

if [ ! -x "$ROOT/usr/bin/apt-get" ]; then
  echo "== debootstrap bookworm (minbase) into $ROOT"
  debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR"
fi

mount -t proc proc "$ROOT/proc"
XVFB_PID=""
cleanup() {
  umount "$ROOT/proc"
  mountpoint -q "$ROOT/tmp/.X11-unix" && umount "$ROOT/tmp/.X11-unix"
  [ -z "$XVFB_PID" ] || kill "$XVFB_PID"
}
trap cleanup EXIT
in_root() { chroot "$ROOT" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

cp "$DEB" "$ROOT/tmp/"
cp "${PROBES[@]}" "$ROOT/tmp/"
echo "== apt-get install ./$(basename "$DEB") (dependencies from $MIRROR)"
in_root apt-get update -qq
in_root apt-get purge -y -qq korvex >/dev/null 2>&1 || true
in_root apt-get install -y "/tmp/$(basename "$DEB")"
in_root apt-get install -y --no-install-recommends lilv-utils
in_root dpkg -s korvex | grep -E '^(Package|Version|Architecture|Depends):'

echo "== LV2 from /usr/lib/lv2"
in_root lv2ls | grep -Fx "$LV2_URI"
# The plug-in's header lines and its preset list (sed reads to the end: no broken pipe).
in_root lv2info "$LV2_URI" | sed -n '/^\tName:/p;/^\tBundle:/p;/^\tBinary:/p;/^\tPresets:/,/^$/p'

in_root sh -c "/tmp/korvex-lv2-probe /usr/lib/lv2/Korvex.lv2/libKorvex.so $LV2_URI /usr/lib/lv2/Korvex.lv2/presets/*.ttl"

echo "== VST3 from /usr/lib/vst3"
in_root /tmp/korvex-vst3-probe /usr/lib/vst3/Korvex.vst3/Contents/x86_64-linux/Korvex.so

echo "== VST3 factory presets"
in_root ls "/usr/share/vst3/presets/Ombrel System/Korvex"

echo "== Standalone, desktop entry, renderer"
in_root ls -l /usr/bin/korvex /usr/bin/korvex-render /usr/share/applications/korvex.desktop \
  /usr/share/icons/hicolor/scalable/apps/korvex.svg
in_root korvex-render --list-presets | sed -n 1,4p
cp demo/korvex-demo.flac "$ROOT/tmp/"
in_root korvex-render /tmp/korvex-demo.flac /tmp/korvex-glue.wav --force --no-progress --preset "Gentle Glue"
# The Standalone app on a virtual display (the host's Xvfb, its socket shared with the root):
# it must open its window and keep running with nothing but the package's dependencies.
if command -v Xvfb >/dev/null; then
  echo "== Standalone app on a virtual display"
  DISPLAY_NUMBER=97
  while [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] || [ -e "/tmp/.X$DISPLAY_NUMBER-lock" ]; do DISPLAY_NUMBER=$((DISPLAY_NUMBER + 1)); done
  Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  sleep 1
  mkdir -p "$ROOT/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$ROOT/tmp/.X11-unix"
  chroot "$ROOT" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root DISPLAY=":$DISPLAY_NUMBER" \
    timeout 8 korvex >/dev/null 2>&1 &
  APP_PID=$!
  sleep 5
  if command -v xwininfo >/dev/null; then
    DISPLAY=":$DISPLAY_NUMBER" xwininfo -root -tree | grep '"Korvex"' \
      || { echo "no Korvex window on the display" >&2; exit 1; }
  fi
  status=0
  wait "$APP_PID" || status=$?
  [ "$status" -eq 124 ] || { echo "korvex stopped before 8 s were up (status $status)" >&2; exit 1; }
  echo "korvex ran for 8 s with its window open"
fi
echo "== the package works on a fresh bookworm"
