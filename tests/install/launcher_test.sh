#!/bin/sh
# The installed launcher picks the player's data folder from HOME and XDG_DATA_HOME and
# starts the game with it (--data-folder FOLDER, empty without an absolute HOME) and its own
# arguments; the game makes the folder and tells a failure in a box (window_tests'
# DataFolder cases, and installed_game_xvfb.sh). The game program is replaced by a stand-in
# that reports the arguments it was given, so each case runs in a moment.
# Usage: launcher_test.sh <build-dir>
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log"
launcher=$root/usr/bin/mogpon2
report=$work/report
cat >"$root/usr/libexec/mogpon2/mogpon2" <<'STANDIN'
#!/bin/sh
printf '%s|' "$@" >"$REPORT"
STANDIN

failures=0
fail() { echo "FAIL [$label]: $*"; failures=$((failures + 1)); }

# run <case> <HOME or "-" for unset> <XDG_DATA_HOME or "-" for unset> [argument...]:
# starts the launcher from an unrelated folder; its status is in $status.
run() {
  label=$1 run_home=$2 run_data=$3
  shift 3
  rm -f "$report"
  mkdir -p "$work/elsewhere"
  status=0
  (
    cd "$work/elsewhere"
    if [ "$run_home" = - ]; then unset HOME; else export HOME="$run_home"; fi
    if [ "$run_data" = - ]; then unset XDG_DATA_HOME; else export XDG_DATA_HOME="$run_data"; fi
    REPORT=$report exec "$launcher" "$@"
  ) >"$work/out" 2>&1 || status=$?
}

# expect <argument...>: the stand-in was given exactly these arguments, and nothing was
# written where the launcher was started.
expect() {
  if [ "$status" -ne 0 ] || [ ! -f "$report" ]; then fail "did not start the game: $(cat "$work/out")"; return; fi
  expected=$(printf '%s|' "$@")
  [ "$(cat "$report")" = "$expected" ] || fail "started the game with $(cat "$report"), not $expected"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "wrote into the folder it was started from: $(ls -A "$work/elsewhere")"
}

home=$work/home
mkdir -p "$home"
run "XDG_DATA_HOME unset" "$home" - ; expect --data-folder "$home/.local/share/mogpon2"
[ ! -e "$home/.local" ] || fail "made folders itself: the game makes its folder"
run "XDG_DATA_HOME empty" "$home" "" ; expect --data-folder "$home/.local/share/mogpon2"
run "XDG_DATA_HOME relative" "$home" "relative/data" ; expect --data-folder "$home/.local/share/mogpon2"

odd="$work/odd data/*/-n \$HOME
line"
run "XDG_DATA_HOME with blanks, glob and dash" "$home" "$odd" ; expect --data-folder "$odd/mogpon2"

home_blank="$work/home with blank"
run "HOME with a blank" "$home_blank" - ; expect --data-folder "$home_blank/.local/share/mogpon2"

run "arguments" "$home" - -platform offscreen "two words"
expect --data-folder "$home/.local/share/mogpon2" -platform offscreen "two words"

mkdir -p "$root/usr/games"
ln -s ../bin/mogpon2 "$root/usr/games/mogpon2"
launcher=$root/usr/games/mogpon2
run "started through a symbolic link" "$home" - ; expect --data-folder "$home/.local/share/mogpon2"
launcher=$root/usr/bin/mogpon2

# No folder to name: the game is given none, and tells the player so.
run "HOME unset" - - ; expect --data-folder ""
run "HOME relative" "relative/home" - ; expect --data-folder ""

[ "$failures" -eq 0 ] || exit 1
echo "launcher named the right data folder in every case"
