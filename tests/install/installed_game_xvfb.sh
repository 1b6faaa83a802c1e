#!/bin/sh
# The installed game under Xvfb, as a player starts it: from the menu (the launcher, from an
# unrelated folder, with a fresh home and XDG_DATA_HOME unset) its first window appears and
# User.Dat is made in ~/.local/share/mogpon2 and nowhere else; started directly in a folder,
# the program keeps User.Dat in that folder. Both read their pictures from the installed tree.
# With the desktop's language English, the installed program's first window is English: it
# carries its translations. From the menu with a data folder that cannot be made (a file in
# the way), the game says so in a message box, and closing it ends the game with status 1.
# Usage: installed_game_xvfb.sh <build-dir>   (installs the build into a folder of its own)
#        installed_game_xvfb.sh --installed   (the game installed on this system, in /usr)
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$build" = --installed ]; then
  root=""
else
  root=$work/root
  DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"
fi
mkdir -p "$work/home" "$work/elsewhere" "$work/folder"
touch "$work/blocked"

unset XDG_DATA_HOME MOGPON_ASSET_DIR
# xdotool matches the Japanese window title only in a UTF-8 locale, as a desktop has.
export LC_ALL=C.UTF-8
export HOME="$work/home" SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled:
export PATH="$root/usr/bin:$PATH" WORK="$work" ASSETS="$root/usr/share/mogpon2"

# start <what> <folder> <command> [<title> <language>]: starts the command in folder with
# LANGUAGE=language, waits up to 15 s for the selection window (by its Japanese title
# unless told another), ends the game with SIGTERM, and lists the installed files it opened
# in $WORK/<what>.opened.
"$(dirname "$0")/../with_xvfb.sh" sh -eu -c '
  start() {
    what=$1 title=${4:-モグポンの世界へようこそ}
    inotifywait -m -e open --format "%f" "$ASSETS" >"$WORK/$what.opened" 2>"$WORK/$what.watch" &
    watcher=$!
    for _ in $(seq 1 50); do grep -q "Watches established" "$WORK/$what.watch" && break; sleep 0.1; done
    (cd "$2" && exec env LANGUAGE="${5:-}" "$3") & pid=$!
    found=""
    for _ in $(seq 1 150); do
      if xdotool search --name "$title" >/dev/null 2>&1; then found=yes; break; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" || true
    kill "$watcher"
    wait "$watcher" || true
    [ -n "$found" ] || { echo "FAIL: the $what did not show the selection window"; exit 1; }
  }
  # told <command>: started from the menu with the data folder blocked by a file, the game
  # shows a box titled with its title; Return closes it and the game ends with status 1.
  told() {
    (cd "$WORK/elsewhere" && exec env XDG_DATA_HOME="$WORK/blocked" "$1") & pid=$!
    box=""
    for _ in $(seq 1 150); do
      box=$(xdotool search --onlyvisible --name "^モグポン２\$" 2>/dev/null | head -n 1)
      [ -n "$box" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$box" ] || { kill "$pid" 2>/dev/null || true; echo "FAIL: no box told that the data folder cannot be made"; exit 1; }
    xdotool windowfocus --sync "$box" key Return
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 1 ] || { echo "FAIL: the game ended with status $status after its box, not 1"; exit 1; }
  }
  told mogpon2
  start launcher "$WORK/elsewhere" mogpon2
  start program "$WORK/folder" "$ASSETS/../../libexec/mogpon2/mogpon2"
  start english "$WORK/folder" "$ASSETS/../../libexec/mogpon2/mogpon2" "^Welcome to Mogpon" en
'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
data=$HOME/.local/share/mogpon2
[ -f "$data/User.Dat" ] || fail "the launcher did not make User.Dat in $data"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not private: mode $(stat -c %a "$data")"
[ -f "$work/folder/User.Dat" ] || fail "the program started in a folder did not make User.Dat there"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the launcher wrote into the folder it was started from"
found=$(find "$work" -iname user.dat | sort)
expected=$(printf '%s\n' "$data/User.Dat" "$work/folder/User.Dat" | sort)
[ "$found" = "$expected" ] || fail "User.Dat files made: $found"
for what in launcher program english; do
  grep -qx banner.bmp "$work/$what.opened" || fail "the $what did not read its banner from $ASSETS"
done
[ "$failures" -eq 0 ] || exit 1
echo "the launcher used $data, the program started in a folder used that folder"
