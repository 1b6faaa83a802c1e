#!/usr/bin/env python3
"""Bad input through the real program: one row per case.

Each case prepares a folder (odd data files, missing or broken pictures, effects, tunes or
soundfont, a folder the player cannot write to), starts the program there in one private
Xvfb and plays it as a player would. A case either plays (choose the first player, one short game stopped at once,
then close the main window: status 0, the files as the rules say) or ends with its message
box and status 1 and leaves every file as it was. Never a crash, a sanitizer report or a
hang: every wait has a time limit.

Usage: bad_input_test.py <program> <asset folder> [case...]   (starts its own Xvfb)
"""

import math
import os
import random
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_driver import (HIGH_SCORE_TITLE, SELECTION_TITLE, TIME_SCALE, Program, TestFailure, XServer,  # noqa: E402
                            run_cases)
from records import RECORD, int16, record, score_of, score_record, user_record  # noqa: E402

NOBODY = 65534
MIB = 1024 * 1024


def random_bytes(count, seed):
    return random.Random(seed).randbytes(count)


def players():
    return b"".join(user_record(f"Player{i}", games=i, average=10 * i, hits=i, shots=3 * i) for i in range(8))


def table(scores):
    return b"".join(score_record(f"Entry{i}", s, date=46000.0 + i, time_of_day=i / 10) for i, s in enumerate(scores))


def odd_dates():
    # NaN, infinite and huge dates and times, in the top entries and the last one.
    values = [(math.nan, 0.5), (math.inf, -math.inf), (-math.inf, math.nan), (1e300, -1e300), (0.0, math.inf)]
    records = [score_record(f"Date{i}", 0, date=d, time_of_day=t) for i, (d, t) in enumerate(values)]
    records += [score_record(f"Plain{i}", 0) for i in range(4)]
    records.append(score_record("Last", 0, date=math.nan, time_of_day=math.nan))
    return b"".join(records)


def names_outside_the_code_page():
    # Bytes that are no Shift-JIS character, lone lead bytes, a NEC-selected IBM code,
    # control characters and a name of all 0xFF.
    names = [b"\x80\xa0\xfd\xfe\xff" + b" " * 15, b"\x82" * 20, b"\xed\x40\x81" + b"A" * 17,
             b"\x01\x02\x1b\x7f\x00" * 4, b"\xff" * 20]
    users = b"".join((name + struct.pack("<hhhi", 1, 2, 3, 4)).ljust(RECORD, b"\0") for name in names)
    scores = b"".join((name + struct.pack("<hhhdd", 0, 30, 13, 46000.0, 0.25)).ljust(RECORD, b"\0") for name in names)
    return users, scores


class Case:
    """expect: "plays", "fails at start", "fails after choosing" or "fails on a hit"."""

    def __init__(self, name, expect, user_dat=None, hscore_dat=None, prepare=None, env=None, as_nobody=False,
                 own_assets=False, mount_namespace=None):
        self.name = name
        self.expect = expect
        self.user_dat = user_dat
        self.hscore_dat = hscore_dat
        self.prepare = prepare
        self.env = env or {}
        self.as_nobody = as_nobody
        self.own_assets = own_assets  # the program runs from a copy with no assets beside it
        self.mount_namespace = mount_namespace


def fifo(name):
    return lambda folder, assets: os.mkfifo(os.path.join(folder, name))


def folder_named(name):
    return lambda folder, assets: os.mkdir(os.path.join(folder, name))


def read_only_folder(folder, assets):
    os.chmod(folder, 0o555)


def writable_files_in_read_only_folder(folder, assets):
    for name in ("User.Dat", "Hscore.DAT"):
        os.chmod(os.path.join(folder, name), 0o666)
    os.chmod(folder, 0o555)


def read_only_files(folder, assets):
    for name in ("User.Dat", "Hscore.DAT"):
        os.chmod(os.path.join(folder, name), 0o444)


def without(*names):
    def prepare(folder, assets):
        for name in names:
            os.remove(os.path.join(folder, name))
    return prepare


def broken(*names, data=b"RIFF\x10\0\0\0WAVEfmt garbage"):
    def prepare(folder, assets):
        for name in names:
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)
    return prepare


def truncated(*names):
    def prepare(folder, assets):
        for name in names:
            path = os.path.join(folder, name)
            with open(path, "r+b") as f:
                f.truncate(os.path.getsize(path) // 3)
    return prepare


WAVS = ["decopopora.wav", "ite.wav", "mane.wav", "nza.wav", "rosia.wav", "ugyaaa.wav", "zunbara.wav"]
MIDIS = ["Mogpon.mid", "江戸.MID", "ｽｺｱ.MID"]
ODD_USERS, ODD_SCORES = names_outside_the_code_page()


def cases():
    rows = [Case("a fresh folder", "plays")]
    for size in (0, 1, 127, 129, MIB):
        rows.append(Case(f"User.Dat of {size} bytes", "plays", user_dat=random_bytes(size, size)))
        rows.append(Case(f"Hscore.DAT of {size} bytes", "plays", hscore_dat=random_bytes(size, size + 1)))
    rows += [
        Case("User.Dat of random bytes", "plays", user_dat=random_bytes(1024, 7)),
        Case("Hscore.DAT of random bytes", "plays", hscore_dat=random_bytes(1280, 8)),
        Case("Hscore.DAT with NaN and infinite dates", "plays", hscore_dat=odd_dates()),
        Case("names outside the code page", "plays", user_dat=ODD_USERS, hscore_dat=ODD_SCORES),
        # Names are always Shift-JIS (code page 932); the locale must not change that.
        Case("an invalid locale", "plays", user_dat=players(), hscore_dat=table([0] * 10),
             env={"LANG": "xx_XX.NO-SUCH-CODEPAGE", "LC_ALL": "bogus.CP99999"}),
        Case("User.Dat is a folder", "fails at start", prepare=folder_named("User.Dat")),
        Case("User.Dat is a FIFO", "fails at start", prepare=fifo("User.Dat")),
        Case("Hscore.DAT is a folder", "fails after choosing", user_dat=players(), prepare=folder_named("hscore.dat")),
        Case("Hscore.DAT is a FIFO", "fails after choosing", user_dat=players(), prepare=fifo("Hscore.DAT")),
        Case("a read-only folder", "fails at start", prepare=read_only_folder, as_nobody=True),
        Case("a read-only folder with both files writable", "plays", user_dat=players(),
             hscore_dat=table([50] * 9 + [0]), prepare=writable_files_in_read_only_folder, as_nobody=True),
        Case("read-only files", "fails at start", user_dat=players(), hscore_dat=table([0] * 10),
             prepare=read_only_files, as_nobody=True),
        Case("no target picture", "fails after choosing", user_dat=players(), hscore_dat=table([0] * 10),
             prepare=without("DECO1.BMP"), own_assets=True),
        Case("a broken target picture", "fails after choosing", user_dat=players(), hscore_dat=table([0] * 10),
             prepare=broken("DECO1.BMP", data=b"BM" + random_bytes(300, 9)), own_assets=True),
        # What is left of the picture still shows.
        Case("a truncated target picture", "plays", prepare=truncated("DECO1.BMP"), own_assets=True),
        Case("a broken hit picture", "fails on a hit", user_dat=players(), hscore_dat=table([0] * 10),
             prepare=broken("deco2.bmp", data=b"BM" + random_bytes(300, 10)), own_assets=True),
        Case("no hit picture", "fails on a hit", user_dat=players(), hscore_dat=table([0] * 10),
             prepare=without("deco2.bmp"), own_assets=True),
        Case("no effects", "plays", prepare=without(*WAVS), own_assets=True),
        Case("broken effects", "plays", prepare=broken(*WAVS), own_assets=True),
        Case("truncated effects", "plays", prepare=truncated(*WAVS), own_assets=True),
        Case("no tunes", "plays", prepare=without(*MIDIS), own_assets=True),
        Case("broken tunes", "plays", prepare=broken(*MIDIS, data=b"MThd\0\0\0\6\0\1\0\2\0\x60MTrk\xff\xff\xff\xff"),
             own_assets=True),
        Case("truncated tunes", "plays", prepare=truncated(*MIDIS), own_assets=True),
        Case("a soundfont setting that points nowhere", "plays", env={"SDL_SOUNDFONTS": "/nonexistent/none.sf2"}),
        Case("a broken soundfont", "plays", env={"SDL_SOUNDFONTS": "BROKEN_SOUNDFONT"}),
        Case("no soundfont on the system", "plays", env={"SDL_SOUNDFONTS": "/nonexistent/none.sf2"},
             mount_namespace="/usr/share/sounds"),
    ]
    return rows


def snapshot(folder):
    """Every entry of the folder with its kind, mode and bytes."""
    entries = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        info = os.lstat(path)
        data = None
        if stat.S_ISREG(info.st_mode):
            with open(path, "rb") as f:
                data = f.read()
        entries[name] = (stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode), data)
    return entries


def saved_state(folder, name):
    """What changes each time the program writes the file: its inode, time and bytes."""
    path = os.path.join(folder, name)
    try:
        info = os.stat(path)
        with open(path, "rb") as f:
            return (info.st_ino, info.st_mtime_ns, f.read())
    except OSError:
        return None


def data_files_of(entries):
    return {name: entry for name, entry in entries.items() if name.lower() in ("user.dat", "hscore.dat")}


def check_user_file(before, after):
    """After choosing slot 1 and one game with no clicks: all eight records written with
    their names kept (slot 1 named first when it had none) and zero filler, slot 1's games one more, nothing beyond record 8
    changed."""
    if len(after) != max(len(before), 8 * RECORD):
        raise TestFailure(f"User.Dat is {len(after)} bytes")
    if after[8 * RECORD:] != before[8 * RECORD:]:
        raise TestFailure("User.Dat changed beyond its eight records")
    for n in range(1, 9):
        old, new = record(before, n), record(after, n)
        # A slot without a name is named before it is played: the driver names it Taro.
        kept = old[:20] if n > 1 or old[:20].strip(b" \0") else b"Taro".ljust(20, b" ")
        if new[:20] != kept:
            raise TestFailure(f"User.Dat record {n}: name changed")
        if new[30:] != bytes(RECORD - 30):
            raise TestFailure(f"User.Dat record {n}: filler not zero")
        if n == 1:
            games = min(int16(old, 20) + 1, 32767)
            if int16(new, 20) != games or new[24:30] != old[24:30]:
                raise TestFailure(f"User.Dat record 1: games {int16(new, 20)}, expected {games}; or hits/shots changed")
        elif new[20:30] != old[20:30]:
            raise TestFailure(f"User.Dat record {n}: statistics changed")


def ranks_of(scores_before, final):
    ranks = 0
    for n in range(10, 0, -1):
        if final < score_of(scores_before, n):
            break
        ranks += 1
    return ranks


def check_score_file(before, after, ranks):
    """A game of 0 points: with no place earned the file is untouched; else the records
    above the new entry stay byte for byte, the ones below it moved down one, the new
    entry holds 0 points, 30 s and speed 13, and nothing beyond record 10 changed."""
    if ranks == 0:
        if after != before:
            raise TestFailure("Hscore.DAT changed although the game earned no place")
        return
    if len(after) != max(len(before), 10 * RECORD):
        raise TestFailure(f"Hscore.DAT is {len(after)} bytes")
    if after[10 * RECORD:] != before[10 * RECORD:]:
        raise TestFailure("Hscore.DAT changed beyond its ten records")
    place = 11 - ranks
    for n in range(1, 11):
        new = record(after, n)
        if n < place:
            if new != record(before, n):
                raise TestFailure(f"Hscore.DAT record {n} above the new entry changed")
        elif n == place:
            if new[20:26] != struct.pack("<hhh", 0, 30, 13):
                raise TestFailure(f"Hscore.DAT record {n}: not the new entry")
        elif new[20:42] != record(before, n - 1)[20:42] or new[42:] != bytes(RECORD - 42):
            raise TestFailure(f"Hscore.DAT record {n}: not record {n - 1} moved down")


class Runner:
    def __init__(self, program, assets, work, scale):
        self.program = program
        self.assets = assets
        self.work = work
        self.scale = scale
        self.broken_soundfont = os.path.join(work, "broken.sf2")
        with open(self.broken_soundfont, "wb") as out:
            out.write(b"RIFF\0\1\0\0sfbkLIST" + random_bytes(2000, 11))

    def executable_for(self, case, root):
        if case.as_nobody:
            return self.program_for_nobody()
        if not case.own_assets:
            return self.program
        # A copy with no asset folder beside it: only the working folder's files count.
        bin_folder = os.path.join(root, "bin")
        os.makedirs(bin_folder)
        copy = os.path.join(bin_folder, "mogpon2")
        shutil.copy2(self.program, copy)
        return copy

    def program_for_nobody(self):
        """The program with what a run needs beside it (the sound module, the assets),
        copied once into the work folder: the checkout may lie in a folder that only its
        owner can enter, such as root's home."""
        copy = os.path.join(self.work, "for-nobody", "mogpon2")
        if not os.path.exists(copy):
            source = os.path.dirname(self.program)
            os.makedirs(os.path.dirname(copy))
            shutil.copy2(self.program, copy)
            for name in os.listdir(source):
                if name.endswith(".so"):
                    shutil.copy2(os.path.join(source, name), os.path.dirname(copy))
            shutil.copytree(os.path.join(source, "assets"), os.path.join(os.path.dirname(copy), "assets"))
        return copy

    def environment_for_nobody(self):
        """The sanitizers' options with their suppression files copied where nobody can read them."""
        env = {}
        for variable in ("LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
            options = os.environ.get(variable)
            if not options:
                continue
            parts = []
            for part in options.split(":"):
                key, _, value = part.partition("=")
                if key == "suppressions" and value:
                    copy = os.path.join(self.work, "for-nobody", f"{variable.lower()}.supp")
                    shutil.copy2(value, copy)
                    os.chmod(copy, 0o644)
                    part = f"{key}={copy}"
                parts.append(part)
            env[variable] = ":".join(parts)
        return env

    def prepare(self, case, index):
        root = os.path.join(self.work, f"case{index:02d}")
        folder = os.path.join(root, "play")
        os.makedirs(folder)
        os.chmod(root, 0o755)
        if case.own_assets:
            for name in os.listdir(self.assets):
                shutil.copy2(os.path.join(self.assets, name), folder)
        if case.user_dat is not None:
            with open(os.path.join(folder, "User.Dat"), "wb") as out:
                out.write(case.user_dat)
        if case.hscore_dat is not None:
            with open(os.path.join(folder, "Hscore.DAT"), "wb") as out:
                out.write(case.hscore_dat)
        if case.as_nobody:
            for name in os.listdir(folder):
                os.chown(os.path.join(folder, name), NOBODY, NOBODY)
            os.chown(folder, NOBODY, NOBODY)
        if case.prepare:
            case.prepare(folder, self.assets)
        return root, folder

    def run(self, case, index):
        root, folder = self.prepare(case, index)
        executable = self.executable_for(case, root)
        env = {k: (self.broken_soundfont if v == "BROKEN_SOUNDFONT" else v) for k, v in case.env.items()}
        env.setdefault("MOGPON_ASSET_DIR", "")
        home = os.path.join(root, "home")
        os.makedirs(home)
        env["HOME"] = home
        user = None
        if case.as_nobody:
            os.chown(home, NOBODY, NOBODY)
            env["XDG_RUNTIME_DIR"] = home
            env.update(self.environment_for_nobody())
            user = NOBODY
        command = [executable]
        if case.mount_namespace:
            # The program's own view of the system, with an empty folder in that place.
            probe = subprocess.run(["unshare", "-m", "--propagation", "private", "true"], capture_output=True)
            if probe.returncode != 0:
                return "skipped (no mount namespaces here)"
            command = ["unshare", "-m", "--propagation", "private", "sh", "-c",
                       'mount -t tmpfs none "$0" && exec "$1"', case.mount_namespace, executable]
        before = snapshot(folder)
        program = Program(command, folder, env=env, user=user, timeout_scale=self.scale)
        try:
            outcome = self.play(case, program, before)
            report = program.sanitizer_report()
            if report:
                raise TestFailure("sanitizer report:\n" + report)
            return outcome
        except TestFailure as failure:
            raise TestFailure(f"{failure}\n  the program's output ends:\n{program.output_tail()}") from None
        finally:
            program.end()
            self.unlock(folder)

    def unlock(self, folder):
        os.chmod(folder, 0o755)

    def expect_message_and_status_1(self, program, before, box, folder):
        program.dismiss_message(box)
        status = program.status()
        if status != 1:
            raise TestFailure(f"status {status} after the message box, expected 1")
        after = snapshot(folder)
        if after != before:
            raise TestFailure(f"files changed: before {sorted(before)} after {sorted(after)}")
        return "message box, status 1, files untouched"

    def play(self, case, program, before):
        folder = program.folder
        kind, window = program.first_of(selection=lambda: program.window(SELECTION_TITLE),
                                        message=program.message_box)
        if kind is None:
            raise TestFailure(f"the program ended with status {program.status()} before any window")
        if kind == "message":
            if case.expect != "fails at start":
                raise TestFailure("a message box at start")
            return self.expect_message_and_status_1(program, before, window, folder)
        if case.expect == "fails at start":
            raise TestFailure("the selection window opened; expected a message box")

        program.choose_first_player(window)
        kind, window = program.first_of(message=program.message_box, main=program.main_window)
        if kind is None:
            raise TestFailure(f"the program ended with status {program.status()} after choosing a player")
        if kind == "main":
            # The main window shows itself before it reads the high-score file; the selection
            # window closes once that file is read, and a message about it comes up instead.
            main = window
            kind, window = program.first_of(message=program.message_box,
                                            main=lambda: not program.window(SELECTION_TITLE) and main)
            if kind is None:
                raise TestFailure(f"the program ended with status {program.status()} after its main window showed")
        if kind == "message":
            if case.expect != "fails after choosing":
                raise TestFailure("a message box after choosing a player")
            # The main window may come up behind its message box; both go.
            return self.expect_message_and_status_1(program, before, window, folder)
        if case.expect == "fails after choosing":
            raise TestFailure("the main window opened; expected a message box")

        program.main = window
        after_choosing = data_files_of(snapshot(folder))
        program.start_game()
        if case.expect == "fails on a hit":
            program.click_target_before_it_moves()
            box = program.wait_for(program.message_box)
            if not box:
                raise TestFailure(f"the program ended with status {program.status()} on a hit")
            program.dismiss_message(box)
            status = program.status()
            if status != 1:
                raise TestFailure(f"status {status} after the message box, expected 1")
            if data_files_of(snapshot(folder)) != after_choosing:
                raise TestFailure("the data files changed during the game")
            return "message box on the hit, status 1, files as before the game"

        program.stop_game()
        box = program.wait_for(program.message_box)
        if not box:
            raise TestFailure(f"the program ended with status {program.status()} at the end of the game")
        unsaved = saved_state(folder, "User.Dat")
        program.dismiss_message(box)
        user_before = before.get("User.Dat", (0, 0, b""))[2] or b""
        scores_before = (before.get("Hscore.DAT") or (0, 0, b""))[2] or b""
        ranks = ranks_of(scores_before, 0)
        if ranks:
            if not program.wait_for(lambda: program.window(HIGH_SCORE_TITLE)):
                raise TestFailure("the program ended instead of showing the high scores")
        else:
            # The high scores would open before the player is saved, the game's last step:
            # once that save is seen and the program has answered, they would be showing.
            if not program.wait_for(lambda: saved_state(folder, "User.Dat") != unsaved):
                raise TestFailure(f"the program ended with status {program.status()} before saving the player")
            program.settled(program.main)
            if program.window(HIGH_SCORE_TITLE):
                raise TestFailure("the high scores opened for a game that earned no place")
        program.close_main_window()
        status = program.status()
        if status != 0:
            raise TestFailure(f"status {status} after closing the main window")
        after = snapshot(folder)
        check_user_file(user_before, after["User.Dat"][2])
        check_score_file(scores_before, after["Hscore.DAT"][2], ranks)
        return f"played; {ranks} places earned, files as the rules say"


def reachable_temporary_folder():
    """The temporary folder when every user can pass through it and its parents, else /tmp:
    the cases run as nobody start the program from inside it."""
    folder = os.path.abspath(tempfile.gettempdir())
    path = folder
    while True:
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return "/tmp"
        parent = os.path.dirname(path)
        if parent == path:
            return folder
        path = parent


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    program, assets = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = sys.argv[3:]
    scale = TIME_SCALE
    with tempfile.TemporaryDirectory(prefix="mogpon-bad-input-", dir=reachable_temporary_folder()) as work, \
            XServer():
        os.chmod(work, 0o755)
        runner = Runner(program, assets, work, scale)
        failures = run_cases(list(cases()), wanted, runner.run, lambda case: case.expect)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
