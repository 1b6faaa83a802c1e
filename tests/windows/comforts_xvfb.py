#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""What a player of today's desktop games does, through real X input under openbox: Enter
on an empty slot asks for a name first; F1 opens the help and Esc closes it; the About
box opens from the ｹﾞｰﾑ menu; Enter presses the focused OK of the settings; a game paused
by P and by minimising its window stands still (the window's picture does not change)
until P resumes it; Ctrl+M turns the sound off, which is still off after a restart; the
high-score window closes with Esc and with Enter.

Usage: comforts_xvfb.py PROGRAM [--language en] [--scale 2]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from program_driver import (TestFailure, WindowManager, XServer, access_key, key, texts_in,  # noqa: E402
                            wait_gone, wait_window, xdotool)

DESKTOP_LANGUAGES = {"ja": "", "en": "en"}
STILL = 2.0  # seconds a paused game is watched for a change


def picture(window):
    """The window's pixels as they are on the screen."""
    return subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout


def expect_still(window, what):
    before = picture(window)
    time.sleep(STILL)
    if picture(window) != before:
        raise TestFailure(f"the game moved on while paused by {what}")


def expect_moving(window, what):
    before = picture(window)
    time.sleep(STILL)
    if picture(window) == before:
        raise TestFailure(f"the game stood still after resuming from {what}")


def sound_setting(folder):
    with open(os.path.join(folder, "mogpon2.ini")) as ini:
        return ini.read().split("on=")[1].strip()


class Program:
    def __init__(self, path, folder, language, scale):
        self.env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:", QT_QPA_PLATFORM="xcb",
                        LC_ALL="C.UTF-8", LANGUAGE=DESKTOP_LANGUAGES[language], QT_SCALE_FACTOR=str(scale),
                        SDL_AUDIODRIVER="dummy")
        self.env.pop("XDG_RUNTIME_DIR", None)
        self.process = subprocess.Popen([path], cwd=folder, env=self.env)

    def end(self, main):
        key(main, "ctrl+q")
        if self.process.wait(timeout=10) != 0:
            raise TestFailure("the program did not end well")


def session(path, language, scale):
    text = texts_in(language)
    title = text("モグポン２")
    selection_title = text("モグポンの世界へようこそ")
    folder = tempfile.mkdtemp(prefix="mogpon-comforts-")

    program = Program(path, folder, language, scale)
    selection = wait_window(selection_title)
    key(selection, "Return")  # the first slot has no name yet
    name_box = wait_window(text("ユーザー名入力"))
    xdotool("type", "--delay", 50, "Taro")
    key(name_box, "Return")
    main = wait_window(title)
    wait_gone(selection_title)
    print("an empty slot asked for a name first")

    key(main, "F1")
    help_title = text("遊び方 - %1").replace("%1", title)
    help_window = wait_window(help_title)
    key(help_window, "Escape")
    wait_gone(help_title)
    key(main, f"alt+{access_key(text('ｹﾞｰﾑ(&G)'))}", access_key(text("バージョン情報(&A)")))
    about_title = text("%1について").replace("%1", title)
    about = wait_window(about_title)
    key(about, "Return")
    wait_gone(about_title)
    print("F1 opened the help, Esc closed it; the About box opened")

    key(main, f"alt+{access_key(text('ｵﾌﾟｼｮﾝ(&O) '))}", access_key(text("動作(&E)")))
    settings_title = text("細かな設定")
    settings = wait_window(settings_title)
    key(settings, "End", "Tab", "Tab", "Return")  # 180 s, then Enter on OK
    wait_gone(settings_title)
    key(main, f"alt+{access_key(text('ｵﾌﾟｼｮﾝ(&O) '))}", access_key(text("ﾌｫﾝﾄ(&F)")), "Return")  # 大
    print("Enter pressed the focused OK")

    key(main, "ctrl+n")
    time.sleep(1.5)
    key(main, "p")
    time.sleep(0.3)
    expect_still(main, "P")
    subprocess.run(["import", "-window", str(main), os.path.join(folder, "paused.png")], check=True)
    key(main, "p")
    expect_moving(main, "P")
    xdotool("windowminimize", "--sync", main)
    time.sleep(1.0)
    xdotool("windowactivate", "--sync", main, check=False)
    time.sleep(0.5)
    expect_still(main, "minimising")
    key(main, "p")
    expect_moving(main, "minimising")
    subprocess.run(["import", "-window", str(main), os.path.join(folder, "large-180.png")], check=True)
    print("paused by P and by minimising, and resumed by P")

    key(main, "ctrl+m")  # mid-tune
    time.sleep(0.5)
    if sound_setting(folder) != "false":
        raise TestFailure("Ctrl+M did not turn the sound off")
    key(main, "ctrl+s")
    result = wait_window(title, besides=(main,))
    key(result, "Return")
    table_title = text("優秀救出（叩き）者")
    table = wait_window(table_title)
    key(table, "Escape")
    wait_gone(table_title)
    key(main, "ctrl+h")
    table = wait_window(table_title)
    key(table, "Return")
    wait_gone(table_title)
    print("the table closed with Esc and with Enter")
    program.end(main)

    # The next run starts silent: Ctrl+M then turns the sound on.
    program = Program(path, folder, language, scale)
    selection = wait_window(selection_title)
    key(selection, "Return")  # Taro's slot
    main = wait_window(title)
    key(main, "ctrl+m")
    time.sleep(0.5)
    if sound_setting(folder) != "true":
        raise TestFailure("the sound was not off after the restart")
    program.end(main)
    print(f"the sound stayed off after a restart; screenshots in {folder}")


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("program")
    arguments.add_argument("--language", choices=sorted(DESKTOP_LANGUAGES), default="ja")
    arguments.add_argument("--scale", default="1")
    options = arguments.parse_args()
    with XServer(), WindowManager():
        try:
            session(os.path.realpath(options.program), options.language, options.scale)
        except (TestFailure, subprocess.TimeoutExpired) as failure:
            print(f"FAILED: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
