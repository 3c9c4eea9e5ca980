# Sourced by the Ardour session tests. Needs $lua, $scanner, $work and a
# HOME of the test's own.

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
