#!/usr/bin/env bash
# The Linux build's renders that the Windows build's tests compare with: the
# demo signal in stereo and with identical channels (both the left one),
# through each model with the analogue stage off and on, by the VST3 bundle
# in the offline host, processed in 64 bits and kept as exact doubles
# (vst3_render_matches_linux), and by the Pro Tools module in the host
# simulator, as 32-bit float WAV files, with the simulator's report of the
# module (rtas_render_matches_linux); and the editor with every parameter at
# its default and no audio yet (vst3_editor_test).
# Usage: linux_renders.sh LINUX_BUILD OUT_DIR
set -euo pipefail
build="$1"
out="$2"
mkdir -p "$out"
"$build/tools/testsignal/testsignal" "$out/demo-stereo.wav" 6 48000
"$build/tools/testsignal/testsignal" "$out/demo-same.wav" 6 48000 same
bundle="$build/bindings/vst3/KalvexTrimodyne.vst3"
dpm="$build/bindings/rtas/KalvexTrimodyne.dpm"
ptsim="$build/tools/ptsim/ptsim"
for model in 0 1 2; do
  for analog in 0 1; do
    for input in stereo same; do
      # The demo's moderate compression (OPTO has no ratio of its own). In
      # the simulator's numbering the master bypass is control 1: "Model
      # Type" 3, "Threshold" 4, "Ratio" 5, "Analog Emulation" 10.
      "$build/tools/vst3host/vst3host" render "$bundle" --in "$out/demo-$input.wav" --out "$out/scratch.wav" \
        --double --out-f64 "$out/model$model-analog$analog-$input.f64" \
        --param "Model Type=$model" --param "Analog Emulation=$analog" \
        --param "Threshold=-24" --param "Ratio=4" >/dev/null
      "$ptsim" --type 5 "$dpm" --set 3="$model" --set 10="$analog" --set 4=-24 --set 5=4 \
        --render "$out/demo-$input.wav" "$out/ptsim-model$model-analog$analog-$input.wav" >/dev/null
    done
  done
done
"$ptsim" --type 5 "$dpm" --list --controls >"$out/ptsim-report.txt"
rm -f "$out/scratch.wav"
"$build/tools/editorshot/editorshot" "$out/editor.png" --seconds 0 --threshold 0 --ratio 1 >/dev/null
