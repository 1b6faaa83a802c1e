#!/bin/sh
# Regenerates the game's WAV effects and MIDI tunes into assets/files/ (or the folder
# given), then checks them. Needs Debian's python3 with python3-mido, sox, espeak-ng,
# and for the check fluidsynth with the TimGM6mb soundfont.
# Usage: assets/make/make_sounds.sh [output-dir] [--no-check]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=$here/../files
check=yes
for arg in "$@"; do
  case $arg in
    --no-check) check=no ;;
    *) out=$arg ;;
  esac
done
# Debian's interpreter, the one that sees python3-mido (a python3 earlier on PATH may not)
python=${PYTHON:-/usr/bin/python3}
mkdir -p "$out"
"$python" "$here/effects.py" "$out"
"$python" "$here/tunes.py" "$out"
if [ "$check" = yes ]; then
  "$python" "$here/check.py" "$out"
fi
