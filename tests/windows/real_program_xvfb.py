#!/usr/bin/env python3
"""The real program under Xvfb with a window manager, played as a player plays it, through
real X input: name a slot, choose it, set a 10 s time limit, then two games in a row, each
started with Esc and ended by time-up, the result box closed with Enter and the high-score
window closed from the window manager.

Checks that every window's title is exactly its caption, that the program is idle between
the games (a loop on the event loop would show up as CPU time), that both data files hold
what two games leave, and that the program ends when its main window is closed.

Usage: real_program_xvfb.py PROGRAM
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from program_driver import TestFailure, XServer, click, key, wait_for, wait_gone, xdotool  # noqa: E402
import program_driver  # noqa: E402

SELECTION = "モグポンの世界へようこそ"
NAME_INPUT = "ユーザー名入力"
MAIN = "モグポン２"
SETTINGS = "細かな設定"
HIGH_SCORES = "優秀救出（叩き）者"

IDLE_CPU_LIMIT = 0.20  # of one core, over IDLE_SPAN seconds: a loop detector, not a speed goal
IDLE_SPAN = 2.0


def wait_window(title, seconds=15.0, besides=()):
    window = program_driver.wait_window(title, seconds, besides)
    check_title(window, title)
    return window


def check_title(window, caption):
    """The title a window manager shows is exactly the caption, nothing appended."""
    out = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True, text=True).stdout
    prefix = "_NET_WM_NAME(UTF8_STRING) = "
    if not out.startswith(prefix):
        raise TestFailure(f"window {window} has no _NET_WM_NAME: {out!r}")
    title = out[len(prefix):].strip()
    if title != f'"{caption}"':
        raise TestFailure(f"title {title} instead of \"{caption}\"")


def cpu_seconds(pid):
    """User and system time of the whole process, all threads."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def check_idle(pid, when):
    before = cpu_seconds(pid)
    time.sleep(IDLE_SPAN)
    share = (cpu_seconds(pid) - before) / IDLE_SPAN
    print(f"CPU {when}: {share:.1%} of one core over {IDLE_SPAN:.0f} s")
    if share >= IDLE_CPU_LIMIT:
        raise TestFailure(f"the program is busy {when}: {share:.0%} of one core")


def play_one_game(main, pid, number):
    key(main, "Escape")  # the start button is the window's cancel button
    time.sleep(1.0)
    click(main, 40, 330)  # a miss on the bare field
    start = time.monotonic()
    result = wait_window(MAIN, 20.0, besides=(main,))
    print(f"game {number} ended by time-up after {time.monotonic() - start + 1:.1f} s")
    key(result, "Return")
    high_scores = wait_window(HIGH_SCORES)  # a fresh table takes every game
    key(high_scores, "alt+F4")
    wait_gone(HIGH_SCORES)
    time.sleep(0.5)
    check_idle(pid, f"after game {number}")


def main():
    with XServer():
        return play(os.path.realpath(sys.argv[1]))


def play(program):
    folder = tempfile.mkdtemp(prefix="mogpon-real-")
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:", QT_QPA_PLATFORM="xcb")
    # As on a machine without a sound card or a desktop session (CI, root over ssh), where
    # the game must play silent and say nothing.
    env.pop("SDL_AUDIODRIVER", None)
    env.pop("XDG_RUNTIME_DIR", None)
    # openbox runs its --startup command once it manages windows; a window mapped earlier
    # would go unframed.
    ready = os.path.join(folder, "wm-ready")
    wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", f"touch {ready}"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    wait_for("the window manager", lambda: os.path.exists(ready), 30.0)
    output = tempfile.TemporaryFile()
    game = subprocess.Popen([program], cwd=folder, env=env, stdout=output, stderr=subprocess.STDOUT)
    try:
        selection = wait_window(SELECTION)
        check_idle(game.pid, "at the selection window")
        click(selection, 352, 124)  # 作成
        name_input = wait_window(NAME_INPUT)
        xdotool("type", "--delay", 50, "Taro")
        key(name_input, "Return")
        wait_gone(NAME_INPUT)
        click(selection, 60, 60, repeat=2)  # double-click the first slot
        main_window = wait_window(MAIN)
        wait_gone(SELECTION)

        key(main_window, "alt+o", "e")  # ｵﾌﾟｼｮﾝ → 動作
        settings = wait_window(SETTINGS)
        click(settings, 37, 52, repeat=25)  # the time bar's left arrow: 30 s down to 10 s
        click(settings, 328, 124)  # OK
        wait_gone(SETTINGS)

        play_one_game(main_window, game.pid, 1)
        play_one_game(main_window, game.pid, 2)

        with open(os.path.join(folder, "User.Dat"), "rb") as users:
            slot = users.read()[:128]
        if slot[:20] != b"Taro" + b" " * 16 or int.from_bytes(slot[20:22], "little") != 2:
            raise TestFailure(f"User.Dat slot 1 does not show Taro with two games: {slot[:30]!r}")
        if os.path.getsize(os.path.join(folder, "Hscore.DAT")) != 1280:
            raise TestFailure("Hscore.DAT is not a full table of ten records")

        key(main_window, "alt+F4")
        status = game.wait(timeout=10)
        if status != 0:
            raise TestFailure(f"the program ended with status {status}")
        output.seek(0)
        said = output.read().decode(errors="replace")
        if said:
            raise TestFailure(f"the program wrote to the terminal:\n{said}")
        print("two games played; titles exact; idle between games")
        return 0
    except (TestFailure, subprocess.TimeoutExpired) as failure:
        subprocess.run(["import", "-window", "root", os.path.join(folder, "failure.png")])
        print(f"FAILED: {failure} (screen: {folder}/failure.png)")
        output.seek(0)
        said = output.read().decode(errors="replace")
        if said:
            print(f"the program wrote:\n{said}")
        return 1
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(timeout=5)
            except subprocess.TimeoutExpired:
                game.kill()
        wm.terminate()


if __name__ == "__main__":
    sys.exit(main())
