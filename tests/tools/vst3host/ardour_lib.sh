# Sourced by the Ardour session tests: Ardour's programs, a test folder of
# the session's own, installing a bundle and running a Lua script.

lua=${KT_ARDOUR_LUA:-/usr/bin/ardour7-lua}
scanner=${KT_ARDOUR_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}

# Exits 77 (skipped) when Ardour is not installed. Otherwise makes $work
# (removed on exit) with a HOME and XDG folders in it, so that nothing of
# the user's Ardour is read or touched. $1 names the folder.
ardour_setup() {
  if [[ ! -x "$lua" || ! -x "$scanner" ]]; then
    echo "SKIP: $lua or $scanner not found (Debian package ardour); the session test was not run"
    exit 77
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export HOME="$work/home" XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
  mkdir -p "$HOME/.vst3" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}

# The Lua that starts a session's engine: the dummy backend, its inputs
# playing a sine.
session_head() {
  cat <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")
AudioEngine:set_buffer_size(256)
LUA
}

# Ardour only uses plug-ins from its search path whose binary is older than
# the scanner's cache entry: installs the bundle to ~/.vst3 so, and scans it.
ardour_install() {
  cp -r "$1" "$HOME/.vst3/"
  local installed="$HOME/.vst3/$(basename "$1")"
  find "$installed" -type f -exec touch -d '-1 minute' {} +
  LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -q -f "$installed"
}

# Runs a Lua script; its MARK lines go to $work/marks. This Ardour version
# sometimes aborts while tearing down after a good run, so the verdict
# rests on the marker `want`, with one retry.
ardour_run() {
  local script="$1" want="$2" out
  for attempt in 1 2; do
    out=$("$lua" "$script" 2>&1)
    echo "$out" | grep MARK | tee "$work/marks"
    if echo "$out" | grep -q "$want"; then return 0; fi
    echo "attempt $attempt did not reach '$want'; output tail:"
    echo "$out" | tail -n 15
  done
  return 1
}
