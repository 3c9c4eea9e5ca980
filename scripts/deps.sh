#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing.
#   scripts/deps.sh build|test      the Linux build, and its tests
#   scripts/deps.sh windows PREFIX  the Windows cross build: mingw-w64 for
#       both targets, wine64 to run the x64 tests, zlib from Debian's
#       libz-mingw-w64-dev; libpng, which Debian builds for Linux only, is
#       built from Debian's source package into PREFIX/x86_64 and
#       PREFIX/i686 (once; later runs reuse it).
#   scripts/deps.sh wine32          32-bit wine to run the x86 build's
#       programs (the i386 architecture and wine32), and where the kernel
#       refuses i386 programs, qemu's i386 emulator from the release's
#       backports suite, registered with the kernel through binfmt_misc.
# Sources entries it adds take the machine's own Debian archive, so the
# script follows whatever mirror the machine is set up with.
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
  wine32)
    # Without recommends: they would pull hundreds of i386 packages and
    # upgrade many amd64 ones.
    pkgs=(wine32:i386) ;;
esac

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
release=$(. /etc/os-release && echo "$VERSION_CODENAME")

# install_missing PACKAGE...: installs those not installed.
install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  ((${#missing[@]} > 0)) || return 0
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The URI of the machine's Debian archive: the first entry of binary
# packages for the release's own suite, deb822 (*.sources) or one-line
# (sources.list, *.list). Our own entries (kt-*) do not count.
debian_uri() {
  local uri
  uri=$(for f in /etc/apt/sources.list.d/*.sources; do
          [[ -f "$f" && "$(basename "$f")" != kt-* ]] && cat "$f" && echo
        done | awk -v suite="$release" '
    function stanza_end() {
      if (deb && ours && uri != "") { print uri; found = 1; exit }
      deb = ours = 0; uri = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { stanza_end(); next }
    tolower($1) == "types:" { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
    tolower($1) == "uris:" { uri = $2 }
    tolower($1) == "suites:" { for (i = 2; i <= NF; i++) if ($i == suite) ours = 1 }
    END { if (!found) stanza_end() }')
  if [[ -z "$uri" ]]; then
    uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | awk -v suite="$release" '
      $1 == "deb" {
        line = $0
        sub(/\[[^]]*\]/, "", line)   # options in brackets may hold spaces
        split(line, w)
        if (w[3] == suite) { print w[2]; exit }
      }')
  fi
  [[ -n "$uri" ]] || { echo "deps.sh: no Debian entry for $release in the apt sources" >&2; return 1; }
  echo "$uri"
}

# add_source NAME TYPE SUITE: a sources entry beside the machine's Debian
# ones, for the same archive; the package lists are fetched again only when
# the entry is new or has changed.
add_source() {
  local file="/etc/apt/sources.list.d/kt-$1.sources" entry uri
  uri=$(debian_uri)
  entry="Types: $2
URIs: $uri
Suites: $3
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  [[ -f "$file" && "$(cat "$file")" == "$entry" ]] && return 0
  echo "adding $file ($2 $uri $3)"
  echo "$entry" | $SUDO tee "$file" >/dev/null
  $SUDO apt-get update -qq
}

if [[ "$what" == wine32 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
install_missing "${pkgs[@]}"

# --- i386 programs, natively or through qemu ---------------------------------
if [[ "$what" == wine32 ]]; then
  wine32=/usr/lib/wine/wine      # wine32's loader, itself an i386 program
  "$wine32" --version >/dev/null 2>&1 && exit 0
  # The kernel refuses i386 programs (32-bit emulation switched off at
  # boot). Bookworm's own qemu ignores MAP_FIXED_NOREPLACE, and wine's
  # address-space set-up then takes a minute or more per program; the
  # backports suite's qemu starts one in under two seconds. Installed
  # without asking what is there, so that it also replaces the older one.
  add_source debian-backports deb "$release-backports"
  $SUDO apt-get install -y -qq --no-install-recommends -t "$release-backports" qemu-user
  binfmt=/proc/sys/fs/binfmt_misc
  mountpoint -q "$binfmt" || $SUDO mount -t binfmt_misc binfmt_misc "$binfmt"
  if [[ -e "$binfmt/qemu-i386" ]]; then echo -1 | $SUDO tee "$binfmt/qemu-i386" >/dev/null; fi
  # i386 ELF executables and shared objects; flag F opens the emulator now,
  # so it is found whatever the program's file-system view.
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":qemu-i386:M::$magic:$mask:$(command -v qemu-i386):F" | $SUDO tee "$binfmt/register" >/dev/null
  if ! out=$("$wine32" --version 2>&1); then
    echo "deps.sh: i386 programs do not run here, not even through qemu-i386: $out" >&2
    exit 1
  fi
  exit 0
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
# 404 for sources here, so -t picks the main suite's (patched) one.
if ! grep -rqsE '^(Types: *deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ ||
   ! ls /var/lib/apt/lists/*"${release}"_main_source_Sources* >/dev/null 2>&1; then
  add_source debian-src deb-src "$release"
fi

src="$prefix/src"
rm -rf "$src"
mkdir -p "$src"
(cd "$src" && apt-get source -qq -t "$release" libpng1.6 >/dev/null)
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
