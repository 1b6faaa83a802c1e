#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) starts: its target, working folder and arguments.

Usage: shortcut.py FILE.lnk

So a test checks the Start-menu entry the installer made, as Windows' shell reads it
(the Shell Link Binary File Format: a header, an item list, the link's target and then its
strings).
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, IS_UNICODE = 0x10, 0x20, 0x80


def c_string(data, start, wide):
    if wide:
        end = start
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[start:end].decode("utf-16-le")
    return data[start:data.index(b"\0", start)].decode("mbcs" if sys.platform == "win32" else "latin-1")


def read(data):
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        raise ValueError("not a shortcut")
    flags = struct.unpack_from("<I", data, 20)[0]
    offset, link = 0x4C, {}
    if flags & HAS_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    if flags & HAS_LINK_INFO:
        size, header = struct.unpack_from("<II", data, offset)
        local = struct.unpack_from("<I", data, offset + 16)[0]
        if header >= 0x24:
            local_wide = struct.unpack_from("<I", data, offset + 28)[0]
            link["target"] = c_string(data, offset + local_wide, True)
        elif local:
            link["target"] = c_string(data, offset + local, False)
        offset += size
    wide = bool(flags & IS_UNICODE)
    for flag, name in ((HAS_NAME, "name"), (HAS_RELATIVE_PATH, "relative path"),
                       (HAS_WORKING_DIR, "working folder"), (HAS_ARGUMENTS, "arguments")):
        if flags & flag:
            count = struct.unpack_from("<H", data, offset)[0]
            size = count * (2 if wide else 1)
            raw = data[offset + 2:offset + 2 + size]
            link[name] = raw.decode("utf-16-le") if wide else raw.decode("latin-1")
            offset += 2 + size
    return link


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as file:
        for name, value in read(file.read()).items():
            print(f"{name}: {value}")


if __name__ == "__main__":
    main()
