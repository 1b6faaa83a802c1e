#!/bin/sh
# The portable zip in a fresh Wine prefix: unpacked into a folder with a Japanese name and
# started there as Explorer starts it (the program's folder the working one), the game
# shows its player window and writes nothing outside its folder.
#   tests/windows-edition/portable_test.sh BUILD   (BUILD: build-windows, with the zip)
set -eu
build=$(cd "$1" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec tests/with_xvfb.sh "$0" "$@"
fi
zip=$(ls "$build"/mogpon2-*-windows-x64-portable.zip)
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/shown_window.sh"
openbox >/dev/null 2>&1 &
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEPREFIX="$work/prefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
wineboot --init >/dev/null 2>&1
wineserver -w
folder=$WINEPREFIX/drive_c/遊び場
mkdir -p "$folder"
(cd "$folder" && unzip -q "$zip")
[ -f "$folder/mogpon2/mogpon2.exe" ] || fail "the zip holds no mogpon2\\mogpon2.exe"

# What the prefix holds outside the game's folder, Wine's own registry and logs aside.
files_outside() {
  (cd "$WINEPREFIX/drive_c" && find . -path ./遊び場 -prune -o -type f -print | LC_ALL=C sort)
}
files_outside >"$work/before"
(cd "$folder/mogpon2" && wine mogpon2.exe >"$work/game.log" 2>&1) &
shown_window '^モグポンの世界へようこそ$' 60 ||
  fail "the game from the zip shows no player window"
wineserver -k 2>/dev/null || true
files_outside >"$work/after"
comm -13 "$work/before" "$work/after" >"$work/new"
[ ! -s "$work/new" ] || fail "the game wrote outside its folder: $(head -n 5 "$work/new")"
echo "the portable game started in 遊び場\\mogpon2 and wrote nothing outside it"
