#!/bin/sh
# Runs a command on a private Xvfb of its own: with_xvfb.sh command [argument...]
#
# Unlike xvfb-run -a, the server picks a free display itself (-displayfd), so tests started
# side by side never race for one, and it does not reset when the last client leaves,
# which would refuse the next program's connection for a moment.
set -eu
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" 2>/dev/null & xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$display_file"' EXIT
trap 'exit 143' TERM INT  # a test killed on its timeout takes its server with it
for i in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(cat "$display_file")"
export DISPLAY
status=0
"$@" || status=$?
exit $status
