#!/usr/bin/env python3
"""The installed Windows game under Wine, played as on Linux.

Usage: games_test.py BUILD   (BUILD: build-windows, with the installer)

In a fresh Wine prefix in Japanese, on a private Xvfb with openbox: the installer runs
silently; the game starts as its Start-menu entry starts it: the program, folder and
argument the entry holds, through Wine's start.exe, as the shell starts an entry (start.exe
given the entry itself reports an exit status of its own, not the game's); then the session of
the Linux build's real-program test through real X input (tests/windows/real_program_xvfb.py):
a player named and chosen, a 10 s time limit set, three games with a hit, misses, two
time-ups and a stop with Ctrl+S, each high-score table shown. User.Dat and Hscore.DAT in
%APPDATA%\\mogpon2 must be the bytes the session leaves on Linux (tests/program/records.py;
the table's dates and times apart), and what the game plays, recorded through SDL's disk
driver, must hold every effect and tune at its moment. The sound switched off and on
again before the games leaves mogpon2.ini in %LOCALAPPDATA%\\mogpon2. Last, the uninstaller
removes the game and leaves the player's files, all three as they were.

A failure leaves BUILD/games_test/: the screen (failure.png), the recording, the sounds.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "program"), os.path.join(HERE, "..", "windows")]
from games_disk_recording import DiskRecording  # noqa: E402
from program_driver import TestFailure, WindowManager, XServer, key  # noqa: E402
import real_program_xvfb  # noqa: E402
import shortcut  # noqa: E402

LOCALE = "ja_JP.UTF-8"
ENTRY = "モグポン２"  # the Start-menu entry's name in Japanese
PROGRAMS = "ProgramData/Microsoft/Windows/Start Menu/Programs"
# What the installer puts in the registry for all users: the entry in Windows' list of
# programs, and the game's folder.
REGISTRY_KEYS = ("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\mogpon2", "HKLM\\Software\\mogpon2")


def windows_path(path):
    """A path of this machine as a Windows program under Wine names it (drive Z:)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Prefix:
    """A fresh 64-bit Wine prefix, speaking Japanese."""

    def __init__(self, folder):
        self.settings = dict(WINEPREFIX=os.path.join(folder, "prefix"), WINEARCH="win64", WINEDEBUG="-all",
                             WINEDLLOVERRIDES="mscoree,mshtml=", LANG=LOCALE, LC_ALL=LOCALE)
        self.drive = os.path.join(self.settings["WINEPREFIX"], "drive_c")

    @property
    def env(self):
        """The environment now (the private X server's display included) and the prefix's."""
        return dict(os.environ, **self.settings)

    def run(self, *command):
        subprocess.run(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        subprocess.run(["wineserver", "-w"], env=self.env, check=True)

    def has_key(self, key):
        """Whether the prefix's registry holds the key."""
        return subprocess.run(["wine", "reg", "query", key], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def user_folder(self, name):
        """A folder of Wine's user, such as AppData/Roaming."""
        return glob.glob(os.path.join(self.drive, "users", "*", name))[0]

    def end(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)


class ShortcutRun:
    """The installed game, started through its Start-menu entry; its files in the player's
    folder, the test's sounds found through MOGPON_ASSET_DIR, its sound recorded through
    SDL's disk driver."""

    def __init__(self, prefix, entry, folder):
        self.prefix = prefix
        self.entry = entry  # the shortcut's fields
        self.folder = folder
        self.cwd = prefix.drive
        self.records = os.path.join(prefix.user_folder("AppData/Roaming"), "mogpon2")
        self.sounds = os.path.join(self.folder, "sounds")
        os.mkdir(self.sounds)

    def command(self):
        return ["wine", "start", "/wait", "/d", self.entry["working folder"], self.entry["target"],
                *self.entry["arguments"].split()]

    def environment(self, language):
        env = dict(self.prefix.env, MOGPON_ASSET_DIR=windows_path(self.sounds))
        env.pop("SDL_AUDIODRIVER", None)
        return env

    def sound_sink(self, recording):
        return DiskRecording(recording, windows_path)

    def program_id(self, process):
        """The game's own process, which start.exe had Wine start (as none of start.exe's
        children): the one of this prefix whose program is mogpon2.exe."""
        prefix = self.prefix.settings["WINEPREFIX"].encode()
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            for pid in filter(str.isdigit, os.listdir("/proc")):
                program = _held(pid, "cmdline").split(b"\0")[0].lower()
                if program.endswith(b"mogpon2.exe") and prefix in _held(pid, "environ"):
                    return int(pid)
            time.sleep(0.05)
        raise TestFailure("no process of mogpon2.exe in the prefix")

    def before_games(self, main_window):
        """The sound switched off and on again (Ctrl+M): the game keeps the switch in
        mogpon2.ini of the player's settings folder, which the uninstaller must leave too."""
        key(main_window, "ctrl+m", "ctrl+m")

    def unexpected_output(self, said):
        """What the game said, but SDL's notice that its disk driver records and Wine's
        ALSA driver finding no sound card on this machine."""
        notice = ("You are using the SDL disk i/o audio driver!", "Writing to file [", "ALSA lib ")
        return "".join(line for line in said.splitlines(keepends=True) if not any(n in line for n in notice))


def _held(pid, part):
    """A process's command line or environment; nothing once it has ended."""
    try:
        with open(f"/proc/{pid}/{part}", "rb") as held:
            return held.read()
    except OSError:
        return b""


def install(prefix, installer):
    prefix.run("wineboot", "--init")
    prefix.run("wine", windows_path(installer), "/S")
    entry = os.path.join(prefix.drive, PROGRAMS, f"{ENTRY}.lnk")
    if not os.path.isfile(entry):
        raise TestFailure(f"no Start-menu entry {ENTRY}")
    missing = [key for key in REGISTRY_KEYS if not prefix.has_key(key)]
    if missing:
        raise TestFailure(f"the installer made no {', '.join(missing)}")
    with open(entry, "rb") as link:
        fields = {name: value.rstrip("\0") for name, value in shortcut.read(link.read()).items()}
    if fields.get("arguments") != "--player-folder" or "working folder" not in fields:
        raise TestFailure(f"the Start-menu entry does not pass --player-folder in a folder: {fields}")
    return fields


def uninstall(prefix, players):
    """The uninstaller removes the game, its Start-menu entry and its registry keys, and
    leaves the player's files as they were."""
    missing = [path for path in players if not os.path.isfile(path)]
    if missing:
        raise TestFailure(f"the game made no {', '.join(missing)}")
    kept = {path: open(path, "rb").read() for path in players}
    prefix.run("wine", "C:\\Program Files\\mogpon2\\uninstall.exe", "/S")
    left = os.path.join(prefix.drive, "Program Files", "mogpon2")
    if os.path.exists(left):
        raise TestFailure(f"the uninstaller left {os.listdir(left)}")
    if os.path.exists(os.path.join(prefix.drive, PROGRAMS, f"{ENTRY}.lnk")):
        raise TestFailure("the uninstaller left the Start-menu entry")
    left = [key for key in REGISTRY_KEYS if prefix.has_key(key)]
    if left:
        raise TestFailure(f"the uninstaller left {', '.join(left)}")
    for path, data in kept.items():
        if not os.path.isfile(path) or open(path, "rb").read() != data:
            raise TestFailure(f"the uninstaller changed the player's {path}")
    print(f"uninstalled; the player's files stay ({', '.join(os.path.basename(p) for p in kept)})")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    installer, = glob.glob(os.path.join(sys.argv[1], "mogpon2-*-windows-x64.exe"))
    evidence = os.path.join(sys.argv[1], "games_test")
    shutil.rmtree(evidence, ignore_errors=True)
    os.mkdir(evidence)
    work = tempfile.mkdtemp(prefix="mogpon-wine-")
    prefix = Prefix(work)
    try:
        with XServer(), WindowManager():
            entry = install(prefix, installer)
            print(f"installed, with the Start-menu entry {ENTRY}")
            run = ShortcutRun(prefix, entry, evidence)
            if real_program_xvfb.play(run, 3, "ja", "disk", sound=True) != 0:
                return 1
            players = [os.path.join(run.records, name) for name in ("User.Dat", "Hscore.DAT")]
            players.append(os.path.join(prefix.user_folder("AppData/Local"), "mogpon2", "mogpon2.ini"))
            uninstall(prefix, players)
        print("the installed game plays under Wine as on Linux")
        shutil.rmtree(evidence)
        return 0
    except (TestFailure, subprocess.CalledProcessError) as failure:
        print(f"FAILED: {failure}")
        return 1
    finally:
        prefix.end()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
