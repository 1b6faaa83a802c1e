#!/bin/sh
# Completes the installed game's folder into what the installer and the zip bring:
#   make_payload.sh FOLDER LIBS SOURCE   (writes FOLDER.nsh too)
# FOLDER holds what `cmake --install` put there (the program and its assets); LIBS is the
# Windows libraries' folder (tools/windows-libraries), SOURCE the checkout. Adds the DLLs
# the program and Qt's plugins load, Qt's Japanese texts, the fonts and the soundfont for a
# Windows without them, every licence and the icon; FOLDER.nsh is the uninstaller's list of
# it all.
set -eu
folder=$1
libs=$2
source=$3
objdump=x86_64-w64-mingw32-objdump

mkdir -p "$folder/platforms" "$folder/translations" "$folder/fonts" "$folder/licenses"
# No style plugin: the game draws in Fusion, which is Qt Widgets' own.
cp "$libs/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$libs/translations/qtbase_ja.qm" "$folder/translations/"
# Qt finds its own texts (the standard dialogs' buttons) from the program's folder, not from
# the folder the libraries were built in.
printf '[Paths]\r\nPrefix = .\r\nTranslations = translations\r\n' >"$folder/qt.conf"

# Every DLL that something in the folder loads and the libraries' bin/ holds, until none
# is missing; the rest are Windows' own.
while :; do
  missing=$(find "$folder" -name '*.exe' -o -name '*.dll' | while read -r binary; do
    "$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p'
  done | sort -u | while read -r dll; do
    [ -e "$folder/$dll" ] || [ ! -e "$libs/bin/$dll" ] || echo "$dll"
  done)
  [ -n "$missing" ] || break
  for dll in $missing; do cp "$libs/bin/$dll" "$folder/"; done
done

# The faces, as the Windows build's window tests find them beside their programs too.
xargs cp -t "$folder/fonts/" <"$source/dist/windows/packaged_fonts.txt"
# Among the assets, where the game looks for a soundfont of its own.
cp /usr/share/sounds/sf2/TimGM6mb.sf2 "$folder/assets/"

[ ! -f "$source/LICENSE" ] || cp "$source/LICENSE" "$folder/licenses/mogpon2.txt"
cp -r "$libs"/share/licenses/* "$folder/licenses/"
for package in fonts-monapo fonts-ipafont-gothic fonts-ipafont-mincho timgm6mb-soundfont; do
  mkdir -p "$folder/licenses/$package"
  cp "/usr/share/doc/$package/copyright" "$folder/licenses/$package/"
done

python3 "$source/dist/windows/make_icon.py" "$folder/mogpon2.ico" \
  "$source"/assets/icons/mogpon2-16.png "$source"/assets/icons/mogpon2-24.png \
  "$source"/assets/icons/mogpon2-32.png "$source"/assets/icons/mogpon2-48.png \
  "$source"/assets/icons/mogpon2-64.png "$source"/assets/icons/mogpon2-128.png \
  "$source"/assets/icons/mogpon2-256.png
"$source/dist/windows/uninstall_list.sh" "$folder" >"$folder.nsh"
