# Sourced by the Windows edition's shell tests.
# shown_window PATTERN SECONDS: waits until a visible window's title matches PATTERN; false
# if none does in time. Each look is a search of its own: xdotool's own --sync search ends
# with an X error when a window it is looking at goes meanwhile, as Wine's short-lived
# windows do while a program starts.
shown_window() {
  looks=$(($2 * 10))
  until xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
    looks=$((looks - 1))
    [ "$looks" -gt 0 ] || return 1
    sleep 0.1
  done
}
