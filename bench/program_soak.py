#!/usr/bin/env python3
"""Plays many short games in the real program under a private Xvfb and prints how its
resident memory grew after the first games, and how busy it is while idle.

Usage: bench/program_soak.py <build>/windows/mogpon2 [games]   (default 300 games)
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "program"))
from program_driver import HIGH_SCORE_TITLE, SELECTION_TITLE, X11, Program, TestFailure, XServer  # noqa: E402

WARM_UP = 20


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_load(pid, seconds=3.0):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / seconds


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
    os.environ.setdefault("DBUS_SESSION_BUS_ADDRESS", "disabled:")
    with tempfile.TemporaryDirectory() as folder, XServer():
        program = Program(os.path.abspath(sys.argv[1]), folder)
        x11 = X11()
        try:
            selection = program.wait_for(lambda: program.window(SELECTION_TITLE))
            program.choose_first_player(selection)
            program.main = program.wait_for(program.main_window)
            pid = program.process.pid
            for game in range(games):
                program.start_game()
                time.sleep(0.15)
                program.stop_game()
                program.dismiss_message(program.wait_for(program.message_box))
                x11.close_window(program.wait_for(lambda: program.window(HIGH_SCORE_TITLE)))
                program.wait_for(lambda: not program.window(HIGH_SCORE_TITLE))
                if game + 1 == WARM_UP:
                    time.sleep(0.5)
                    start = resident_kb(pid)
            time.sleep(0.5)
            grown = resident_kb(pid) - start
            print(f"{games} games: resident memory {resident_kb(pid)} kB, grew {grown} kB over the last "
                  f"{games - WARM_UP} ({grown * 1024 / (games - WARM_UP):.0f} bytes a game)")
            print(f"idle after the games: {idle_load(pid) * 100:.1f} % of a core")
            x11.close_window(program.main)
            program.status()
        except TestFailure as failure:
            print(f"the run failed: {failure}")
            return 1
        finally:
            x11.close()
            program.end()
    return 0


if __name__ == "__main__":
    sys.exit(main())
