#!/usr/bin/env bash
# Builds the Windows deliverables with Debian's mingw-w64 cross compilers
# (installing what is missing) and writes them to dist/windows/:
#   KalvexTrimodyne.vst3/     the VST3 bundle for Windows x64 and 32-bit x86
#                             (Contents/x86_64-win/ and Contents/x86-win/)
#   KalvexTrimodyne.dpm       the Pro Tools plug-in for 32-bit Windows
#   KT_DIST_DIR   where they go (default: dist/windows)
#   KT_JOBS       parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${KT_JOBS:-$(nproc)}"
bash scripts/windows-configure.sh x86_64 build/win-x64
bash scripts/windows-configure.sh i686 build/win-x86
cmake --build build/win-x64 --parallel "$jobs" --target kt_vst3_bundle
cmake --build build/win-x86 --parallel "$jobs" --target kt_vst3_bundle KalvexTrimodyneRTAS

dist="${KT_DIST_DIR:-dist/windows}"
bundle="$dist/KalvexTrimodyne.vst3"
rm -rf "$bundle" "$dist/KalvexTrimodyne.dpm"
mkdir -p "$bundle/Contents"
cp -r build/win-x64/bindings/vst3/KalvexTrimodyne.vst3/Contents/x86_64-win "$bundle/Contents/"
cp -r build/win-x86/bindings/vst3/KalvexTrimodyne.vst3/Contents/x86-win "$bundle/Contents/"
cp build/win-x86/bindings/rtas/KalvexTrimodyne.dpm "$dist/"
dist=$(cd "$dist" && pwd)

printf '%-24s %s\n' \
  "VST3, Windows x64:" "$dist/KalvexTrimodyne.vst3/Contents/x86_64-win/KalvexTrimodyne.vst3" \
  "VST3, Windows x86:" "$dist/KalvexTrimodyne.vst3/Contents/x86-win/KalvexTrimodyne.vst3" \
  "Pro Tools, Windows x86:" "$dist/KalvexTrimodyne.dpm"
