#!/usr/bin/env python3
"""Plays many short games in the real program under a private Xvfb, through real X input,
and prints how its private dirty memory and PSS (from /proc/PID/smaps_rollup) grew after
the first games, every hundred games and at the end, and how busy it is while idle.

Each game: Esc, three misses on the bare field, Ctrl+S, Return on the result box, and the
high-score window closed as a window manager's close button closes it. Private dirty
memory is what the program itself has written and the system cannot take back; resident
memory would also count the pages of files read, which come and go. PSS adds the program's
share of the pages it maps with others, so it also moves as other programs that use the
same libraries start and end.

Usage: bench/program_soak.py <build>/windows/mogpon2 [games]   (default 620: 600 after the first 20)
tools/bench runs it too, and puts its figures in its table.
"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "program"))
from program_driver import HIGH_SCORE_TITLE, SELECTION_TITLE, X11, Program, TestFailure, XServer  # noqa: E402

WARM_UP = 20
GAMES = WARM_UP + 600
REPORT_EVERY = 100
MISSES = 3
SETTLE = 0.5  # seconds the program rests before a measurement: its closed windows freed


def memory_kb(pid):
    """Private dirty memory and PSS of the process, in kB."""
    figures = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            name, _, rest = line.partition(":")
            if name in ("Private_Dirty", "Pss"):
                figures[name] = int(rest.split()[0])
    return figures["Private_Dirty"], figures["Pss"]


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_load(pid, seconds=3.0):
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / seconds


def play_one_game(program, x11):
    program.start_game()
    for _ in range(MISSES):
        program.click(program.main, 40, 330)  # the bare field, below the start button
    program.stop_game()
    program.dismiss_message(program.wait_for(program.message_box))
    x11.close_window(program.wait_for(lambda: program.window(HIGH_SCORE_TITLE)))
    program.wait_for(lambda: not program.window(HIGH_SCORE_TITLE))


def measured(pid):
    """Private dirty memory and PSS once the program has rested."""
    time.sleep(SETTLE)
    return memory_kb(pid)


def growth_text(games, now, start):
    (dirty, pss), (dirty_start, pss_start) = now, start
    return (f"after {games} games: private dirty {dirty} kB ({dirty - dirty_start:+d} kB since game {WARM_UP}, "
            f"{(dirty - dirty_start) * 1024 / (games - WARM_UP):+.0f} bytes a game), "
            f"PSS {pss} kB ({pss - pss_start:+d} kB)")


def soak(program_path, games, report=print):
    """Plays the games in a fresh folder on a private Xvfb; returns the figures after the
    warm-up and at the end ({"games", "start": (dirty, pss), "end": (dirty, pss), "idle"}),
    each report line handed to report as it comes."""
    env = {"SDL_AUDIODRIVER": os.environ.get("SDL_AUDIODRIVER", "dummy"),
           "DBUS_SESSION_BUS_ADDRESS": os.environ.get("DBUS_SESSION_BUS_ADDRESS", "disabled:")}
    with tempfile.TemporaryDirectory() as folder, XServer():
        program = Program(os.path.abspath(program_path), folder, env)
        x11 = X11()
        try:
            selection = program.wait_for(lambda: program.window(SELECTION_TITLE))
            program.choose_first_player(selection)
            program.main = program.wait_for(program.main_window)
            pid = program.process.pid
            start = end = None
            for game in range(1, games + 1):
                play_one_game(program, x11)
                if game == WARM_UP:
                    start = measured(pid)
                    report(f"after {game} games: private dirty {start[0]} kB, PSS {start[1]} kB")
                elif start and (game % REPORT_EVERY == 0 or game == games):
                    end = measured(pid)
                    report(growth_text(game, end, start))
            idle = idle_load(pid)
            report(f"idle after the games: {idle * 100:.1f} % of a core")
            x11.close_window(program.main)
            program.status()
            return {"games": games, "start": start, "end": end, "idle": idle}
        finally:
            x11.close()
            program.end()


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    games = int(sys.argv[2]) if len(sys.argv) > 2 else GAMES
    try:
        soak(sys.argv[1], games, lambda line: print(line, flush=True))
    except TestFailure as failure:
        print(f"the run failed: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
