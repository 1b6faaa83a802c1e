#!/bin/sh
# The installed program as a native Wayland client (run it with tests/run_under_weston.sh):
# its selection window becomes an xdg toplevel with its title, and a drawn buffer is
# committed to that window's surface. Read from the program's own protocol log
# (WAYLAND_DEBUG), as headless Weston has nothing to look at the screen with.
# Usage: run_under_weston.sh installed_game_wayland.sh <build-dir> | --installed
# (--installed: the game installed on this system, in /usr)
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
mkdir -p "$work/folder"
log=$work/wayland.log

# first_frame: succeeds once the selection window's surface has a committed buffer. The log
# names objects interface@id up to libwayland 1.22 (Debian 12), interface#id from 1.23 on
# (Debian 13).
first_frame() {
  title=$(grep -n 'xdg_toplevel[@#][0-9]*\.set_title("モグポンの世界へようこそ' "$log" | head -n 1) || return 1
  toplevel=$(echo "$title" | sed 's/.*xdg_toplevel[@#]\([0-9]*\)\.set_title.*/\1/')
  xdg_surface=$(grep "get_toplevel(new id xdg_toplevel[@#]$toplevel)" "$log" | head -n 1 |
                sed 's/.*xdg_surface[@#]\([0-9]*\)\.get_toplevel.*/\1/')
  [ -n "$xdg_surface" ] || return 1
  surface=$(grep "get_xdg_surface(new id xdg_surface[@#]$xdg_surface, wl_surface[@#]" "$log" | head -n 1 |
            sed 's/.*wl_surface[@#]\([0-9]*\)).*/\1/')
  [ -n "$surface" ] || return 1
  tail -n +"${title%%:*}" "$log" | grep "wl_surface[@#]$surface\.\(attach(wl_buffer[@#]\|commit()\)" |
    grep -A1 "attach(wl_buffer[@#]" | grep -q "commit()"
}

unset DISPLAY MOGPON_ASSET_DIR
export SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled: WAYLAND_DEBUG=client
cd "$work/folder"
"$root/usr/libexec/mogpon2/mogpon2" 2>"$log" &
pid=$!
shown=""
for _ in $(seq 1 150); do
  if first_frame; then shown=yes; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" || true
if [ -z "$shown" ]; then
  echo "FAIL: the selection window did not appear on Wayland; the program's last words:"
  grep -v '^\[' "$log" | tail -n 20
  exit 1
fi
[ -f User.Dat ] || { echo "FAIL: the program did not make User.Dat in its folder"; exit 1; }
echo "the selection window appeared as a Wayland toplevel: $(grep -o 'set_title("[^"]*")' "$log" | head -n 1)"
