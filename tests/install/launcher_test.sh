#!/bin/sh
# The installed launcher picks the player's data folder from HOME and XDG_DATA_HOME, makes
# it private, and starts the game there with its arguments. The game program is replaced by
# a stand-in that reports its folder and arguments, so each case runs in a moment.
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
pwd -P >"$REPORT"
printf '%s|' "$@" >"$REPORT.arguments"
STANDIN

failures=0
fail() { echo "FAIL [$label]: $*"; failures=$((failures + 1)); }
mode() { stat -c %a "$1"; }

# run <case> <HOME or "-" for unset> <XDG_DATA_HOME or "-" for unset> [argument...]:
# starts the launcher from an unrelated folder; its status is in $status.
run() {
  label=$1 run_home=$2 run_data=$3
  shift 3
  rm -f "$report" "$report.arguments"
  mkdir -p "$work/elsewhere"
  status=0
  (
    cd "$work/elsewhere"
    if [ "$run_home" = - ]; then unset HOME; else export HOME="$run_home"; fi
    if [ "$run_data" = - ]; then unset XDG_DATA_HOME; else export XDG_DATA_HOME="$run_data"; fi
    REPORT=$report exec "$launcher" "$@"
  ) >"$work/out" 2>&1 || status=$?
}

# expect_folder <folder>: the stand-in ran in folder, which is private to the player.
expect_folder() {
  if [ "$status" -ne 0 ] || [ ! -f "$report" ]; then fail "did not start the game: $(cat "$work/out")"; return; fi
  [ "$(cat "$report")" = "$(cd "$1" && pwd -P)" ] || fail "started in $(cat "$report"), not $1"
  [ "$(mode "$1")" = 700 ] || fail "$1 has mode $(mode "$1"), not 700"
  [ -z "$(ls -A "$work/elsewhere")" ] || fail "wrote into the folder it was started from: $(ls -A "$work/elsewhere")"
}

home=$work/home
mkdir -p "$home"
run "XDG_DATA_HOME unset" "$home" - ; expect_folder "$home/.local/share/mogpon2"
for made in "$home/.local" "$home/.local/share"; do
  [ "$(mode "$made")" = 700 ] || fail "$made was made with mode $(mode "$made"), not 700"
done
rm -rf "$home/.local"
run "XDG_DATA_HOME empty" "$home" "" ; expect_folder "$home/.local/share/mogpon2"
rm -rf "$home/.local"
run "XDG_DATA_HOME relative" "$home" "relative/data" ; expect_folder "$home/.local/share/mogpon2"

odd="$work/odd data/*/-n \$HOME
line"
run "XDG_DATA_HOME with blanks, glob and dash" "$home" "$odd" ; expect_folder "$odd/mogpon2"

home_blank="$work/home with blank"
mkdir -p "$home_blank"
run "HOME with a blank" "$home_blank" - ; expect_folder "$home_blank/.local/share/mogpon2"

mkdir -p "$work/kept/mogpon2"
chmod 750 "$work/kept/mogpon2"
run "existing data folder" "$home" "$work/kept"
[ "$status" -eq 0 ] && [ "$(cat "$report")" = "$(cd "$work/kept/mogpon2" && pwd -P)" ] || fail "did not start in the existing folder"
[ "$(mode "$work/kept/mogpon2")" = 750 ] || fail "changed the mode of the player's own folder to $(mode "$work/kept/mogpon2")"

run "arguments" "$home" - -platform offscreen "two words"
[ "$(cat "$report.arguments")" = "-platform|offscreen|two words|" ] || fail "arguments came through as $(cat "$report.arguments")"

mkdir -p "$root/usr/games"
ln -s ../bin/mogpon2 "$root/usr/games/mogpon2"
launcher=$root/usr/games/mogpon2
run "started through a symbolic link" "$home" - ; expect_folder "$home/.local/share/mogpon2"
launcher=$root/usr/bin/mogpon2

run "HOME unset" - -
[ "$status" -ne 0 ] || fail "started without a home folder"
[ ! -f "$report" ] || fail "started the game without a home folder"

touch "$work/blocked"
run "data folder blocked by a file" "$home" "$work/blocked"
[ "$status" -ne 0 ] && [ ! -f "$report" ] || fail "started the game without its data folder"

[ "$failures" -eq 0 ] || exit 1
echo "launcher chose the right data folder in every case"
