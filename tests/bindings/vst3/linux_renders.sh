#!/usr/bin/env bash
# The Linux build's renders that the Windows build's tests compare with: the
# demo signal in stereo and with identical channels (both the left one),
# through each model with the analogue stage off and on, processed in 64
# bits and kept as exact doubles (vst3_render_matches_linux); and the editor
# with every parameter at its default and no audio yet (vst3_editor_test).
# Usage: linux_renders.sh LINUX_BUILD OUT_DIR
set -euo pipefail
build="$1"
out="$2"
mkdir -p "$out"
"$build/tools/testsignal/testsignal" "$out/demo-stereo.wav" 6 48000
"$build/tools/testsignal/testsignal" "$out/demo-same.wav" 6 48000 same
bundle="$build/bindings/vst3/KalvexTrimodyne.vst3"
for model in 0 1 2; do
  for analog in 0 1; do
    for input in stereo same; do
      # The demo's moderate compression (OPTO has no ratio of its own).
      "$build/tools/vst3host/vst3host" render "$bundle" --in "$out/demo-$input.wav" --out "$out/scratch.wav" \
        --double --out-f64 "$out/model$model-analog$analog-$input.f64" \
        --param "Model Type=$model" --param "Analog Emulation=$analog" \
        --param "Threshold=-24" --param "Ratio=4" >/dev/null
    done
  done
done
rm -f "$out/scratch.wav"
"$build/tools/editorshot/editorshot" "$out/editor.png" --seconds 0 --threshold 0 --ratio 1 >/dev/null
