#!/usr/bin/env python3
"""Writes the program's Windows icon (.ico) from the game's own PNG icons.

Usage: make_icon.py OUT.ico PNG...

Each PNG goes into the icon as it is: Windows Vista and later read PNG-compressed
images in an .ico, so no picture is drawn again and every size stays the one we made.
"""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def icon(pngs):
    images = sorted(pngs, key=lambda data: png_size(data)[0])
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, bodies = b"", b""
    for data in images:
        width, height = png_size(data)
        if width > 256 or height > 256:
            raise ValueError("an icon image is at most 256 pixels wide")
        # 256 is written as 0; 32 bits a pixel, one plane.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32,
                               len(data), offset + len(bodies))
        bodies += data
    return header + entries + bodies


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    pngs = []
    for name in sys.argv[2:]:
        with open(name, "rb") as file:
            pngs.append(file.read())
    with open(sys.argv[1], "wb") as file:
        file.write(icon(pngs))


if __name__ == "__main__":
    main()
