#!/bin/sh
# Installs the build into an empty folder (DESTDIR, prefix /usr) and checks the tree: the
# program and its link on PATH, the game's files, the desktop entry and AppStream metainfo
# (both validated) and the icon in every size.
# Usage: install_tree_test.sh <build-dir> <app-id>
set -eu
build=$1
app_id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -f "$root/usr/libexec/mogpon2/mogpon2" ] && [ -x "$root/usr/libexec/mogpon2/mogpon2" ] ||
  fail "usr/libexec/mogpon2/mogpon2 is not an installed program"
# Relative, so the tree may be moved or unpacked anywhere.
[ -L "$root/usr/bin/mogpon2" ] && [ "$(readlink "$root/usr/bin/mogpon2")" = ../libexec/mogpon2/mogpon2 ] ||
  fail "usr/bin/mogpon2 is not a relative link to the program"
for name in DECO1.BMP deco2.bmp banner.bmp form1.png form2.png form3.png form4.png target.png \
            decopopora.wav ite.wav mane.wav nza.wav rosia.wav ugyaaa.wav zunbara.wav \
            Mogpon.mid 江戸.MID ｽｺｱ.MID; do
  [ -f "$root/usr/share/mogpon2/$name" ] || fail "usr/share/mogpon2/$name is missing"
done

for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png
  if [ ! -f "$icon" ]; then fail "no ${size}x$size icon"; continue; fi
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "$icon is not a $size x $size PNG: $(file -b "$icon")"
done

desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry does not name the installed icon"
grep -qx "Exec=mogpon2 --player-folder" "$desktop" || fail "desktop entry does not ask for the player's data folder"
# What a menu or software centre shows of the game, in its own Japanese and in English.
for key in Name GenericName Comment Keywords; do
  grep -q "^$key=" "$desktop" && grep -q "^$key\[en\]=" "$desktop" || fail "desktop entry lacks $key or $key[en]"
done
for tag in name summary; do
  grep -q "<$tag>" "$metainfo" && grep -q "<$tag xml:lang=\"ja\">" "$metainfo" || fail "metainfo lacks <$tag> in English or Japanese"
done

for licence in LICENSE copyright; do
  [ -f "$root/usr/share/doc/mogpon2/$licence" ] || fail "no $licence in share/doc/mogpon2"
done
grep -q "<project_license>GPL-2.0-or-later</project_license>" "$metainfo" || fail "metainfo names no licence"

# Nothing is installed outside the prefix, and no test or benchmark program comes along.
extra=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$extra" ] || fail "installed outside /usr: $extra"
unexpected=$(cd "$root/usr" && find . -type f ! -path './share/mogpon2/*' ! -path './share/icons/hicolor/*' \
  ! -path './share/applications/*' ! -path './share/metainfo/*' ! -path './share/doc/mogpon2/*' ! -path ./bin/mogpon2 ! -path './libexec/mogpon2/*')
[ -z "$unexpected" ] || fail "unexpected files installed: $unexpected"

[ "$failures" -eq 0 ] || exit 1
echo "installed tree complete, desktop entry and metainfo valid"
