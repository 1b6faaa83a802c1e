#!/usr/bin/env python3
"""Hostile files and folders through the real program: one row per case.

Sound cases put a bad tune or effect, made here, in the folder the program starts in, where
it takes the place of the game's own. Three games in a row are played through X input
(choose the first player, start, stop at once with Ctrl+S, close the result box and the
high-score table a game of 0 points opens on a fresh table); after each one User.Dat and
Hscore.DAT hold what the rules say and the program sits idle. Then the main window is
closed, and the process must be gone within a second: a limit as a loop detector.

Refusal cases give the program files and folders others control (a linked record file, a
data folder another user owns or can write in) or a path that is no valid text: each ends
with its message box and status 1, and nothing outside the folder it plays in changes
(bytes, times, links), and nothing is made anywhere.

Usage: hostile_files_test.py <program> [case...]   (starts its own Xvfb)
"""

import os
import stat
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "audio", "fuzz"))
sys.path.insert(0, os.path.join(HERE, "..", "windows"))
from bad_input_test import (MIDIS, NOBODY, WAVS, check_score_file, check_user_file, players,  # noqa: E402
                            ranks_of, reachable_temporary_folder, table)
from hostile_corpus import END, NOTE, midi, track, wav  # noqa: E402
from program_driver import (HIGH_SCORE_TITLE, SELECTION_TITLE, TIME_SCALE, X11, Program, TestFailure,  # noqa: E402
                            XServer, run_cases)
from real_program_xvfb import check_idle  # noqa: E402

GAMES = 3
EXIT_LIMIT = 1.0  # seconds from the main window's close to the process's end
MIB = 1024 * 1024


# --- the bad files ---------------------------------------------------------------------

def division_zero_tune():
    return midi(0, track(NOTE + END))


def one_hertz_effect(size):
    """8-bit mono at 1 Hz: each byte a second, hundreds of thousands of samples once converted."""
    return wav(1, 8, 1, b"\x40" * (size - 44))


def effect_declaring_too_much():
    """586 bytes whose data chunk says it holds 3.6 GB."""
    return wav(8000, 8, 1, b"\x40" * 542, declared=3_600_000_000)


def microsecond_tune():
    """A quarter note at a tempo of one microsecond per quarter."""
    quarter = b"\x00\x90\x3c\x40\x83\x60\x80\x3c\x00"
    return midi(480, track(b"\x00\xff\x51\x03\x00\x00\x01" + quarter + END))


def variable_length(value):
    groups = [value & 0x7F]
    while value > 0x7F:
        value >>= 7
        groups.append(0x80 | value & 0x7F)
    return bytes(reversed(groups))


def huge_tune(path, size=200 * MIB):
    """A tune as valid as any, two seconds long, made 200 MB by a text event of zeros, which
    the file holds sparse."""
    text = size - 64
    head = b"\x00\xff\x01" + variable_length(text)
    tail = NOTE + END
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    with open(path, "wb") as out:
        out.write(header + b"MTrk" + struct.pack(">I", len(head) + text + len(tail)) + head)
        out.seek(text, os.SEEK_CUR)
        out.write(tail)


def files(content, *names):
    def make(folder):
        for name in names:
            with open(os.path.join(folder, name), "wb") as out:
                out.write(content)
    return make


def made_by(maker, name):
    return lambda folder: maker(os.path.join(folder, name))


class SoundCase:
    def __init__(self, name, make):
        self.name = name
        self.make = make


def sound_cases():
    title_tune, high_score_tune = MIDIS[0], MIDIS[2]
    return [
        SoundCase("a title tune with a division of 0", files(division_zero_tune(), title_tune)),
        SoundCase("a high-score tune with a division of 0", files(division_zero_tune(), high_score_tune)),
        SoundCase("6 KB effects at 1 Hz", files(one_hertz_effect(6200), *WAVS)),
        SoundCase("4 KB effects at 1 Hz", files(one_hertz_effect(4096), *WAVS)),
        SoundCase("effects declaring 3.6 GB", files(effect_declaring_too_much(), *WAVS)),
        SoundCase("a 200 MB title tune", made_by(huge_tune, title_tune)),
        SoundCase("a title tune a microsecond long", files(microsecond_tune(), title_tune)),
    ]


# --- the files and folders others control ---------------------------------------------

class RefusalCase:
    """prepare(root, folder) makes what the case needs and returns the program's arguments
    and environment; expect is "fails at start" or "fails after choosing"."""

    def __init__(self, name, expect, prepare):
        self.name = name
        self.expect = expect
        self.prepare = prepare


def victim(root):
    path = os.path.join(root, "victim")
    with open(path, "wb") as out:
        out.write(b"not the game's")
    os.utime(path, ns=(1_000_000_000, 1_000_000_000))
    return path


def linked(name, target_of):
    def prepare(root, folder):
        with open(os.path.join(folder, "User.Dat"), "wb") as out:
            out.write(players())
        with open(os.path.join(folder, "Hscore.DAT"), "wb") as out:
            out.write(table([0] * 10))
        path = os.path.join(folder, name)
        os.remove(path)
        os.symlink(target_of(root), path)
        return [], {}
    return prepare


def missing_file(root):
    return os.path.join(root, "made-through-a-link")


def players_folder(mode, owner=None):
    """--player-folder with the data folder already there, with that mode and owner."""
    def prepare(root, folder):
        data = os.path.join(root, "xdg", "mogpon2")
        os.makedirs(data)
        os.chmod(data, mode)
        if owner is not None:
            os.chown(data, owner, owner)
        return ["--player-folder"], {"XDG_DATA_HOME": os.path.join(root, "xdg")}
    return prepare


def not_text(name):
    """A name holding bytes that are not UTF-8."""
    return os.fsdecode(name)


def home_not_text(root, folder):
    home = os.path.join(root, not_text(b"home\xff\xfe"))
    os.mkdir(home, 0o700)
    return ["--player-folder"], {"HOME": home}


def data_home_not_text(root, folder):
    return ["--player-folder"], {"XDG_DATA_HOME": os.path.join(root, not_text(b"data\xe9"))}


def data_folder_not_text(root, folder):
    return ["--data-folder", os.path.join(root, not_text(b"games\xc3("), "mogpon2")], {}


def refusal_cases():
    return [
        RefusalCase("User.Dat linked to a file outside", "fails at start", linked("User.Dat", victim)),
        RefusalCase("Hscore.DAT linked to a file outside", "fails after choosing", linked("Hscore.DAT", victim)),
        RefusalCase("User.Dat linked to no file yet", "fails at start", linked("User.Dat", missing_file)),
        RefusalCase("Hscore.DAT linked to no file yet", "fails after choosing",
                    linked("Hscore.DAT", missing_file)),
        RefusalCase("a player's folder another user owns", "fails at start", players_folder(0o700, NOBODY)),
        RefusalCase("a player's folder its group can write", "fails at start", players_folder(0o770)),
        RefusalCase("a player's folder anyone can write", "fails at start", players_folder(0o777)),
        RefusalCase("a home folder whose name is not text", "fails at start", home_not_text),
        RefusalCase("a data home whose name is not text", "fails at start", data_home_not_text),
        RefusalCase("a data folder whose name is not text", "fails at start", data_folder_not_text),
    ]


# --- looking ---------------------------------------------------------------------------

def tree(root, inside, skip):
    """Every entry under root: its kind, mode, owner, bytes or link target, and, outside the
    folder inside, its modification time."""
    entries = {}
    for folder, names, file_names in os.walk(root):
        for name in names + file_names:
            path = os.path.join(folder, name)
            if path in skip:
                continue
            info = os.lstat(path)
            content = None
            if stat.S_ISREG(info.st_mode):
                with open(path, "rb") as f:
                    content = f.read()
            elif stat.S_ISLNK(info.st_mode):
                content = os.readlink(path)
            when = None if path.startswith(inside + os.sep) else info.st_mtime_ns
            entries[path] = (stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode), info.st_uid, content, when)
    return entries


def changes(before, after):
    return sorted(path for path in before.keys() | after.keys() if before.get(path) != after.get(path))


def read(folder, name):
    try:
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


# --- playing ---------------------------------------------------------------------------

class Runner:
    def __init__(self, program, work, scale):
        self.program = program
        self.work = work
        self.scale = scale

    def folders(self, index):
        root = os.path.join(self.work, f"case{index:02d}")
        folder = os.path.join(root, "play")
        os.makedirs(folder)
        home = os.path.join(root, "home")
        os.makedirs(home)
        return root, folder, home

    def start(self, folder, home, arguments=(), env=None):
        environment = {"MOGPON_ASSET_DIR": "", "HOME": home, "XDG_DATA_HOME": ""}
        environment.update(env or {})
        return Program([self.program, *arguments], folder, env=environment, timeout_scale=self.scale)

    def checked(self, program, play):
        try:
            outcome = play()
            report = program.sanitizer_report()
            if report:
                raise TestFailure("sanitizer report:\n" + report)
            return outcome
        except TestFailure as failure:
            raise TestFailure(f"{failure}\n  the program's output ends:\n{program.output_tail()}") from None
        finally:
            program.end()

    # Sound cases.

    def run_sound(self, case, index):
        root, folder, home = self.folders(index)
        case.make(folder)
        program = self.start(folder, home)
        return self.checked(program, lambda: self.play_three_games(program))

    def play_three_games(self, program):
        folder = program.folder
        program.enter_main_window()
        for game in range(1, GAMES + 1):
            self.play_one_game(program, game)
            check_idle(program.process.pid, f"after game {game}")
        closed = time.monotonic()
        program.close_main_window()
        try:
            status = program.process.wait(timeout=EXIT_LIMIT * self.scale)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the program did not end within {EXIT_LIMIT * self.scale:.1f} s of its window "
                              "closing") from None
        ended = time.monotonic() - closed
        if status != 0:
            raise TestFailure(f"status {status} after closing the main window")
        if read(folder, "User.Dat")[20:22] != GAMES.to_bytes(2, "little"):
            raise TestFailure(f"User.Dat does not count {GAMES} games")
        return f"{GAMES} games saved right, idle after each; ended {ended:.2f} s after its window closed"

    def play_one_game(self, program, game):
        folder = program.folder
        user_before, scores_before = read(folder, "User.Dat"), read(folder, "Hscore.DAT")
        ranks = ranks_of(scores_before, 0)
        try:
            program.play_to_result()
        except TestFailure as failure:
            raise TestFailure(f"game {game}: {failure}") from None
        if ranks:
            high_scores = program.wait_for(lambda: program.window(HIGH_SCORE_TITLE))
            if not high_scores:
                raise TestFailure(f"game {game}: the program ended instead of showing the high scores")
            program.settled(high_scores)
            x11 = X11()
            x11.close_window(high_scores)
            x11.close()
            if not program.wait_for(lambda: not program.window(HIGH_SCORE_TITLE)):
                raise TestFailure(f"game {game}: the program ended as the high scores closed")
        if not program.wait_for(lambda: read(folder, "User.Dat") != user_before):
            raise TestFailure(f"game {game}: the program ended with status {program.status()} before saving")
        program.settled(program.main)
        try:
            check_user_file(user_before, read(folder, "User.Dat"))
            check_score_file(scores_before, read(folder, "Hscore.DAT"), ranks)
        except TestFailure as failure:
            raise TestFailure(f"game {game}: {failure}") from None

    # Refusal cases.

    def run_refusal(self, case, index):
        root, folder, home = self.folders(index)
        arguments, env = case.prepare(root, folder)
        program = self.start(folder, home, arguments, env)
        skip = {program.stderr_path}
        before = tree(root, folder, skip)
        return self.checked(program, lambda: self.expect_refusal(case, program, root, before, skip))

    def expect_refusal(self, case, program, root, before, skip):
        kind, window = program.first_of(selection=lambda: program.window(SELECTION_TITLE),
                                        message=program.message_box)
        if kind == "selection":
            if case.expect != "fails after choosing":
                raise TestFailure("the selection window opened; expected a message box")
            program.choose_first_player(window)
            kind, window = program.first_of(message=program.message_box,
                                            main=lambda: not program.window(SELECTION_TITLE) and program.main_window())
            if kind == "main":
                raise TestFailure("the main window opened; expected a message box")
        elif kind == "message" and case.expect != "fails at start":
            raise TestFailure("a message box at start")
        if kind is None:
            raise TestFailure(f"the program ended with status {program.status()} without a message box")
        program.dismiss_message(window)
        status = program.status()
        if status != 1:
            raise TestFailure(f"status {status} after the message box, expected 1")
        changed = changes(before, tree(root, program.folder, skip))
        if changed:
            raise TestFailure(f"changed or made: {[os.path.relpath(path, root) for path in changed]}")
        return "message box, status 1, nothing changed"


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    wanted = sys.argv[2:]
    rows = [(case, Runner.run_sound) for case in sound_cases()] + \
        [(case, Runner.run_refusal) for case in refusal_cases()]
    with tempfile.TemporaryDirectory(prefix="mogpon-hostile-", dir=reachable_temporary_folder()) as work, \
            XServer():
        os.chmod(work, 0o755)
        runner = Runner(program, work, TIME_SCALE)
        failures = run_cases([case for case, _ in rows], wanted,
                             lambda case, index: rows[index][1](runner, case, index))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
