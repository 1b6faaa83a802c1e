#!/bin/sh
# Builds the Debian package with CPack and checks what `apt install ./mogpon2_*.deb` would
# get: its control fields, a Depends line with the libraries the binaries link (found by
# dpkg-shlibdeps) and the packages the game needs beside them, and its files.
# Usage: debian_package_test.sh <build-dir> <app-id>
set -eu
build=$1
app_id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(ls "$work"/mogpon2_*.deb)
echo "$(basename "$deb"):"
dpkg-deb -I "$deb" control

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
field() { dpkg-deb -f "$deb" "$1"; }

[ "$(field Package)" = mogpon2 ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

depends=$(field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//')
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsdl2-2.0-0 \
               libfluidsynth3 timgm6mb-soundfont fonts-monapo fonts-ipafont-gothic fonts-ipafont-mincho qt6-wayland \
               qt6-translations-l10n; do
  # Debian 13 renamed some libraries for its 64-bit time_t (libqt6core6 is libqt6core6t64).
  echo "$depends" | grep -qx "$package\(t64\)\{0,1\}" || fail "Depends lacks $package"
done

dpkg-deb -c "$deb" >"$work/contents"
awk '$2 != "root/root" { print "FAIL: not owned by root: " $0; bad = 1 } END { exit bad }' "$work/contents" ||
  failures=$((failures + 1))
awk '$6 !~ /^\.\/(usr\/)?$/ && $6 !~ /^\.\/usr\// { print "FAIL: outside /usr: " $6; bad = 1 } END { exit bad }' \
  "$work/contents" || failures=$((failures + 1))
has() { grep -q " \./usr/$1\$" "$work/contents" || fail "the package lacks /usr/$1"; }
has libexec/mogpon2/mogpon2
grep " \./usr/libexec/mogpon2/mogpon2\$" "$work/contents" | grep -q '^-rwxr-xr-x' ||
  fail "/usr/libexec/mogpon2/mogpon2 is not executable"
grep -q ' \./usr/bin/mogpon2 -> \.\./libexec/mogpon2/mogpon2$' "$work/contents" ||
  fail "the package lacks the link /usr/bin/mogpon2 to the program"
has "share/mogpon2/DECO1.BMP"
has "share/mogpon2/江戸.MID"
has "share/applications/$app_id.desktop"
has "share/metainfo/$app_id.metainfo.xml"
for size in 16 22 24 32 48 64 128 256; do has "share/icons/hicolor/${size}x$size/apps/$app_id.png"; done

dpkg-deb -x "$deb" "$work/unpacked"
file -b "$work/unpacked/usr/libexec/mogpon2/mogpon2" | grep -q ', stripped' || fail "the program is not stripped"

[ "$failures" -eq 0 ] || exit 1
echo "package complete; Depends: $(field Depends)"
