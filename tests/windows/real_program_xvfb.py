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
from program_driver import XServer  # noqa: E402

SELECTION = "モグポンの世界へようこそ"
NAME_INPUT = "ユーザー名入力"
MAIN = "モグポン２"
SETTINGS = "細かな設定"
HIGH_SCORES = "優秀救出（叩き）者"

IDLE_CPU_LIMIT = 0.20  # of one core, over IDLE_SPAN seconds: a loop detector, not a speed goal
IDLE_SPAN = 2.0
# Sanitizer builds run slower; every wait stretches by this factor.
TIME_SCALE = float(os.environ.get("MOGPON_TEST_TIME_SCALE", "1"))


class Failed(Exception):
    pass


def run(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


def windows_named(title):
    """Visible windows whose title is exactly title."""
    out = run("xdotool", "search", "--onlyvisible", "--name", f"^{title}$")
    return [w for w in out.split() if w]


def wait_for(what, condition, timeout):
    deadline = time.monotonic() + timeout * TIME_SCALE
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise Failed(f"timed out waiting for {what}")


def wait_window(title, timeout=15.0, besides=()):
    found = wait_for(f'the window "{title}"',
                     lambda: [w for w in windows_named(title) if w not in besides], timeout)
    window = found[0]
    check_title(window, title)
    return window


def check_title(window, caption):
    """The title a window manager shows is exactly the caption, nothing appended."""
    out = run("xprop", "-id", window, "_NET_WM_NAME")
    prefix = "_NET_WM_NAME(UTF8_STRING) = "
    if not out.startswith(prefix):
        raise Failed(f"window {window} has no _NET_WM_NAME: {out!r}")
    title = out[len(prefix):].strip()
    if title != f'"{caption}"':
        raise Failed(f"title {title} instead of \"{caption}\"")


def click(window, x, y, repeat=1):
    run("xdotool", "mousemove", "--window", window, str(x), str(y),
        "click", "--repeat", str(repeat), "--delay", "80", "1")


def key(window, *keys):
    run("xdotool", "windowactivate", "--sync", window)
    run("xdotool", "key", "--delay", "60", *keys)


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
        raise Failed(f"the program is busy {when}: {share:.0%} of one core")


def play_one_game(main, pid, number):
    key(main, "Escape")  # the start button is the window's cancel button
    time.sleep(1.0)
    click(main, 40, 330)  # a miss on the bare field
    start = time.monotonic()
    result = wait_window(MAIN, timeout=20.0, besides=(main,))
    print(f"game {number} ended by time-up after {time.monotonic() - start + 1:.1f} s")
    key(result, "Return")
    high_scores = wait_window(HIGH_SCORES)  # a fresh table takes every game
    key(high_scores, "alt+F4")
    wait_for("the high-score window to close", lambda: not windows_named(HIGH_SCORES), 5.0)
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
        run("xdotool", "type", "--delay", "50", "Taro")
        key(name_input, "Return")
        wait_for("the name box to close", lambda: not windows_named(NAME_INPUT), 5.0)
        click(selection, 60, 60, repeat=2)  # double-click the first slot
        main_window = wait_window(MAIN)
        wait_for("the selection window to close", lambda: not windows_named(SELECTION), 5.0)

        key(main_window, "alt+o", "e")  # ｵﾌﾟｼｮﾝ → 動作
        settings = wait_window(SETTINGS)
        click(settings, 37, 52, repeat=25)  # the time bar's left arrow: 30 s down to 10 s
        click(settings, 328, 124)  # OK
        wait_for("the settings dialog to close", lambda: not windows_named(SETTINGS), 5.0)

        play_one_game(main_window, game.pid, 1)
        play_one_game(main_window, game.pid, 2)

        with open(os.path.join(folder, "User.Dat"), "rb") as users:
            slot = users.read()[:128]
        if slot[:20] != b"Taro" + b" " * 16 or int.from_bytes(slot[20:22], "little") != 2:
            raise Failed(f"User.Dat slot 1 does not show Taro with two games: {slot[:30]!r}")
        if os.path.getsize(os.path.join(folder, "Hscore.DAT")) != 1280:
            raise Failed("Hscore.DAT is not a full table of ten records")

        key(main_window, "alt+F4")
        status = game.wait(timeout=10)
        if status != 0:
            raise Failed(f"the program ended with status {status}")
        output.seek(0)
        said = output.read().decode(errors="replace")
        if said:
            raise Failed(f"the program wrote to the terminal:\n{said}")
        print("two games played; titles exact; idle between games")
        return 0
    except (Failed, subprocess.TimeoutExpired) as failure:
        subprocess.run(["import", "-window", "root", os.path.join(folder, "failure.png")])
        print(f"FAILED: {failure} (screen: {folder}/failure.png)")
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
