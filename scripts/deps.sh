#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing.
#   scripts/deps.sh build|test      the Linux build, and its tests
#   scripts/deps.sh windows PREFIX  the Windows cross build: mingw-w64 for
#       both targets, wine64 to run the x64 tests, zlib from Debian's
#       libz-mingw-w64-dev; libpng, which Debian builds for Linux only, is
#       built from Debian's source package into PREFIX/x86_64 and
#       PREFIX/i686 (once; later runs reuse it).
set -euo pipefail

what="${1:-test}"
pkgs=(build-essential cmake ninja-build pkg-config
      googletest libgtest-dev libbenchmark-dev
      libpng-dev zlib1g-dev libfreetype-dev libfontconfig-dev fonts-liberation2
      libx11-dev libxext-dev)
case "$what" in
  test)
    # Window tests run under a virtual display; the real-host tests use
    # Debian's Ardour, with a packaged VST3 compressor beside ours as a
    # control; clang checks the VST3 layouts for the Windows and 32-bit
    # targets; locales generates the German locale that tests set in their
    # process (below).
    pkgs+=(xvfb xdotool ardour zam-plugins clang locales) ;;
  windows)
    # GoogleTest is compiled from Debian's source copy for each target; the
    # window tests run under Xvfb with xdotool and take screenshots with
    # ImageMagick; "Arial" resolves to Liberation Sans under wine too.
    pkgs=(cmake ninja-build dpkg-dev googletest
          g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
          wine64 wine xvfb xdotool imagemagick fonts-liberation2) ;;
esac

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests set a locale that writes a decimal comma in their own process, as a
# host's may be: German, generated once.
if [[ "$what" == test ]] && ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "generating the de_DE.UTF-8 locale"
  $SUDO sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
[[ "$what" == windows ]] || exit 0

# --- libpng for mingw, from Debian's source package -------------------------
prefix="${2:?usage: deps.sh windows PREFIX}"
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
if [[ -f "$prefix/x86_64/lib/libpng16.a" && -f "$prefix/i686/lib/libpng16.a" ]]; then
  exit 0
fi

# Source packages of the main suite only: the security suite's pool answers
# 404 for sources here, so -t bookworm picks the main suite's (patched) one.
if ! grep -rqsE '^(Types: *deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ ||
   ! ls /var/lib/apt/lists/*bookworm_main_source_Sources* >/dev/null 2>&1; then
  $SUDO tee /etc/apt/sources.list.d/kt-debian-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq
fi

src="$prefix/src"
rm -rf "$src"
mkdir -p "$src"
(cd "$src" && apt-get source -qq -t bookworm libpng1.6 >/dev/null)
pngdir=$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
[[ -n "$pngdir" ]] || { echo "deps.sh: libpng source not found" >&2; exit 1; }

for arch in x86_64 i686; do
  out="$prefix/$arch"
  zlib="/usr/$arch-w64-mingw32"
  cmake -S "$pngdir" -B "$src/build-$arch" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-$arch.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON \
    -DZLIB_LIBRARY="$zlib/lib/libz.a" -DZLIB_INCLUDE_DIR="$zlib/include" >/dev/null
  cmake --build "$src/build-$arch" >/dev/null
  cmake --install "$src/build-$arch" >/dev/null
done
rm -rf "$src"
echo "libpng for mingw in $prefix"
