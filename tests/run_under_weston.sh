#!/bin/sh
# Runs a command as a Wayland client of its own headless Weston compositor and answers with
# the command's status. Usage: tests/run_under_weston.sh command [argument...]
# The command finds WAYLAND_DISPLAY, XDG_RUNTIME_DIR and QT_QPA_PLATFORM=wayland set; the
# compositor's log is shown when the command fails. Headless Weston has no seat: no
# keyboard or pointer, so nothing can be typed or clicked.
set -eu
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=""
cleanup() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

export XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 --no-config \
  --width=1024 --height=768 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do
  [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$runtime/$WAYLAND_DISPLAY" ]; then
  echo "Weston did not start:" >&2
  cat "$runtime/weston.log" >&2
  exit 1
fi

status=0
"$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- Weston's log" >&2
  cat "$runtime/weston.log" >&2
fi
exit "$status"
