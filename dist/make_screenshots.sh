#!/bin/sh
# Makes the screenshots software centres show, dist/screenshots/*.png, from the screenshot
# tour of the real program (tools/screenshots, with a window manager for the frames), each
# cut down to the game's windows.
# Usage: dist/make_screenshots.sh [build-dir]   (needs the packages in tools/packages.txt)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
tools/screenshots --wm "$build"
for shot in 1-selection:selection 6-main-playing:main-playing 8-high-scores:high-scores; do
  convert "$build/screenshots/${shot%%:*}.png" -alpha set -fill none -draw "matte 0,0 floodfill" \
    -trim +repage -strip "dist/screenshots/${shot#*:}.png"
done
echo "screenshots in dist/screenshots"
