#!/bin/sh
# Starts the real program under Xvfb in an empty folder and waits for its first window.
set -eu
program=$(readlink -f "$1")
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
# No session bus: nothing may wait for one before the first window.
export SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled:
"$(dirname "$0")/../with_xvfb.sh" sh -c '
  "$0" & pid=$!
  found=""
  for i in $(seq 1 100); do
    if xdotool search --name "モグポンの世界へようこそ" >/dev/null 2>&1; then found=yes; break; fi
    if ! kill -0 $pid 2>/dev/null; then break; fi
    sleep 0.1
  done
  kill $pid 2>/dev/null || true
  for i in $(seq 1 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "the program did not end on SIGTERM"; kill -9 $pid; exit 1; fi
  [ -n "$found" ] || { echo "the selection window did not appear"; exit 1; }
  echo "the selection window appeared"
' "$program"
