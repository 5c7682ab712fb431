#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then
# the same tests built with AddressSanitizer and UBSan, then bounded fuzz runs,
# then the Debian package and its checks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

scripts/build.sh build
(cd build && ctest --output-on-failure -j2)

scripts/build.sh build-asan -DTAMSEL_SANITIZE=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j2)

if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi

# The Debian package, from a clean build folder, and its checks.
scripts/package.sh build-deb && scripts/check-package.sh build-deb/tamsel_*.deb
