#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Under Xvfb with a real window manager (openbox), every window opens at its designed size
# (designed_windows.txt): client area plus the frame the window manager reports in
# _NET_FRAME_EXTENTS, or the client area alone for the height of the windows whose frames
# add to it.
set -eu
program=$(readlink -f "$1")
folder=$(mktemp -d)
cd "$folder"
export SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled:

# Xvfb picks a free display itself (-displayfd), so servers started at the same moment by
# other test runs never share one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>display 2>/dev/null & xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$folder"' EXIT
for i in $(seq 1 100); do [ -s display ] && break; sleep 0.1; done
export DISPLAY=":$(cat display)"

# openbox runs its --startup command once it manages windows; a window mapped earlier can
# be missed.
openbox --startup "touch $folder/wm-ready" >/dev/null 2>&1 & wm=$!
for i in $(seq 1 300); do [ -e wm-ready ] && break; sleep 0.1; done
"$program" 2>/dev/null & pid=$!
trap 'kill $pid $wm $xvfb 2>/dev/null || true; rm -rf "$folder"' EXIT

window() {  # the first visible window whose title matches, waiting up to 30 s
  for i in $(seq 1 300); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$id" ] && { sleep 0.5; echo "$id"; return; }
    sleep 0.1
  done
  echo "no window $1 among:" >&2
  xdotool search --name . getwindowname %@ >&2 || true
  return 1
}
failed=0
sizes=$(dirname "$(readlink -f "$0")")/window_sizes.py
expect() {  # name, window: its size against the designed one
  python3 "$sizes" "$1" "$2" || failed=1
}
selection=$(window "モグポンの世界へようこそ")
expect selection "$selection"
xdotool mousemove --window "$selection" 352 124 click 1       # 作成
window "ユーザー名入力" >/dev/null
xdotool type --delay 30 Taro; xdotool key Return; sleep 0.5
xdotool mousemove --window "$selection" 60 60 click --repeat 2 --delay 80 1
main=$(window "^モグポン２")
expect main "$main"
xdotool windowfocus --sync "$main"; xdotool key alt+o; sleep 0.3; xdotool key e
settings=$(window "細かな設定")
expect settings "$settings"
xdotool key Escape; sleep 0.5
xdotool windowfocus --sync "$main"; xdotool key alt+g; sleep 0.3; xdotool key h
scores=$(window "優秀救出（叩き）者")
expect scores "$scores"
exit $failed
