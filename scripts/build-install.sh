#!/usr/bin/env bash
# Builds the VST3 bundle in release mode, installs it to ~/.vst3 and renders
# a demo through the installed bundle with the offline host: a test signal
# (drum-like transients over a sine sweep, 6 s stereo) through each of the
# three models, as WAV files, and a picture of the editor (the editor drawn
# offscreen after a few seconds of signal, with the first model's settings).
#   KT_BUILD_DIR   build folder (default: build/release)
#   KT_DEMO_DIR    where the demo goes (default: demo)
#   KT_JOBS        parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh build

build="${KT_BUILD_DIR:-build/release}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKT_BUILD_BENCH=OFF
cmake --build "$build" --parallel "${KT_JOBS:-$(nproc)}" --target kt_vst3_bundle vst3host testsignal editorshot

dest="$HOME/.vst3"
installed="$dest/KalvexTrimodyne.vst3"
mkdir -p "$dest"
rm -rf "$installed"
cp -r "$build/bindings/vst3/KalvexTrimodyne.vst3" "$dest/"

demo="${KT_DEMO_DIR:-demo}"
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
"$build/tools/testsignal/testsignal" "$demo/input.wav" 6 48000
# The same moderate compression for every model; OPTO has no ratio of its own.
model=0
for name in VCA FET OPTO; do
  "$build/tools/vst3host/vst3host" render "$installed" --in "$demo/input.wav" \
    --out "$demo/KalvexTrimodyne-$name.wav" \
    --param "Model Type=$model" --param "Threshold=-24" --param "Ratio=4" >/dev/null
  model=$((model + 1))
done
"$build/tools/editorshot/editorshot" "$demo/KalvexTrimodyne-editor.png" --model vca --threshold -24 --ratio 4 >/dev/null

printf '%-12s %s\n' "Installed:" "$installed" "Demo input:" "$demo/input.wav"
for name in VCA FET OPTO; do
  printf '%-12s %s\n' "Demo $name:" "$demo/KalvexTrimodyne-$name.wav"
done
printf '%-12s %s\n' "Editor:" "$demo/KalvexTrimodyne-editor.png"
