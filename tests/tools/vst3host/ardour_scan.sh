#!/usr/bin/env bash
# Scans a bundle with Ardour's headless VST3 scanner, with Debian's ZamComp
# beside it as a control, in throw-away HOME and XDG folders, and checks the
# cache entry the scanner writes for the bundle against the expected
# attributes. The scanner's exit code is 0 for many broken bundles, so the
# verdict rests on its [ERROR] lines and on the content of the cache file.
# Usage: ardour_scan.sh /absolute/path/Name.vst3 'name="Name"' 'n_inputs="2"' ...
# Exit 77 (skipped) when the scanner is not installed.
set -u
bundle="$1"
shift
expect=("$@")
scanner=${KT_ARDOUR_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}
control=/usr/lib/vst3/ZamComp.vst3
if [[ ! -x "$scanner" ]]; then
  echo "SKIP: $scanner not found (Debian package ardour); the real-host scan was not run"
  exit 77
fi
case "$bundle" in /*) ;; *) echo "bundle path must be absolute"; exit 2 ;; esac
((${#expect[@]} > 0)) || { echo "no expected attributes given"; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kt-ardour-scan.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
export LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# The cache file the scanner reports having written for a bundle.
cache_of() {
  sed -n 's/.*Saved VST3 plugin cache to \(.*\.v3i\).*/\1/p' "$work/$(basename "$1").log" | tail -n 1
}

scan() {
  local path="$1" log="$work/$(basename "$1").log"
  "$scanner" -f -v "$path" >"$log" 2>&1
  local rc=$?
  echo "--- $scanner -f -v $path (exit $rc)"
  cat "$log"
  if grep -q '\[ERROR\]' "$log"; then
    echo "FAIL: the scanner reported errors for $path"
    return 1
  fi
  return 0
}

failed=0
if [[ -d "$control" ]]; then
  scan "$control" || failed=1
  cache=$(cache_of "$control")
  if [[ -z "$cache" || ! -f "$cache" ]] || ! grep -q 'name="ZamComp"' "$cache"; then
    echo "FAIL: the control plug-in was not cached: the host itself is not working here"
    exit 1
  fi
  echo "control ok: $cache"
else
  echo "note: $control not installed (Debian package zam-plugins); scanning without a control"
fi

scan "$bundle" || failed=1
cache=$(cache_of "$bundle")
if [[ -z "$cache" || ! -f "$cache" ]]; then
  echo "FAIL: no cache file written for $bundle"
  exit 1
fi
echo "--- $cache"
cat "$cache"
for e in "${expect[@]}"; do
  if ! grep -qF "$e" "$cache"; then
    echo "FAIL: cache lacks $e"
    failed=1
  fi
done
((failed == 0)) && echo "PASS: Ardour's scanner accepted the bundle"
exit $failed
