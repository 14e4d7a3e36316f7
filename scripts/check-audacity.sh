#!/usr/bin/env bash
# Checks by hand that Audacity lists the LV2 module and applies it: starts Debian's
# Audacity (3.2) under a virtual display, with a home folder of its own whose ~/.lv2
# holds the bundle, and drives it through its scripting pipe (mod-script-pipe):
# imports a short tone, applies Velunor and exports the result. Passes when the
# plug-in manager has Velunor enabled and valid and the export carries a reverb
# tail after the tone. Not part of ./test.sh: it needs `audacity` and `xvfb`, which
# scripts/install-deps.sh does not install.
#
#   scripts/check-audacity.sh [path/to/Velunor.lv2]
set -euo pipefail
cd "$(dirname "$0")/.."

bundle=$(realpath "${1:-build/test/plugin/Velunor_artefacts/Release/LV2/Velunor.lv2}")
command -v audacity >/dev/null || { echo "audacity is not installed (apt-get install audacity)" >&2; exit 2; }
[[ -f "$bundle/manifest.ttl" ]] || { echo "no LV2 bundle at $bundle" >&2; exit 2; }

work=$(mktemp -d)
audacity_pid=
cleanup() {
    # Audacity, its virtual display and xvfb-run share the process group started below.
    [[ -n "$audacity_pid" ]] && kill -- "-$audacity_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

home="$work/home"
config="$home/.config/audacity"
mkdir -p "$home/.lv2" "$config" "$work/projects"
cp -r "$bundle" "$home/.lv2/"

# The scripting module, enabled (Audacity asks about a new module otherwise); no
# welcome dialog; projects kept in the work folder, so that no earlier run's leftovers
# start a crash recovery, and none of this run's are left behind.
module=/usr/lib/audacity/modules/mod-script-pipe.so
cat >"$config/audacity.cfg" <<EOF
[GUI]
ShowSplashScreen=0
[Directories]
TempDir=$work/projects
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
EOF

# The pipes are named after the user; a stale pair from an earlier run would block.
rm -f "/tmp/audacity_script_pipe.to.$(id -u)" "/tmp/audacity_script_pipe.from.$(id -u)"
HOME="$home" setsid xvfb-run -a audacity >"$work/audacity.log" 2>&1 &
audacity_pid=$!

timeout 300 python3 - "$work" <<'EOF'
import json, math, os, struct, sys, time, wave

work = sys.argv[1]
uid = os.getuid()
to_name, from_name = f"/tmp/audacity_script_pipe.to.{uid}", f"/tmp/audacity_script_pipe.from.{uid}"
for _ in range(240):
    if os.path.exists(to_name) and os.path.exists(from_name):
        break
    time.sleep(0.5)
else:
    sys.exit("FAILED: Audacity opened no scripting pipe")
to_pipe, from_pipe = open(to_name, "w"), open(from_name, "r")

def send(command):
    to_pipe.write(command + "\n")
    to_pipe.flush()
    lines = []
    while True:
        line = from_pipe.readline()
        if line == "\n" and lines:
            break
        lines.append(line)
    reply = "".join(lines)
    if "BatchCommand finished: OK" not in reply:
        sys.exit(f"FAILED: {command}\n{reply}")
    return reply

rate, tone_frames, total_frames = 48000, 12000, 96000
source, result = os.path.join(work, "tone.wav"), os.path.join(work, "velunor.wav")
with wave.open(source, "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
    w.writeframes(b"".join(struct.pack("<hh", v, v) for v in
                           (int(12000 * math.sin(2 * math.pi * 440 * n / rate)) if n < tone_frames else 0
                            for n in range(total_frames))))

commands = send("GetInfo: Type=Commands Format=JSON")
listed = [c for c in json.loads(commands[:commands.rindex("]") + 1]) if c.get("id") == "Velunor"]
if not listed:
    sys.exit("FAILED: Audacity offers no Velunor effect")
print("Audacity offers the effect:", json.dumps(listed[0]))

send(f"Import2: Filename={source}")
send("SelectAll:")
send("Velunor:")
send(f"Export2: Filename={result} NumChannels=2")
send("Exit:")

with wave.open(result) as w:
    frames = w.readframes(w.getnframes())
    width = w.getsampwidth()
    samples = struct.unpack(f"<{len(frames) // width}{'h' if width == 2 else 'f'}", frames)
scale = 32768.0 if width == 2 else 1.0
tail = max(abs(s) / scale for s in samples[2 * (tone_frames + 3000):])
print(f"after the tone ends the export peaks at {20 * math.log10(tail) if tail > 0 else float('-inf'):.1f} dBFS")
if not tail > 0.001:
    sys.exit("FAILED: no reverb tail after the tone")
EOF

wait "$audacity_pid" || true
audacity_pid=
registry="$config/pluginregistry.cfg"
entry=$(grep -A12 '^Path=urn:ostrelle:velunor$' "$registry" || true)
if ! grep -qx 'Enabled=1' <<<"$entry" || ! grep -qx 'Valid=1' <<<"$entry"; then
    echo "FAILED: Audacity's plug-in manager does not have Velunor enabled and valid:"
    echo "$entry"
    exit 1
fi
echo "Audacity's plug-in manager lists Velunor (LV2) enabled and valid, and applies it."
