#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build, then the Windows
# builds (mingw-w64 cross compilers): x64 with its tests under wine64, and
# 32-bit x86 with its export tables checked and its tests under the 32-bit
# wine (wine32; where the kernel refuses i386 programs, through qemu-i386).
#   KT_BUILD_DIR    Linux build folder (default: build/test)
#   KT_CMAKE_ARGS   extra configure arguments, e.g. -DKT_WERROR=ON (the
#                   Windows builds take -DKT_WERROR=ON from here too)
#   KT_CTEST_ARGS   extra ctest arguments for the Linux tests, e.g. -L threads
#   KT_WINDOWS=0    leaves the Windows stage out (quick local runs only)
#   KT_WINDOWS_X86=0  leaves the 32-bit tests out, and with them wine32 and
#                   qemu (local runs only; the x86 modules are still built
#                   and their exports checked)
#   KT_JOBS         parallel build and test jobs (default: the number of cores)
#   CI=true         a 32-bit run that cannot start fails the run instead of
#                   being left out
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

# The Linux build's renders that the Windows modules' renders are compared
# with.
refs="$PWD/build/linux-renders"
rm -rf "$refs"
bash tests/bindings/vst3/linux_renders.sh "$build" "$refs"

# The 32-bit run needs wine32 and a way to start i386 programs: deps.sh sets
# both up and ends by starting wine32's loader, a trivial i386 program.
x86_tests=1
if [[ "${KT_WINDOWS_X86:-1}" == 0 ]]; then
  x86_tests=0
elif ! bash scripts/deps.sh wine32; then
  echo "test.sh: the 32-bit tests need wine32 and i386 programs that start (natively, or through" \
       "qemu-i386 registered with binfmt_misc); scripts/deps.sh wine32 could not set them up (above)" >&2
  [[ "${CI:-}" == true ]] && exit 1
  echo "test.sh: going on without the 32-bit tests" >&2
  x86_tests=0
fi

bash scripts/windows-configure.sh x86_64 "$win64" "${werror[@]}" -DKT_LINUX_RENDERS="$refs"
cmake --build "$win64" --parallel "$jobs"
if ((x86_tests)); then
  # Tests on explicitly: a folder configured before wine32 was there keeps
  # them off in its cache.
  bash scripts/windows-configure.sh i686 "$win86" "${werror[@]}" -DKT_BUILD_TESTS=ON -DKT_LINUX_RENDERS="$refs"
  cmake --build "$win86" --parallel "$jobs"
else
  bash scripts/windows-configure.sh i686 "$win86" "${werror[@]}"
  cmake --build "$win86" --parallel "$jobs" --target kt_vst3_bundle KalvexTrimodyneRTAS
fi

# The 32-bit modules: exactly the undecorated entry names, and the Pro Tools
# module's DllMain the __stdcall one the C runtime calls.
check=tests/bindings/vst3/exports_check.sh
bash "$check" --pe i686-w64-mingw32-objdump \
  "$win86/bindings/vst3/KalvexTrimodyne.vst3/Contents/x86-win/KalvexTrimodyne.vst3" \
  GetPluginFactory InitDll ExitDll
bash "$check" --pe i686-w64-mingw32-objdump --stdcall-dllmain "$win86/bindings/rtas/KalvexTrimodyne.dpm" \
  NewPlugIn WinPlugInOpen WinPlugInClose _PI_GetRoutineDescriptor

# The x64 tests under wine64 and then the x86 ones under the 32-bit wine,
# in one 64-bit prefix, on a virtual display of their own for the editor's
# window. A crash must fail the test, not start the debugger. The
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
# Through qemu (where the kernel refuses i386 programs) the 32-bit programs
# run several times slower: the longest test takes a minute or two.
if ((x86_tests)); then
  ctest --test-dir "$win86" --output-on-failure --parallel "$jobs" --timeout 600 --repeat until-pass:2 \
    --no-tests=error
fi
