"""The top-level windows' sizes on an X display with a window manager, against their designed
sizes (designed_windows.txt): the outer width, and the outer or the client height.

    python3 window_sizes.py WINDOW-NAME X-WINDOW

prints what it measured and ends with status 1 when a size is off.
"""

import os
import re
import subprocess
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "designed_windows.txt")
TWIPS_PER_PIXEL = 15


def designed_windows():
    """{name: (title, width twips, height twips, "outer" or "client")}, in the table's order."""
    windows = {}
    with open(TABLE, encoding="utf-8") as table:
        for line in table:
            if line.strip() and not line.startswith("#"):
                name, title, width, height, measured = line.split()
                windows[name] = (title, int(width), int(height), measured)
    return windows


def pixels(twips, scale):
    """Device pixels of a designed length: whole logical pixels, as the program places them,
    times the scale."""
    return int(twips / TWIPS_PER_PIXEL + 0.5) * scale


def measure(window):
    """(client width, client height, outer width, outer height) of an X window, the outer
    size being the client plus the frame the window manager reports."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, check=True).stdout
    width = int(re.search(r"Width: (\d+)", info).group(1))
    height = int(re.search(r"Height: (\d+)", info).group(1))
    extents = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], capture_output=True,
                             text=True).stdout
    found = re.search(r"= (\d+), (\d+), (\d+), (\d+)", extents)
    if not found:
        return None
    left, right, top, bottom = map(int, found.groups())
    return width, height, width + left + right, height + top + bottom


def size_faults(name, window, scale=1, width_slack=0, height_slack=0):
    """What is off in the window's size by more than the slack in pixels ([] when nothing),
    and the sizes measured."""
    _, width, height, measured = designed_windows()[name]
    sizes = measure(window)
    if sizes is None:
        return ["no frame extents"], "no frame"
    client_width, client_height, outer_width, outer_height = sizes
    got = f"client {client_width}x{client_height} outer {outer_width}x{outer_height}"
    faults = []
    if abs(outer_width - pixels(width, scale)) > width_slack:
        faults.append(f"outer width {outer_width}, designed {pixels(width, scale)}")
    actual = outer_height if measured == "outer" else client_height
    if abs(actual - pixels(height, scale)) > height_slack:
        faults.append(f"{measured} height {actual}, designed {pixels(height, scale)}")
    return faults, got


def main(arguments):
    name, window = arguments[0], int(arguments[1])
    faults, got = size_faults(name, window)
    print(f"{name}: {got}" + (", " + "; ".join(faults) if faults else ""))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
