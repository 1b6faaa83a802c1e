#!/usr/bin/env python3
"""A kill at any moment of a high-score save loses no entry that stays.

Ten entries of 0 points, E0 best to E9 last; a game of 0 points goes to the top and moves
all ten down one, which takes ten flushed writes. For each of them the real program is
killed (SIGKILL) just as that flush returns, by a preloaded library that counts the
flushes of Hscore.DAT. Then the table must still hold E0..E8 in order, exactly as far as
the save got, and the program must start on it again and play a game that saves whole.

Usage: crash_save_test.py <program> <kill_at_flush library>   (starts its own Xvfb)
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from program_driver import HIGH_SCORE_TITLE, TIME_SCALE, Program, TestFailure, XServer  # noqa: E402
from records import RECORD, int16, record, score_record, user_record  # noqa: E402

FLUSHES = 10
ENTRIES = [score_record(f"E{i}", 0, date=46000.0 + i, time_of_day=i / 10) for i in range(10)]
PLAYERS = b"".join(user_record(f"Player{i}", games=i) for i in range(8))


def is_new_entry(data):
    return data[20:26] == b"\0\0\x1e\0\x0d\0" and data[:2] == b"Pl"  # 0 points, 30 s, speed 13


def check_after_kill(scores, killed_at):
    """Records 10 down to 11 - k hold the entry from the record above; the rest are as
    they were, except that the new entry is in record 1 once all ten flushes are done."""
    if len(scores) != 10 * RECORD:
        raise TestFailure(f"Hscore.DAT is {len(scores)} bytes")
    names = [record(scores, n)[:3] for n in range(1, 11)]
    position = 0
    for i in range(9):
        try:
            position = names.index(ENTRIES[i][:3], position) + 1
        except ValueError:
            raise TestFailure(f"E{i} lost: records hold {names}") from None
    for n in range(1, 11):
        written = n > 10 - killed_at
        got = record(scores, n)
        if written and n == 1:
            if not is_new_entry(got):
                raise TestFailure("record 1 is not the new entry after the last flush")
        elif got != (ENTRIES[n - 2] if written else ENTRIES[n - 1]):
            raise TestFailure(f"record {n} holds {got[:3]!r}, expected {'moved' if written else 'unchanged'}")


def run(program_path, library, work, killed_at, scale):
    folder = os.path.join(work, f"kill{killed_at:02d}")
    os.makedirs(folder)
    with open(os.path.join(folder, "User.Dat"), "wb") as out:
        out.write(PLAYERS)
    with open(os.path.join(folder, "Hscore.DAT"), "wb") as out:
        out.write(b"".join(ENTRIES))

    env = {"LD_PRELOAD": library, "MOGPON_KILL_AT_FLUSH": str(killed_at)}
    if "ASAN_OPTIONS" in os.environ:  # the library is preloaded ahead of the sanitizer's runtime
        env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
    program = Program(program_path, folder, env=env, timeout_scale=scale)
    try:
        program.play_short_game()
        status = program.status()
        if status != -9:
            raise TestFailure(f"status {status}; expected the kill at flush {killed_at}")
    finally:
        program.end()
    with open(os.path.join(folder, "Hscore.DAT"), "rb") as f:
        scores = f.read()
    check_after_kill(scores, killed_at)
    with open(os.path.join(folder, "User.Dat"), "rb") as f:
        if f.read() != PLAYERS:
            raise TestFailure("User.Dat changed although the game's save was cut short before it")

    # The next start plays on the table it finds: the new game goes on top, all else moves down.
    program = Program(program_path, folder, timeout_scale=scale)
    try:
        program.play_short_game()
        if not program.wait_for(lambda: program.window(HIGH_SCORE_TITLE)):
            raise TestFailure(f"the program ended with status {program.status()} instead of showing the scores")
        program.close_main_window()
        status = program.status()
        if status != 0:
            raise TestFailure(f"status {status} after closing the main window of the next run")
        report = program.sanitizer_report()
        if report:
            raise TestFailure("sanitizer report:\n" + report)
    finally:
        program.end()
    with open(os.path.join(folder, "Hscore.DAT"), "rb") as f:
        next_scores = f.read()
    if not is_new_entry(record(next_scores, 1)) or next_scores[RECORD:] != scores[:9 * RECORD]:
        raise TestFailure("the next game did not move the table found down one place")
    with open(os.path.join(folder, "User.Dat"), "rb") as f:
        if int16(f.read(), 20) != 1:
            raise TestFailure("the next game was not counted in User.Dat")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program_path, library = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    scale = TIME_SCALE
    failures = 0
    with tempfile.TemporaryDirectory(prefix="mogpon-crash-") as work, XServer():
        for killed_at in range(1, FLUSHES + 1):
            try:
                run(program_path, library, work, killed_at, scale)
                print(f"ok    killed at flush {killed_at}: no entry lost, the next run played on", flush=True)
            except TestFailure as failure:
                failures += 1
                print(f"FAIL  killed at flush {killed_at}: {failure}", flush=True)
    print(f"{failures} of {FLUSHES} kills lost data or broke the next run" if failures else "every kill held")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
