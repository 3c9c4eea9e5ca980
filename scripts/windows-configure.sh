#!/usr/bin/env bash
# Configures a Windows cross build of the tree, the part scripts/test.sh and
# scripts/build-windows.sh share: installs what is missing (deps.sh
# windows, which also builds libpng for mingw once) and runs CMake with the
# mingw-w64 toolchain of the target.
#   scripts/windows-configure.sh x86_64|i686 BUILD_DIR [CMAKE_ARGS...]
# The x86_64 build runs its tests under wine64, the i686 build under the
# 32-bit wine where it is installed (scripts/deps.sh wine32).
#   KT_WIN_DEPS   where libpng for mingw is built (default: build/win-deps)
set -euo pipefail
cd "$(dirname "$0")/.."

arch="$1"
build="$2"
shift 2
deps="${KT_WIN_DEPS:-build/win-deps}"
bash scripts/deps.sh windows "$deps"
deps=$(cd "$deps" && pwd)
cmake -S . -B "$build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-$arch.cmake" -DCMAKE_FIND_ROOT_PATH="$deps/$arch" "$@" >/dev/null
