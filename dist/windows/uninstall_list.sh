#!/bin/sh
# Writes the uninstaller's list of what the installer puts in the game's folder:
#   uninstall_list.sh PAYLOAD > PAYLOAD.nsh
# Every file, then every folder deepest first (RMDir removes only an empty one), so the
# uninstaller removes what it installed and leaves anything the player put there.
set -eu
cd "$1"
find . -type f | LC_ALL=C sort | sed 's|^\./||; s|/|\\|g; s|.*|Delete "$INSTDIR\\&"|'
find . -mindepth 1 -type d | LC_ALL=C sort -r | sed 's|^\./||; s|/|\\|g; s|.*|RMDir "$INSTDIR\\&"|'
