#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing. Usage: scripts/deps.sh [build|test]
set -euo pipefail

what="${1:-test}"
pkgs=(build-essential cmake ninja-build pkg-config
      googletest libgtest-dev libbenchmark-dev
      libpng-dev zlib1g-dev libfreetype-dev libfontconfig-dev fonts-liberation2
      libx11-dev libxext-dev)
if [[ "$what" == test ]]; then
  # Window tests run under a virtual display; the real-host tests use
  # Debian's Ardour, with a packaged VST3 compressor beside ours as a control;
  # clang checks the VST3 layouts for the Windows and 32-bit targets.
  pkgs+=(xvfb xdotool ardour zam-plugins clang)
fi

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
((${#missing[@]} == 0)) && exit 0

echo "installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
