#!/usr/bin/env bash
# Installs what is missing, builds, starts the controller simulator with a
# sample program, and then the program itself on it, with no port to type.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build

folder="$HOME/nordak"
# The program makes an empty folder on its first start, so copy file by file, and
# never over a file that is already there.
mkdir -p "$folder"
for f in scripts/sample/*; do
    if [ ! -e "$folder/${f##*/}" ]; then
        cp -p "$f" "$folder/"
        echo "Sample file ${f##*/} copied to $folder"
    fi
done

link="${XDG_RUNTIME_DIR:-/tmp}/tamsel-sim"
build/sim/tamsel-sim --link "$link" --run --load "0x2400:$folder/demo.plx" > /dev/null &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: run this from a desktop session, or under xvfb-run to try it headless." >&2
    exit 1
fi
cat <<MSG

The simulated controller is ready on $link, and the program opens it itself.
Try F4/F2 to page the listing of the program 'demo' (F5 sets the name: type
demo), MONITOR, the LCD1..LCD4 options, O-PANEL and CONFIG.

MSG
build/app/tamsel --port "$link"
