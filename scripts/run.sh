#!/usr/bin/env bash
# The main job: installs what is needed, builds Korvex, installs the VST3 and LV2 bundles and
# the factory presets into the user's plug-in folders, then renders the demo clip through the
# compressor with korvex-render and prints what the meters saw.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh

BUILD_DIR="${KORVEX_BUILD_DIR:-build}"
ART="$BUILD_DIR/Korvex_artefacts/${KORVEX_BUILD_TYPE:-Release}"

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Korvex.vst3" "$HOME/.lv2/Korvex.lv2"
cp -r "$ART/VST3/Korvex.vst3" "$HOME/.vst3/"
cp -r "$ART/LV2/Korvex.lv2" "$HOME/.lv2/"

# Factory presets for VST3 hosts' preset browsers (the LV2 ones travel inside the bundle).
PRESETS="$HOME/.vst3/presets/Ombrel System/Korvex"
mkdir -p "$PRESETS"
rm -f "$PRESETS"/*.vstpreset
cp "$BUILD_DIR"/presets/vst3/*.vstpreset "$PRESETS/"

echo
echo "Installed:"
echo "  VST3        $HOME/.vst3/Korvex.vst3"
echo "  LV2         $HOME/.lv2/Korvex.lv2 (with $(ls "$HOME/.lv2/Korvex.lv2/presets" | wc -l) factory presets)"
echo "  Presets     $PRESETS ($(ls "$PRESETS" | wc -l) .vstpreset files)"
echo "  Standalone  $ART/Standalone/Korvex"

# The demo clip is committed; should it be missing, its generator makes the same samples again.
DEMO="demo/korvex-demo.flac"
if [ ! -f "$DEMO" ]; then
  mkdir -p demo
  "$BUILD_DIR/tools/demo/korvex-demo" "$DEMO"
fi

mkdir -p out
echo
"$BUILD_DIR/tools/render/korvex-render" "$DEMO" out/korvex-demo-rendered.wav --force \
  --set input=18 --set ratio="All Buttons In"
echo
echo "Listen: out/korvex-demo-rendered.wav (the original is $DEMO)."
echo "More:   $BUILD_DIR/tools/render/korvex-render --help"
