#!/usr/bin/python3
"""The selection window of the real program under Xvfb and openbox, read as assistive
technology reads it, over AT-SPI, at scales 1, 1.5 and 2: with all eight slots named, every
slot lies whole inside the list and the list whole inside the window's client area (the
title bar is the window manager's, outside it). Then the eighth slot is chosen by keyboard
through real X input, End and Return, and the main window opens for that player.

Run inside a private session bus: dbus-run-session -- selection_list_atspi.py PROGRAM
(Debian's python3, where python3-pyatspi lives). The accessibility bus is started through
it before the program, which joins it only when it is there as the program starts.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from program_driver import (SELECTION_TITLE, TITLE, TestFailure, WindowManager, XServer, key, wait_for,  # noqa: E402
                            wait_window)
import records  # noqa: E402

import pyatspi  # noqa: E402

SCALES = ("1", "1.5", "2")
NAMES = ["Taro", "ＷＷＷＷＷＷＷＷＷＷ", "gjpqＷＷＷＷＷＷＷＷ", "WWWWWWWWWWWWWWWWWWWW",
         "寿限無寿限無五劫の擦", "ﾓｸﾞﾗﾀﾀｷﾉﾒｲｼﾞﾝｻﾏﾃﾞｽ", "Hanako", "八番目"]


class Box:
    """A rectangle on the screen, its right and bottom just past its last pixel."""

    def __init__(self, left, top, right, bottom):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom

    @staticmethod
    def of(accessible):
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return Box(extents.x, extents.y, extents.x + extents.width, extents.y + extents.height)

    def inset(self, by):
        return Box(self.left + by, self.top + by, self.right - by, self.bottom - by)

    def holds(self, other):
        return (self.left <= other.left and self.top <= other.top and other.right <= self.right
                and other.bottom <= self.bottom)

    def __str__(self):
        return f"{self.left},{self.top}..{self.right},{self.bottom}"


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def program_window(pid, title):
    """The window titled title of the program with that process id, or None."""
    for application in children(pyatspi.Registry.getDesktop(0)):
        try:
            if application.get_process_id() == pid:
                return next((window for window in children(application) if window.name == title), None)
        except Exception:  # an application that went away while being read
            continue
    return None


def eight_slots(pid):
    """The selection window and its list, once the list holds the eight slots; None before."""
    window = program_window(pid, SELECTION_TITLE)
    lists = [child for child in children(window) if child.getRole() == pyatspi.ROLE_LIST] if window else []
    return (window, lists[0]) if lists and lists[0].childCount == len(NAMES) else None


def check_list(scale, window, slots):
    inside_window, inside_list = Box.of(window), Box.of(slots).inset(1)  # within the list's frame
    print(f"scale {scale}: client area {inside_window}, list {Box.of(slots)}")
    if not inside_window.holds(Box.of(slots)):
        raise TestFailure(f"scale {scale}: the list {Box.of(slots)} is cut by the window {inside_window}")
    for number, (entry, name) in enumerate(zip(children(slots), NAMES), 1):
        if entry.name.rstrip() != name:
            raise TestFailure(f"scale {scale}: slot {number} reads {entry.name!r}, not {name!r}")
        if not inside_list.holds(Box.of(entry)):
            raise TestFailure(f"scale {scale}: slot {number} at {Box.of(entry)} is not whole inside the list {inside_list}")


def run_at(scale, program):
    with tempfile.TemporaryDirectory(prefix="mogpon-atspi-") as folder:
        run_in(folder, scale, program)


def run_in(folder, scale, program):
    with open(os.path.join(folder, "User.Dat"), "wb") as users:
        users.write(b"".join(records.user_record(name) for name in NAMES))
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_SCALE_FACTOR=scale)
    game = subprocess.Popen([program], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window, slots = wait_for("the selection window over AT-SPI", lambda: eight_slots(game.pid), 30.0)
        check_list(scale, window, slots)
        key(wait_window(SELECTION_TITLE), "End", "Return")  # the eighth slot, by keyboard
        main = wait_window(TITLE)
        read = wait_for("the main window over AT-SPI", lambda: program_window(game.pid, TITLE), 15.0)
        menus = [menu.name.rstrip() for bar in children(read) if bar.getRole() == pyatspi.ROLE_MENU_BAR
                 for menu in children(bar)]
        if NAMES[-1] not in menus:
            raise TestFailure(f"scale {scale}: the main window's menus are {menus}, not the eighth player's")
        key(main, "alt+F4")
        if game.wait(timeout=10) != 0:
            raise TestFailure(f"scale {scale}: the program ended with status {game.returncode}")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()


def main():
    program = os.path.realpath(sys.argv[1])
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ or os.environ["DBUS_SESSION_BUS_ADDRESS"] == "disabled:":
        print("run inside a private session bus: dbus-run-session -- " + " ".join(sys.argv))
        return 2
    pyatspi.Registry.getDesktop(0)  # starts the accessibility bus, which the program then joins
    with XServer(), WindowManager():
        try:
            for scale in SCALES:
                run_at(scale, program)
        except TestFailure as failure:
            print(f"FAILED: {failure}")
            return 1
    print("all eight slots whole inside the list and the list inside the window at scales " + ", ".join(SCALES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
