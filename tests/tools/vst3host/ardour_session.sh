#!/usr/bin/env bash
# Runs the test bundle in a headless Ardour session (ardour7-lua with the
# dummy backend): insert it on a stereo track, run a sine through it, set
# two parameters, save, close, reopen and find the settings as saved. The
# bundle's Peak output parameter proves that audio went through it.
# Usage: ardour_session.sh /absolute/path/KtTestGain.vst3
# Exit 77 (skipped) when Ardour is not installed.
set -u
bundle="$1"
source "$(dirname "$0")/ardour_lib.sh"
ardour_setup kt-ardour-session
ardour_install "$bundle" || { echo "FAIL: scanner"; exit 1; }

{ session_head; cat <<LUA
assert(create_session("$work/session", "s", 48000))
local tr = Session:new_audio_track(1, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local p = ARDOUR.LuaAPI.new_plugin(Session, "KtTestGain", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "plug-in not found")
print("MARK inserted " .. tr:add_processor_by_index(p, 0, nil, true)); io.flush()
ARDOUR.LuaAPI.set_processor_param(p, 0, -12)
ARDOUR.LuaAPI.set_processor_param(p, 2, 1)
tr:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
ARDOUR.LuaAPI.usleep(1500000)
print(string.format("MARK peak %.4f", ARDOUR.LuaAPI.get_processor_param(p, 3, true))); io.flush()
Session:save_state("", false, false, false, false, false)
print("MARK saved"); io.flush()
close_session()
LUA
} >"$work/create.lua"
cat >"$work/reopen.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session("$work/session", "s"))
local p = Session:route_by_name("T"):nth_plugin(0)
print(string.format("MARK reopened gain %.2f mode %.0f", ARDOUR.LuaAPI.get_processor_param(p, 0, true),
                    ARDOUR.LuaAPI.get_processor_param(p, 2, true))); io.flush()
close_session()
LUA

ardour_run "$work/create.lua" "MARK saved" || { echo "FAIL: session with the plug-in"; exit 1; }
# The sine through -12 dB: a peak well above zero, well below the input.
if ! awk '/MARK peak/ { exit !($3 > 0.001 && $3 < 0.5) }' "$work/marks"; then
  echo "FAIL: no audio went through the plug-in"
  exit 1
fi
ardour_run "$work/reopen.lua" "MARK reopened gain -12.00 mode 1" || { echo "FAIL: settings not restored"; exit 1; }
echo "PASS: Ardour ran, saved and restored the bundle"
