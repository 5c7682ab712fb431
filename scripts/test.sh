#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every test:
# the normal build, then the same tests built with AddressSanitizer (leaks
# included) and UBSan, then bounded fuzz runs, then the Debian package and its
# checks. Warnings are errors in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

# Every C++ file as .clang-format wants it (clang-format -i fixes one).
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

scripts/build.sh build -DTAMSEL_WERROR=ON
(cd build && ctest --output-on-failure -j2)

scripts/build.sh build-asan -DTAMSEL_SANITIZE=ON -DTAMSEL_WERROR=ON
# Leaks fail a test; the suppressions are for memory Qt itself keeps (see the file).
(cd build-asan && LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp:print_suppressions=0" \
    ctest --output-on-failure -j2)

if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh; fi

# The Debian package, from a clean build folder, and its checks.
scripts/package.sh build-deb && scripts/check-package.sh build-deb/tamsel_*.deb
