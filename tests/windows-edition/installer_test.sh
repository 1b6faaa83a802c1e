#!/bin/sh
# The Windows installer in a fresh Wine prefix, as a player meets it:
#   tests/windows-edition/installer_test.sh BUILD   (BUILD: build-windows, with the installer)
# Installed silently for all users (Wine's user is an administrator), the Start-menu entry
# named in the prefix's language, the game started through that entry (Wine's start.exe
# opens the shortcut as the Start menu does) until its player window shows, then
# uninstalled: the player's folder (%APPDATA%\mogpon2) stays, the game's folder and entry go.
set -eu
build=$(cd "$1" && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec tests/with_xvfb.sh "$0" "$@"
fi
installer=$(ls "$build"/mogpon2-*-windows-x64.exe)
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
. "$(dirname "$0")/shown_window.sh"
openbox >/dev/null 2>&1 &
# A failure leaves a picture of the screen in BUILD, for what the game said.
fail() {
  import -window root "$build/installer_test_failure.png" 2>/dev/null || true
  echo "FAIL: $*" >&2
  exit 1
}
shown_windows() {
  xdotool search --onlyvisible --name . 2>/dev/null | while read -r window; do
    printf "'%s' " "$(xdotool getwindowname "$window")"
  done
}

# try_language <LANG> <entry name> <player window title>
try_language() {
  export LANG=$1 LC_ALL=$1
  entry_name=$2
  title=$3
  export WINEPREFIX="$work/$1" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all WINEARCH=win64
  wineboot --init >/dev/null 2>&1
  drive=$WINEPREFIX/drive_c
  game=$drive/Program\ Files/mogpon2
  entry=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs/$entry_name.lnk
  players=$(ls -d "$drive"/users/*/AppData/Roaming | head -n 1)/mogpon2

  wine "Z:$installer" /S >/dev/null 2>&1
  wineserver -w
  [ -f "$game/mogpon2.exe" ] || fail "$1: nothing installed in Program Files\\mogpon2"
  [ -f "$game/uninstall.exe" ] || fail "$1: no uninstaller"
  [ -f "$entry" ] || fail "$1: no Start-menu entry '$entry_name' ($(ls "$(dirname "$entry")"))"
  python3 tests/windows-edition/shortcut.py "$entry" | grep -qx 'arguments: --player-folder' ||
    fail "$1: the Start-menu entry does not pass --player-folder"
  echo "$1: installed, with the Start-menu entry $entry_name"

  (cd "$drive" && wine start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$entry_name.lnk" \
    >"$work/game.log" 2>&1) &
  shown_window "^$title\$" 60 ||
    fail "$1: the game started from its entry shows no window '$title' but: $(shown_windows)"
  [ -d "$players" ] || fail "$1: the game started from its entry made no %APPDATA%\\mogpon2"
  echo "$1: the game started from its entry, its player window '$title' shown"
  wineserver -k 2>/dev/null || true
  echo "a player's file" >"$players/kept.txt"

  wine "C:\\Program Files\\mogpon2\\uninstall.exe" /S >/dev/null 2>&1
  wineserver -w
  [ ! -e "$game" ] || fail "$1: the uninstaller left $(cd "$game" && find . | head -n 5)"
  [ ! -e "$entry" ] || fail "$1: the uninstaller left the Start-menu entry"
  [ -f "$players/kept.txt" ] || fail "$1: the uninstaller removed the player's folder"
  echo "$1: uninstalled; the player's folder stays"
}

try_language ja_JP.UTF-8 "モグポン２" "モグポンの世界へようこそ"
try_language en_US.UTF-8 "Mogpon 2" "Welcome to Mogpon's World"
echo "the installer works under Wine"
