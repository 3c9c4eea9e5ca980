#!/usr/bin/env bash
# The product bundle in a headless Ardour session (ardour7-lua, dummy
# backend, a sine on the input): inserted on a stereo track, audio run
# through it (its "Output Gain" must move the track's level by exactly what
# it is set to), settings changed, the session saved, closed and reopened;
# the settings must come back both as Ardour shows them and in the
# plug-in's own state, which the reopened session saves again. Debian's
# ZamComp runs the same insert-save-reopen first as a control, so that a
# host that does not work here is told apart from a fault of ours.
# Usage: ardour_session.sh /absolute/path/KalvexTrimodyne.vst3
# Exit 77 (skipped) when Ardour is not installed.
set -u
bundle="$1"
control=/usr/lib/vst3/ZamComp.vst3
source "$(dirname "$0")/../../tools/vst3host/ardour_lib.sh"
ardour_setup kt-ardour-product

# The control: ZamComp inserted, saved and found again.
if [[ -d "$control" ]]; then
  ardour_install "$control" || true
  { session_head; cat <<LUA
assert(create_session("$work/control", "c", 48000))
local tr = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local p = ARDOUR.LuaAPI.new_plugin(Session, "ZamComp", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "ZamComp not found")
print("MARK control inserted " .. tr:add_processor_by_index(p, 0, nil, true)); io.flush()
Session:save_state("", false, false, false, false, false)
print("MARK control saved"); io.flush()
close_session()
LUA
  } >"$work/control.lua"
  if ! ardour_run "$work/control.lua" "MARK control saved"; then
    echo "FAIL: the control plug-in did not run either: Ardour itself does not work here"
    exit 1
  fi
else
  echo "note: $control not installed (Debian package zam-plugins); running without a control"
fi

ardour_install "$bundle" || { echo "FAIL: scanner"; exit 1; }

# Ardour's parameters: 0 "Bypass", then the plug-in's in index order (the
# "Preset" parameter is Ardour's program change, not a control). Values are
# plain: dB, ms, the model number.
params='0 1 2 3 5 6 7 8'
values='1 6 1 -30 0.5 600 -30 0'
{ session_head; cat <<LUA
assert(create_session("$work/session", "s", 48000))
local tr = Session:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true):front()
local p = ARDOUR.LuaAPI.new_plugin(Session, "KalvexTrimodyne", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "plug-in not found")
print("MARK inserted " .. tr:add_processor_by_index(p, 0, nil, true)); io.flush()
tr:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local meter = tr:peak_meter()
ARDOUR.LuaAPI.usleep(3000000)
local before = meter:meter_level(0, ARDOUR.MeterType.MeterPeak)
ARDOUR.LuaAPI.set_processor_param(p, 7, -30)
-- The meter falls back slowly: give it time to settle at the new level.
ARDOUR.LuaAPI.usleep(3000000)
local after = meter:meter_level(0, ARDOUR.MeterType.MeterPeak)
print(string.format("MARK level %.3f %.3f", before, after)); io.flush()
-- The model first: it puts the ranges of "Attack" and "Release" in force
-- when the processing call carries it.
ARDOUR.LuaAPI.set_processor_param(p, 2, 1)
ARDOUR.LuaAPI.usleep(500000)
ARDOUR.LuaAPI.set_processor_param(p, 1, 6)
ARDOUR.LuaAPI.set_processor_param(p, 3, -30)
ARDOUR.LuaAPI.set_processor_param(p, 5, 0.5)
ARDOUR.LuaAPI.set_processor_param(p, 6, 600)
ARDOUR.LuaAPI.set_processor_param(p, 8, 0)
ARDOUR.LuaAPI.set_processor_param(p, 0, 1)
ARDOUR.LuaAPI.usleep(500000)
local s = "MARK before"
for _, i in ipairs({$(echo $params | tr ' ' ',')}) do s = s .. string.format(" %.4f", ARDOUR.LuaAPI.get_processor_param(p, i, true)) end
print(s); io.flush()
Session:save_state("", false, false, false, false, false)
print("MARK saved"); io.flush()
close_session()
LUA
} >"$work/create.lua"
cat >"$work/reopen.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
assert(load_session("$work/session", "s"))
local p = Session:route_by_name("T"):nth_plugin(0)
ARDOUR.LuaAPI.usleep(500000)
local s = "MARK reopened"
for _, i in ipairs({$(echo $params | tr ' ' ',')}) do s = s .. string.format(" %.4f", ARDOUR.LuaAPI.get_processor_param(p, i, true)) end
print(s); io.flush()
Session:save_state("again", false, false, false, false, false)
print("MARK saved again"); io.flush()
close_session()
LUA

# True when the numbers after a marker are the expected ones, to 1e-3
# (Ardour hands values on in single precision).
close_to() {
  awk -v want="$2" -v tag="$1" '
    index($0, tag) == 1 { n = split(want, w, " "); got = 0
      for (i = 1; i <= n; ++i) { d = $(i + NF - n) - w[i]; if (d < -1e-3 || d > 1e-3) exit 1; ++got }
      found = got == n }
    END { exit !found }' "$3"
}

ardour_run "$work/create.lua" "MARK saved" || { echo "FAIL: session with the plug-in"; exit 1; }
# The sine through "Output Gain" -30 dB: the level falls by 30 dB.
if ! awk '/MARK level/ { d = $3 - $4; exit !($3 > -60 && d > 29.5 && d < 30.5) }' "$work/marks"; then
  echo "FAIL: the audio did not go through the plug-in as set"
  exit 1
fi
if ! close_to "MARK before" "$values" "$work/marks"; then
  echo "FAIL: the settings did not take: want $values"
  exit 1
fi
ardour_run "$work/reopen.lua" "MARK saved again" || { echo "FAIL: reopening the session"; exit 1; }
if ! close_to "MARK reopened" "$values" "$work/marks"; then
  echo "FAIL: Ardour does not show the settings as saved: want $values"
  exit 1
fi

# The plug-in's own state in the session saved after reopening: Ardour's
# chunk ('VST3', version, class, list offset) lists the edit controller's
# state as 'Cont' (offset, size): the parameter block and the bypass word.
state="$work/state.bin"
sed -n 's:.*<chunk>\(.*\)</chunk>.*:\1:p' "$work/session/again.ardour" | head -n 1 | base64 -d >"$state"
list=$(od -A n -t d8 -j 40 -N 8 "$state" | tr -d ' ')
count=$(od -A n -t d4 -j $((list + 4)) -N 4 "$state" | tr -d ' ')
offset='' size=''
for ((i = 0; i < count; ++i)); do
  entry=$((list + 8 + 20 * i))
  if [[ $(dd if="$state" bs=1 skip="$entry" count=4 2>/dev/null) == Cont ]]; then
    offset=$(od -A n -t d8 -j $((entry + 4)) -N 8 "$state" | tr -d ' ')
    size=$(od -A n -t d8 -j $((entry + 12)) -N 8 "$state" | tr -d ' ')
  fi
done
if [[ -z "$offset" || "$size" != 92 ]]; then
  echo "FAIL: no 92-byte controller state in the saved session (offset '$offset', size '$size')"
  exit 1
fi
echo "MARK state $(od -A n -t f8 -v -j "$offset" -N 88 "$state" | tr -s ' \n' ' ') $(od -A n -t d4 -j $((offset + 88)) -N 4 "$state" | tr -d ' ')" | tee "$work/marks"
# Input Gain, Model Type, Threshold, Ratio, Attack, Release, Output Gain,
# Oversampling, Analog Emulation, Sidechain Filter, External Sidechain, bypass.
if ! close_to "MARK state" "6 1 -30 1 0.5 600 -30 0 1 20 0 1" "$work/marks"; then
  echo "FAIL: the plug-in lost its settings on the way through the session"
  exit 1
fi
echo "PASS: Ardour ran the plug-in, saved it and restored every setting"
