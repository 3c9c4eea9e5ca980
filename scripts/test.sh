#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build, then the Windows
# builds (mingw-w64 cross compilers): x64 with its tests under wine64, and
# 32-bit x86, which nothing here can run, built and its export tables
# checked.
#   KT_BUILD_DIR    Linux build folder (default: build/test)
#   KT_CMAKE_ARGS   extra configure arguments, e.g. -DKT_WERROR=ON (the
#                   Windows builds take -DKT_WERROR=ON from here too)
#   KT_CTEST_ARGS   extra ctest arguments for the Linux tests, e.g. -L threads
#   KT_WINDOWS=0    leaves the Windows stage out (quick local runs only)
#   KT_JOBS         parallel build and test jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh test

build="${KT_BUILD_DIR:-build/test}"
jobs="${KT_JOBS:-$(nproc)}"
# shellcheck disable=SC2086
cmake -S . -B "$build" -G Ninja ${KT_CMAKE_ARGS:-}
cmake --build "$build" --parallel "$jobs"
# shellcheck disable=SC2086
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" ${KT_CTEST_ARGS:-}

[[ "${KT_WINDOWS:-1}" == 0 ]] && exit 0

# --- Windows ----------------------------------------------------------------
win64=build/win-x64
win86=build/win-x86
werror=()
if [[ " ${KT_CMAKE_ARGS:-} " == *" -DKT_WERROR=ON "* ]]; then werror=(-DKT_WERROR=ON); fi

# The Linux build's renders that the x64 module's renders are compared with.
refs="$PWD/$win64/linux-renders"
rm -rf "$refs"
bash tests/bindings/vst3/linux_renders.sh "$build" "$refs"

bash scripts/windows-configure.sh x86_64 "$win64" "${werror[@]}" -DKT_LINUX_RENDERS="$refs"
bash scripts/windows-configure.sh i686 "$win86" "${werror[@]}"
cmake --build "$win64" --parallel "$jobs"
# Of the 32-bit build, the deliverables: no test of it can run here.
cmake --build "$win86" --parallel "$jobs" --target kt_vst3_bundle KalvexTrimodyneRTAS

# The 32-bit modules: exactly the undecorated entry names, and the Pro Tools
# module's DllMain the __stdcall one the C runtime calls.
check=tests/bindings/vst3/exports_check.sh
bash "$check" --pe i686-w64-mingw32-objdump \
  "$win86/bindings/vst3/KalvexTrimodyne.vst3/Contents/x86-win/KalvexTrimodyne.vst3" \
  GetPluginFactory InitDll ExitDll
bash "$check" --pe i686-w64-mingw32-objdump --stdcall-dllmain "$win86/bindings/rtas/KalvexTrimodyne.dpm" \
  NewPlugIn WinPlugInOpen WinPlugInClose _PI_GetRoutineDescriptor

# The x64 tests under wine64, on a virtual display of their own for the
# editor's window. A crash must fail the test, not start the debugger. The
# wine services start before ctest so that none of them holds a test's
# output pipe open (ctest would wait for it forever), and everything stops
# at the end, also on failure.
export WINEPREFIX="$PWD/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
xvfb_pid=""
stop() {
  "$wineserver" -k 2>/dev/null || true
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap stop EXIT
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null & echo "pid $!")
read -r _ xvfb_pid <&3
read -r display <&3 || true
[[ -n "${display:-}" ]] && export DISPLAY=":$display"
"$wine" wineboot --init >/dev/null 2>&1 || true
"$wineserver" -w
"$wineserver" -p
"$wine" wineboot >/dev/null 2>&1 </dev/null || true
# Now and then wine fails to start a program at all (no output, a failure
# within 0.1 s; seen once in many runs and not reproduced): a test that fails
# runs once more, so only a failure that repeats fails the stage. The
# platform-neutral tests run without a second chance on Linux and under the
# sanitizers.
ctest --test-dir "$win64" --output-on-failure --parallel "$jobs" --timeout 300 --repeat until-pass:2
