#!/bin/sh
# The installed game under Xvfb, as a player starts it: from the menu (mogpon2 on PATH, a
# link to the program, with --player-folder, from an unrelated folder, with a fresh home and
# XDG_DATA_HOME unset) its first window appears and User.Dat is made in
# ~/.local/share/mogpon2, private to the player, and nowhere else; started directly in a
# folder, the program keeps User.Dat in that folder. Both read their pictures from the
# installed tree. With the desktop's language English, the installed program's first window
# is English: it carries its translations. The game says in a message box, and ends with
# status 1 when it is closed, when from the menu its data folder cannot be made (a file in
# the way), is writable by others, or there is no home folder, and when the User.Dat of the
# folder it is started in is a symbolic link; the file the link points to stays as it was.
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
mkdir -p "$work/shared/mogpon2" "$work/linked"
chmod 0777 "$work/shared/mogpon2"
printf 'not the game'"'"'s' >"$work/victim"
ln -s "$work/victim" "$work/linked/User.Dat"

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
    (cd "$2" && exec env LANGUAGE="${5:-}" $3) & pid=$!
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
  # told <what> <folder> <variable=value...> <command...>: started in folder with those
  # variables, the game shows a box titled with its title; Return closes it and the game
  # ends with status 1.
  told() {
    what=$1 folder=$2
    shift 2
    (cd "$folder" && exec env "$@") & pid=$!
    box=""
    for _ in $(seq 1 150); do
      box=$(xdotool search --onlyvisible --name "^モグポン２\$" 2>/dev/null | head -n 1)
      [ -n "$box" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$box" ] || { kill "$pid" 2>/dev/null || true; echo "FAIL: no box told of $what"; exit 1; }
    xdotool windowfocus --sync "$box" key Return
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 1 ] || { echo "FAIL: the game ended with status $status after the box of $what, not 1"; exit 1; }
  }
  told "a data folder in the way" "$WORK/elsewhere" XDG_DATA_HOME="$WORK/blocked" mogpon2 --player-folder
  told "a data folder others can write" "$WORK/elsewhere" XDG_DATA_HOME="$WORK/shared" mogpon2 --player-folder
  told "no home folder" "$WORK/elsewhere" -u HOME mogpon2 --player-folder
  told "a linked User.Dat" "$WORK/linked" HOME="$HOME" mogpon2
  start menu "$WORK/elsewhere" "mogpon2 --player-folder"
  start program "$WORK/folder" "$ASSETS/../../libexec/mogpon2/mogpon2"
  start english "$WORK/folder" "$ASSETS/../../libexec/mogpon2/mogpon2" "^Welcome to Mogpon" en
'

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
data=$HOME/.local/share/mogpon2
[ -f "$data/User.Dat" ] || fail "the game from the menu did not make User.Dat in $data"
[ "$(stat -c %a "$data")" = 700 ] || fail "$data is not private: mode $(stat -c %a "$data")"
[ -f "$work/folder/User.Dat" ] || fail "the program started in a folder did not make User.Dat there"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "the game from the menu wrote into the folder it was started from"
[ "$(cat "$work/victim")" = "not the game's" ] || fail "the file a linked User.Dat points to was written"
[ -z "$(ls -A "$work/shared/mogpon2")" ] || fail "the game wrote into a data folder others can write"
found=$(find "$work" -iname user.dat | sort)
expected=$(printf '%s\n' "$data/User.Dat" "$work/folder/User.Dat" "$work/linked/User.Dat" | sort)
[ "$found" = "$expected" ] || fail "User.Dat files made: $found"
for what in menu program english; do
  grep -qx banner.bmp "$work/$what.opened" || fail "the $what did not read its banner from $ASSETS"
done
[ "$failures" -eq 0 ] || exit 1
echo "the game from the menu used $data, the program started in a folder used that folder"
