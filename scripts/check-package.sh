#!/usr/bin/env bash
# Checks a Debian package made by scripts/package.sh: lintian finds no error, the
# desktop entry and the AppStream metainfo validate, the package holds what a
# desktop install needs, and its programs, unpacked, answer --help and --version
# without a display. Installs the checking tools when they are missing.
# Usage: scripts/check-package.sh DEB
set -euo pipefail
deb=$(realpath "${1:?usage: scripts/check-package.sh DEB}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
"$source_dir/scripts/install-deps.sh" lintian desktop-file-utils appstream

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "check-package: FAILED: $*" >&2
    failed=$((failed + 1))
}

# The command-line program is packaged once its sources are in the tree.
programs=(tamsel tamsel-sim)
[ -f "$source_dir/cli/CMakeLists.txt" ] && programs+=(tamsel-cli)

echo "== lintian"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
grep -v 'running with root privileges' "$work/lintian.txt" || true
grep -q '^E:' "$work/lintian.txt" && fail "lintian reports errors"

echo "== files"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/files.txt"
expected=(
    '/usr/share/applications/[^/]*\.desktop'
    '/usr/share/metainfo/[^/]*\.metainfo\.xml'
    '/usr/share/icons/hicolor/scalable/apps/tamsel\.svg'
    '/usr/share/icons/hicolor/128x128/apps/tamsel\.png'
    '/usr/share/doc/tamsel/README\.md'
    '/usr/share/doc/tamsel/copyright'
    '/usr/share/tamsel/sample/demo\.plx'
)
for p in "${programs[@]}"; do
    expected+=("/usr/bin/${p//./\\.}" "/usr/share/man/man1/${p//./\\.}\.1\.gz")
done
for pattern in "${expected[@]}"; do
    grep -qx "$pattern" "$work/files.txt" || fail "the package holds no $pattern"
done

dpkg-deb -x "$deb" "$work/root"
echo "== desktop-file-validate"
for f in "$work"/root/usr/share/applications/*.desktop; do
    desktop-file-validate "$f" || fail "desktop-file-validate $(basename "$f")"
    grep -qx 'Categories=Development;Electronics;' "$f" ||
        fail "the desktop entry's categories are not Development;Electronics;"
    icon=$(sed -n 's/^Icon=//p' "$f")
    [ -e "$work/root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "the desktop entry's icon '$icon' is not in the package"
done
echo "== appstreamcli validate --no-net"
for f in "$work"/root/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$f" || fail "appstreamcli validate $(basename "$f")"
done

echo "== programs from the package, without a display"
version=$(dpkg-deb -f "$deb" Version)
version=${version%-*}
for p in "${programs[@]}"; do
    bin="$work/root/usr/bin/$p"
    [ -x "$bin" ] || continue
    for option in help version; do
        if ! env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 \
            "$bin" "--$option" >"$work/$option.txt" 2>&1; then
            cat "$work/$option.txt" >&2
            fail "$p --$option did not exit with 0"
        fi
    done
    grep -q "$p" "$work/help.txt" || fail "$p --help does not name the program"
    cat "$work/version.txt"
    [ "$(cat "$work/version.txt")" = "$p $version" ] ||
        fail "$p --version does not say '$p $version'"
done

if [ "$failed" -gt 0 ]; then
    echo "check-package: $failed check(s) failed for $(basename "$deb")" >&2
    exit 1
fi
echo "check-package: $(basename "$deb") passes every check"
