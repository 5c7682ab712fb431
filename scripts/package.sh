#!/usr/bin/env bash
# Builds the Debian package in a clean build folder (default: build-deb, relative
# to the source folder) and prints the path of the .deb it made.
# Usage: scripts/package.sh [BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-deb}

scripts/install-deps.sh >&2
# dpkg-shlibdeps computes the dependencies; CPack finds the programs to strip with file.
scripts/install-deps.sh dpkg-dev file >&2

# Start clean, but never wipe a folder that is not a build folder.
if [ -e "$dir" ]; then
    if [ -n "$(ls -A "$dir")" ] && [ ! -f "$dir/CMakeCache.txt" ]; then
        echo "package: $dir is not empty and not a build folder; choose another" >&2
        exit 1
    fi
    rm -rf "$dir"
fi

# Debian's hardening flags, all of them, as a Debian build of the package would use.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS CFLAGS LDFLAGS

# Only what goes into the package is built: the tests are not needed for it.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >&2
cmake --build "$dir" --target tamsel_package_contents -j2 >&2
(cd "$dir" && cpack -G DEB >&2)

deb=$(find "$dir" -maxdepth 1 -name 'tamsel_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "package: CPack made no .deb" >&2; exit 1; }
echo "$deb"
