#!/usr/bin/env bash
# Saves PNGs of the three windows (main, O-PANEL, PLC CONFIGURATION) talking to
# the controller simulator, drawn under a virtual X server; and of the main window
# after a verify with differences, after an upload, and with the monitor running
# on the sample program "demo" (a program folder of its own, under a temporary home), and TREND
# plotting that monitor's 20 lines at three sizes and after the simulator fell
# silent and answered again.
# Usage: scripts/screenshots.sh OUTPUT_FOLDER [BUILD_FOLDER]
# Without a build folder the project is built in a temporary one.
set -euo pipefail

out=${1:?usage: scripts/screenshots.sh OUTPUT_FOLDER [BUILD_FOLDER]}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
sim_pid=""
cleanup() {
    if [[ -n $sim_pid ]]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

build=${2:-$work/build}
if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$source_dir" -B "$build" >/dev/null
fi
cmake --build "$build" --target tamsel-sim tamsel_screenshots -j 2 >/dev/null

sim=$(find "$build" -type f -name tamsel-sim -perm -u+x | head -n 1)
shooter=$(find "$build" -type f -name tamsel_screenshots -perm -u+x | head -n 1)

mkdir -p "$work/home"
cp -r "$source_dir/scripts/sample" "$work/home/nordak"

# Start the simulator and wait for its READY line: "READY <link> <device>". Two
# program bytes differ from the file, so the verify lists have rows.
"$sim" --link "$work/plc" --run --load "0x2400:$work/home/nordak/demo.plx" \
    --set 0x2403=0x77 --set 0x2410=0x11 >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 50); do
    grep -q '^READY' "$work/sim.out" && break
    kill -0 "$sim_pid" 2>/dev/null || { cat "$work/sim.err" >&2; exit 1; }
    sleep 0.1
done
grep -q '^READY' "$work/sim.out" || { echo "simulator did not get ready" >&2; exit 1; }
link=$(awk '/^READY/ { print $2; exit }' "$work/sim.out")

mkdir -p "$out"
HOME="$work/home" xvfb-run -a -s "-screen 0 1280x1024x24" "$shooter" "$link" "$out" "$sim_pid"
