#!/usr/bin/env python3
"""The figures of the game's weight, against a bare Qt 6 window, on the real programs under
Xvfb with openbox as window manager (both programs alike). Run by tools/bench, which
builds everything first; run it under xvfb-run.

Usage: real_program_bench.py BUILD_DIR [--pairs N] [--peers] [--soak-games N] [--out FILE]

1. Start-up pairs: the game and the bare window (bench/bare_window) one after the other,
   the order alternating from pair to pair. Each is started by bench/first_map, which
   times exec → first window mapped from the X server's MapNotify and reads the program's
   CPU time (all threads) at that moment. Then: memory 2 s after the start (private dirty,
   PSS and RSS), idle CPU over 3 s; for the game also the idle main window after a slot is
   double-clicked, and the memory and the number of threads 5 s into a game.
   Then as many pairs of the game and bench/text_window, the bare window with the game's
   Japanese prompt in the game's face: the first-window figures only, to tell what text
   alone costs (the bare window draws none). With --peers, GNOME Mines and KMines as many
   times each, their first window measured as the game's.
2. One long session of the game, driven with real X input through xdotool: the settings
   set to 180 s at speed level 30; the high-score window opened and its tune left to end,
   then the idle CPU with no tune sounding; one 180 s game played to time-up with the
   bench build of the game (mogpon2-traced, its ticks traced into MOGPON_TICK_TRACE) and its memory sampled every second; then 30
   short games (start, Ctrl+S) and 60 high-score windows, with the memory after each.
3. The sound figures from bench/audio_bench (SDL's dummy driver, as in the game runs).
4. bench/program_soak.py: 620 short games (--soak-games) on a display of its own, private
   dirty memory and PSS after the 20th and at the end.
5. The game on a real sound server (tests/windows/sound_server.py: PulseAudio of its own
   with a null sink): its CPU over 3 s and the streams it holds open on the server, at the
   selection window, at the main window before the first game, after the high-score
   window's tune has ended (nothing follows it), in a game, after the game
   (the title tune repeating) and after the sound is switched off there (Ctrl+M).

Figures only: nothing here passes or fails. CPU times are the kernel's nanosecond clocks
(the process CPU-time clock for all threads, /proc/PID/task/PID/schedstat for one
thread), not the 10 ms ticks of /proc/PID/stat.
"""
import argparse
import ctypes
import datetime
import json
import os
import platform
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SELECTION = "モグポンの世界へようこそ"
MAIN = "モグポン２"
SETTINGS = "細かな設定"
HIGH_SCORES = "優秀救出（叩き）者"
BARE = "bare window"
# The peers tools/bench --peers installs: GNOME's and KDE's Minesweeper.
PEERS = (("GNOME Mines", ["gnome-mines"]), ("KMines", ["kmines"]))
PEER_PACKAGES = ("gnome-mines", "kmines")
TEXT = "text window"

STARTUP_SETTLE = 2.0   # s after the start: memory read, idle span begins after
IN_GAME = 5.0          # s into a game: its memory and threads read
IDLE_SPAN = 3.0        # s of idle CPU measured each time
LONG_GAME_SECONDS = 180
LONG_GAME_LEVEL = 30
SHORT_GAMES = 30
HIGH_SCORE_WINDOWS = 60

LIBC = ctypes.CDLL(None, use_errno=True)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "program"))
# X input as the real-program tests give it.
from program_driver import NAME_BOX_TITLE  # noqa: E402
from program_driver import TestFailure as Failed  # noqa: E402
from program_driver import WindowManager, click, key, wait_for, wait_gone, wait_window, windows_named, xdotool  # noqa: E402
import program_soak  # noqa: E402
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "windows"))
import sound_server  # noqa: E402


def enter_first_slot(selection):
    """Double-clicks the first slot; in a fresh folder the slot is empty and asks for a
    name first, which is given. Returns the main window."""
    click(selection, 60, 60, repeat=2)
    wait_for("the name box or the main window", lambda: windows_named(NAME_BOX_TITLE) or windows_named(MAIN), 15.0)
    name_box = windows_named(NAME_BOX_TITLE)
    if name_box:
        xdotool("windowactivate", "--sync", name_box[0], check=False)
        xdotool("type", "--delay", 30, "Taro")
        key(name_box[0], "Return")
    return wait_window(MAIN)


# --- One running program ----------------------------------------------------------------

class Launched:
    """A program started through first_map: its pid, first-map time and CPU at the map."""

    def __init__(self, first_map, argv, cwd, env):
        self.watch = subprocess.Popen([first_map, *argv], cwd=cwd, env=env, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        self.start = time.monotonic()
        first = self.watch.stdout.readline()
        if not first.startswith("pid="):
            self.watch.wait()
            raise Failed(f"first_map did not start {argv[0]}: {first!r}")
        self.pid = int(first.split("=")[1])
        try:
            clock = ctypes.c_int()
            if LIBC.clock_getcpuclockid(self.pid, ctypes.byref(clock)) != 0:
                raise Failed("no CPU-time clock for the program")
            self.cpu_clock = clock.value
            fields = dict(f.split("=") for f in self.watch.stdout.readline().split())
            if fields.get("map_ms", "none") == "none":
                raise Failed(f"{os.path.basename(argv[0])} mapped no window")
            self.map_ms = float(fields["map_ms"])
            self.map_cpu_ms = float(fields["cpu_ms"])
        except Failed:
            self.stop()
            raise

    def reset_peak_memory(self):
        """Starts VmHWM afresh from the resident memory now (proc(5): clear_refs)."""
        with open(f"/proc/{self.pid}/clear_refs", "w") as refs:
            refs.write("5")

    def cpu_seconds(self):
        return time.clock_gettime(self.cpu_clock)

    def status_mb(self, field):
        with open(f"/proc/{self.pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) / 1024.0
        raise Failed(f"no {field} for the program")

    def memory(self):
        """The program's memory now, in MB: private dirty (written pages no other process
        shares, which the system can only swap, never drop), PSS (every page the program maps
        shared out among the processes that map it) and RSS, from /proc/PID/smaps_rollup."""
        fields = {}
        with open(f"/proc/{self.pid}/smaps_rollup") as rollup:
            for line in rollup:
                parts = line.split()
                if len(parts) == 3 and parts[2] == "kB":
                    fields[parts[0].rstrip(":")] = int(parts[1]) / 1024.0
        return {"private_dirty": fields["Private_Dirty"], "pss": fields["Pss"], "rss": fields["Rss"]}

    def threads(self):
        return len(os.listdir(f"/proc/{self.pid}/task"))

    def idle_share(self, span=IDLE_SPAN):
        """CPU of all threads over span seconds, as a share of one core."""
        before, start = self.cpu_seconds(), time.monotonic()
        time.sleep(span)
        return (self.cpu_seconds() - before) / (time.monotonic() - start)

    def sleep_until(self, seconds_after_start):
        left = self.start + seconds_after_start - time.monotonic()
        if left > 0:
            time.sleep(left)

    def stop(self):
        if self.watch.poll() is None:
            try:
                os.kill(self.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.watch.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.kill(self.pid, signal.SIGKILL)
                self.watch.wait()


# --- Figures ----------------------------------------------------------------------------

def median(values):
    return statistics.median(values) if values else None


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[round(fraction * (len(ordered) - 1))] if ordered else None


def midi_seconds(path):
    """Length of a standard MIDI file up to its last event, following its tempo map."""
    with open(path, "rb") as midi:
        data = midi.read()
    if data[:4] != b"MThd":
        raise ValueError("not a MIDI file")

    def variable_length(chunk, i):
        """The number stored at chunk[i] in MIDI's 7-bits-a-byte form, and where it ends."""
        value = 0
        while True:
            byte = chunk[i]
            i += 1
            value = (value << 7) | (byte & 0x7F)
            if byte < 0x80:
                return value, i

    division = int.from_bytes(data[12:14], "big")
    pos, tempos, last_tick = 8 + int.from_bytes(data[4:8], "big"), [(0, 500000)], 0
    while pos + 8 <= len(data):
        length = int.from_bytes(data[pos + 4:pos + 8], "big")
        chunk, pos = data[pos + 8:pos + 8 + length], pos + 8 + length
        tick, i, status = 0, 0, 0
        while i < len(chunk):
            delta, i = variable_length(chunk, i)
            tick += delta
            if chunk[i] >= 0x80:
                status = chunk[i]
                i += 1
            if status == 0xFF:
                kind = chunk[i]
                size, i = variable_length(chunk, i + 1)
                if kind == 0x51:
                    tempos.append((tick, int.from_bytes(chunk[i:i + 3], "big")))
                i += size
            elif status in (0xF0, 0xF7):
                size, i = variable_length(chunk, i)
                i += size
            else:
                i += 1 if status & 0xF0 in (0xC0, 0xD0) else 2
        last_tick = max(last_tick, tick)
    seconds, at, tempo = 0.0, 0, 500000
    for change_tick, change_tempo in sorted(tempos):
        if change_tick >= last_tick:
            break
        seconds += (change_tick - at) * tempo / division / 1e6
        at, tempo = change_tick, change_tempo
    return seconds + (last_tick - at) * tempo / division / 1e6


def find_ignoring_case(folder, name):
    for entry in sorted(os.listdir(folder)):
        if entry.lower() == name.lower():
            return os.path.join(folder, entry)
    return None


def peer_versions():
    """The peers' Debian packages and versions, as dpkg has them."""
    out = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Version}, ", *PEER_PACKAGES],
                         capture_output=True, text=True).stdout
    return out.strip().rstrip(",")


def peer_program(name):
    """Where a peer is installed: Debian puts games in /usr/games, which PATH may leave out."""
    return shutil.which(name, path=os.environ.get("PATH", os.defpath) + os.pathsep + "/usr/games")


# --- The runs ---------------------------------------------------------------------------

class Bench:
    def __init__(self, build):
        self.build = os.path.realpath(build)
        self.game = os.path.join(self.build, "windows", "mogpon2")
        # The same program with its timer ticks traced (bench/tick_trace.cpp), for the long session.
        self.traced_game = os.path.join(self.build, "windows", "mogpon2-traced")
        self.bare = os.path.join(self.build, "bench", "bare_window")
        self.text = os.path.join(self.build, "bench", "text_window")
        self.first_map = os.path.join(self.build, "bench", "first_map")
        self.audio_bench = os.path.join(self.build, "bench", "audio_bench")
        self.work = tempfile.mkdtemp(prefix="mogpon-bench-")
        # The game picks its own sound output, as on a player's machine: with no sound card
        # here that is its silent clock, which rests when nothing sounds. SDL's dummy driver
        # would keep a thread feeding it.
        self.env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:", QT_QPA_PLATFORM="xcb")
        self.env.pop("SDL_AUDIODRIVER", None)
        self.env.pop("MOGPON_TICK_TRACE", None)
        self.notes = []
        self.games, self.bares = [], []  # by startup_pairs
        self.text_games, self.texts = [], []  # by text_pairs
        self.short_games = SHORT_GAMES
        self.peers = {}  # by peer_runs: name → figures of each run
        self.soak = None  # by program_soak.soak: memory after its warm-up and at its end
        self.sound_server = None  # by sound_server_idle: CPU and streams at each moment

    def fresh_folder(self, name):
        folder = os.path.join(self.work, name)
        os.makedirs(folder)
        return folder

    # 1. Start-up pairs.
    def game_startup(self, number):
        program = Launched(self.first_map, [self.game], self.fresh_folder(f"startup-{number}"), self.env)
        try:
            figures = {"map_ms": program.map_ms, "map_cpu_ms": program.map_cpu_ms}
            selection = wait_window(SELECTION)
            program.sleep_until(STARTUP_SETTLE)
            figures.update(program.memory())
            figures["idle_selection"] = program.idle_share()
            main = enter_first_slot(selection)
            time.sleep(STARTUP_SETTLE)  # the start-up effect ends
            figures["idle_main"] = program.idle_share()
            key(main, "Escape")  # a game of the usual 30 s
            time.sleep(IN_GAME)
            figures["game"] = program.memory()
            figures["game_threads"] = program.threads()
            return figures
        finally:
            program.stop()

    def bare_startup(self, number):
        program = Launched(self.first_map, [self.bare], self.fresh_folder(f"bare-{number}"), self.env)
        try:
            figures = {"map_ms": program.map_ms, "map_cpu_ms": program.map_cpu_ms}
            wait_window(BARE)
            program.sleep_until(STARTUP_SETTLE)
            figures.update(program.memory())
            figures["idle"] = program.idle_share()
            return figures
        finally:
            program.stop()

    def alternating_pairs(self, pairs, game, other, what):
        """Runs game(number) and other(number) pair after pair, the order alternating from
        pair to pair; returns both lists of figures. A pair with a failed run is left out."""
        games, others = [], []
        for number in range(pairs):
            order = (game, other) if number % 2 == 0 else (other, game)
            try:
                runs = {run: run(number) for run in order}
            except Failed as failure:
                self.notes.append(f"{what} {number + 1} left out: {failure}.")
                continue
            games.append(runs[game])
            others.append(runs[other])
            print(f"{what} {number + 1}/{pairs}: game {runs[game]['map_ms']:.0f} ms, "
                  f"other {runs[other]['map_ms']:.0f} ms to the first window", file=sys.stderr)
        return games, others

    def startup_pairs(self, pairs):
        self.games, self.bares = self.alternating_pairs(pairs, self.game_startup, self.bare_startup, "Pair")

    def first_window(self, argv, title, folder):
        program = Launched(self.first_map, argv, self.fresh_folder(folder), self.env)
        try:
            wait_window(title)
            return {"map_ms": program.map_ms, "map_cpu_ms": program.map_cpu_ms}
        finally:
            program.stop()

    def text_pairs(self, pairs):
        """The game's first window beside bench/text_window's."""
        self.text_games, self.texts = self.alternating_pairs(
            pairs, lambda number: self.first_window([self.game], SELECTION, f"text-game-{number}"),
            lambda number: self.first_window([self.text], TEXT, f"text-{number}"), "Text-window pair")

    # Peers: other small desktop games, their first window measured as the game's is.
    def peer_runs(self, runs):
        """Each peer's first window, runs times. KDE's programs end without a session bus,
        so the peers have one of their own (the game and the bare window run without)."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdout=subprocess.PIPE, text=True)
        self.peer_env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=bus.stdout.readline().strip())
        try:
            self.each_peer(runs)
        finally:
            bus.terminate()
            bus.wait()

    def each_peer(self, runs):
        for name, argv in PEERS:
            if not peer_program(argv[0]):
                self.notes.append(f"{name} not measured: {argv[0]} is not installed (tools/bench --peers).")
                continue
            self.peers[name] = []
            for number in range(runs):
                try:
                    self.peers[name].append(self.peer_startup(argv, f"{argv[0]}-{number}"))
                except Failed as failure:
                    self.notes.append(f"{name} run {number + 1} left out: {failure}.")
            print(f"{name}: {len(self.peers[name])} runs", file=sys.stderr)

    def peer_startup(self, argv, folder):
        folder = self.fresh_folder(folder)
        env = dict(self.peer_env, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_CACHE_HOME=os.path.join(folder, "cache"), XDG_DATA_HOME=os.path.join(folder, "data"))
        program = Launched(self.first_map, [peer_program(argv[0]), *argv[1:]], folder, env)
        try:
            program.sleep_until(STARTUP_SETTLE)
            return {"map_ms": program.map_ms, **program.memory()}
        finally:
            program.stop()

    # 2. The long session.
    def set_long_game(self, main):
        key(main, "alt+o", "e")  # ｵﾌﾟｼｮﾝ → 動作
        settings = wait_window(SETTINGS)
        # Middle-click puts a scroll bar's handle where it is clicked; the right arrow then
        # makes sure it is at the end. Time limit bar, then speed bar.
        click(settings, 176, 52, button=2)
        click(settings, 196, 52, repeat=5)
        click(settings, 400, 52, button=2)
        click(settings, 419, 52, repeat=5)
        click(settings, 328, 124)  # OK
        wait_gone(SETTINGS)

    def open_high_scores(self, main):
        key(main, "alt+g", "h")  # ｹﾞｰﾑ → 優秀救出（叩き）者
        return wait_window(HIGH_SCORES)

    def close_high_scores(self, window):
        key(window, "alt+F4")
        wait_gone(HIGH_SCORES)

    def score_tune_seconds(self):
        """How long the high-score window's tune plays."""
        tune = find_ignoring_case(os.path.join(self.build, "windows", "assets"), "ｽｺｱ.MID")
        return midi_seconds(tune) if tune else 30.0

    def end_game(self, main, timeout):
        """Closes the result box; closes the high-score window if the game opened one."""
        result = wait_window(MAIN, timeout, besides=(main,))
        key(result, "Return")
        wait_for("the result box to close", lambda: windows_named(MAIN) == [main], 5.0)
        try:
            window = wait_window(HIGH_SCORES, 1.0)
        except Failed:
            return 0
        self.close_high_scores(window)
        return 1

    def long_session(self):
        folder = self.fresh_folder("session")
        trace = os.path.join(folder, "ticks.txt")
        env = dict(self.env, MOGPON_TICK_TRACE=trace)
        program = Launched(self.first_map, [self.traced_game], folder, env)
        figures = {}
        try:
            selection = wait_window(SELECTION)
            main = enter_first_slot(selection)
            self.set_long_game(main)

            # The high-score window's tune plays once; when it has ended nothing sounds.
            tune_seconds = self.score_tune_seconds()
            window = self.open_high_scores(main)
            time.sleep(tune_seconds + 3.0)
            self.close_high_scores(window)
            time.sleep(1.0)
            figures["idle_after_tunes"] = program.idle_share(2 * IDLE_SPAN)
            figures["tune_seconds"] = tune_seconds

            # The long game, memory every second. The pointer rests on the play field, as a
            # player's does, and always at the same spot: the target jumping under it costs
            # the cursor change and the enter and leave events.
            xdotool("mousemove", "--window", main, 220, 180)
            program.reset_peak_memory()  # the peak of the game, not of the windows before it
            key(main, "Escape")
            started = time.monotonic()
            samples = []
            while time.monotonic() - started < LONG_GAME_SECONDS + 30:
                time.sleep(1.0)
                samples.append(program.memory())
                if len(windows_named(MAIN)) > 1:  # the result box
                    break
            figures["game_seconds"] = time.monotonic() - started
            figures["game_memory"] = samples
            high_score_windows = self.end_game(main, timeout=10.0)
            with open(trace) as lines:
                figures["ticks"] = [tuple(int(x) for x in line.split()) for line in lines]
            figures["hwm_after_long_game"] = program.status_mb("VmHWM")

            # Short games and high-score windows; the memory after each game.
            after_games = [program.memory()]
            for _ in range(self.short_games):
                key(main, "Escape")
                time.sleep(0.3)
                key(main, "ctrl+s")
                high_score_windows += self.end_game(main, timeout=10.0)
                if high_score_windows < HIGH_SCORE_WINDOWS:
                    self.close_high_scores(self.open_high_scores(main))
                    high_score_windows += 1
                after_games.append(program.memory())
            while high_score_windows < HIGH_SCORE_WINDOWS:
                self.close_high_scores(self.open_high_scores(main))
                high_score_windows += 1
            time.sleep(1.0)
            figures["after_games"] = after_games
            figures["after_all"] = program.memory()
            figures["high_score_windows"] = high_score_windows
            with open(os.path.join(folder, "User.Dat"), "rb") as users:
                figures["games_recorded"] = int.from_bytes(users.read()[20:22], "little")
            return figures
        except Failed as failure:
            shot = os.path.join(self.work, "failure.png")
            subprocess.run(["import", "-window", "root", shot])
            raise Failed(f"{failure} (screen: {shot})")
        finally:
            program.stop()

    # 3. The sound figures.
    def audio(self):
        out = subprocess.run(
            [self.audio_bench, "--benchmark_format=json",
             "--benchmark_filter=BM_EffectStartLatency|BM_PlayToFirstSound|BM_DoneAfterTrackEnd"],
            capture_output=True, text=True,
            # SDL's dummy driver paces the mix as a device does; with no device at all the
            # engine mixes nothing, and the figures that wait for a tune's end never come.
            env=dict(self.env, QT_QPA_PLATFORM="offscreen", SDL_AUDIODRIVER="dummy"))

        def key(name):  # "BM_EffectStartLatency/1/iterations:10" → "BM_EffectStartLatency/1"
            parts = name.split("/")
            return "/".join(parts[:2]) if len(parts) > 1 and parts[1].isdigit() else parts[0]
        try:
            return {key(b["name"]): b for b in json.loads(out.stdout)["benchmarks"]}
        except (json.JSONDecodeError, KeyError):
            raise Failed(f"audio_bench gave no figures: {out.stderr.strip()[-300:]}")


    # 5. A real sound server.
    def sound_server_idle(self):
        """The game's CPU and its streams on the server at each moment of SOUND_SERVER_MOMENTS."""
        folder = self.fresh_folder("sound-server")
        with sound_server.NullSinkServer(os.devnull) as server:
            program = Launched(self.first_map, [self.game], folder, dict(self.env, **server.client_env()))
            try:
                return self.sound_server_moments(program, server)
            finally:
                program.stop()

    def sound_server_moments(self, program, server):
        figures = {}

        def measure(moment):
            figures[moment] = {"cpu": program.idle_share(), "streams": server_streams(server)}

        selection = wait_window(SELECTION)
        program.sleep_until(STARTUP_SETTLE)
        measure("selection")
        main = enter_first_slot(selection)
        time.sleep(STARTUP_SETTLE)  # the start-up effect ends
        measure("main")
        window = self.open_high_scores(main)  # its tune plays once, and nothing follows
        time.sleep(self.score_tune_seconds() + 1.0)
        self.close_high_scores(window)
        time.sleep(1.0)
        measure("after_tune")
        key(main, "Escape")
        time.sleep(STARTUP_SETTLE)
        measure("game")
        key(main, "ctrl+s")
        self.end_game(main, timeout=10.0)
        time.sleep(STARTUP_SETTLE)
        measure("title_tune")
        key(main, "ctrl+m")  # ｵﾌﾟｼｮﾝ → 音を鳴らす, off
        time.sleep(STARTUP_SETTLE)
        measure("sound_off")
        return figures


def server_streams(server):
    """The playback streams open on the server (its sink inputs)."""
    out = subprocess.run(["pactl", f"--server=unix:{server.socket}", "list", "short", "sink-inputs"],
                         env=server.env, capture_output=True, text=True).stdout
    return len(out.splitlines())


# --- The table --------------------------------------------------------------------------

def ms(value):
    return "–" if value is None else f"{value:.0f} ms" if value >= 10 else f"{value:.1f} ms"


def mb(value):
    return "–" if value is None else f"{value:.1f} MB"


def share(value):
    return "–" if value is None else f"{value * 100:.2f} %"


def spread(values, unit):
    """Median (min–max) in the given unit."""
    if not values:
        return "–"
    return f"{unit(median(values))} ({unit(min(values)).split()[0]}–{unit(max(values))})"


def pair_ratio(games, bares, field_game, field_bare=None):
    ratios = [g[field_game] / b[field_bare or field_game]
              for g, b in zip(games, bares) if b[field_bare or field_game] > 0]
    return f"{median(ratios):.2f}×" if ratios else "–"


def memory_text(figures):
    """private dirty / PSS / RSS, each the median of the runs' figures."""
    return " / ".join(mb(median([f[field] for f in figures])) for field in ("private_dirty", "pss", "rss"))


def memory_rows(row, games, bares):
    for field, what in (("private_dirty", "private dirty memory"), ("pss", "PSS"), ("rss", "resident memory (RSS)")):
        row(f"{what} 2 s after start (selection window)", spread([g[field] for g in games], mb),
            spread([b[field] for b in bares], mb), pair_ratio(games, bares, field))
    in_game = [g["game"] for g in games]
    row(f"in a game, {IN_GAME:.0f} s in: private dirty / PSS / RSS", memory_text(in_game), memory_text(bares))
    threads = [g["game_threads"] for g in games]
    row(f"threads in a game, {IN_GAME:.0f} s in (/proc/PID/task, Qt's included)",
        f"{median(threads):.0f} ({min(threads)}–{max(threads)})")


def session_rows(row, session, bares):
    samples = session["game_memory"]
    bare_dirty = median([b["private_dirty"] for b in bares]) if bares else None
    dirty = [m["private_dirty"] for m in samples]
    row(f"private dirty memory during the {LONG_GAME_SECONDS} s game, median / peak of its seconds",
        f"{mb(median(dirty))} / {mb(max(dirty))}", mb(bare_dirty),
        f"+{median(dirty) - bare_dirty:.1f} / +{max(dirty) - bare_dirty:.1f} MB" if bare_dirty else "")
    rss = [m["rss"] for m in samples]
    row(f"resident memory (RSS) during the {LONG_GAME_SECONDS} s game, median / peak (VmHWM)",
        f"{mb(median(rss))} / {mb(session['hwm_after_long_game'])}")


def growth_row(row, session):
    after = session["after_games"]
    marks = sorted({0, *[i for i in (10, 20, 30) if i < len(after)], len(after) - 1})
    end = session["after_all"]
    row(f"private dirty (RSS) after the {LONG_GAME_SECONDS} s game, then after "
        f"{', '.join(str(i) for i in marks[1:])} more games; {session['high_score_windows']} high-score "
        "windows in all",
        " → ".join(f"{mb(after[i]['private_dirty'])} ({mb(after[i]['rss'])})" for i in marks)
        + f"; {mb(end['private_dirty'])} ({mb(end['rss'])}) at the end")


def tick_rows(row, session):
    starts = [t[0] for t in session["ticks"]]
    periods = [(b - a) / 1e6 for a, b in zip(starts, starts[1:])]
    handlers = [t[1] / 1e6 for t in session["ticks"][:-1]]  # the last one ends the game
    row(f"main-thread CPU per timer tick, p50 / p99 ({LONG_GAME_SECONDS} s game, level "
        f"{LONG_GAME_LEVEL}, {len(session['ticks'])} ticks)",
        f"{ms(percentile(periods, 0.5))} / {ms(percentile(periods, 0.99))}")
    row("… of which in the tick handler, p50 / p99",
        f"{ms(percentile(handlers, 0.5))} / {ms(percentile(handlers, 0.99))}")


def audio_rows(row, audio):
    for arg, when in (("0", "while another effect plays"), ("1", "after the device rested")):
        effect = audio.get(f"BM_EffectStartLatency/{arg}")
        if effect:
            row(f"effect: call → buffer holding its first sample, {when}",
                f"{effect['frames_mixed_first_mean']:.0f} frames mixed first on average, "
                f"{effect['frames_mixed_first_worst']:.0f} at worst "
                f"(buffer {effect['buffer_frames']:.0f} frames; 0 = the next buffer)")
    for arg, when in (("1", "once the tune is open"), ("0", "opened with the play")):
        first = audio.get(f"BM_PlayToFirstSound/{arg}")
        if first:
            row(f'"play" → first sound of a tune, {when}',
                f"{first['frames_mixed_first_mean']:.0f} frames mixed first on average, "
                f"{first['frames_mixed_first_worst']:.0f} at worst; {first['ms_mean']:.1f} ms")
    done = audio.get("BM_DoneAfterTrackEnd")
    if done:
        row("completion (Done) after the end of a tune's track, mean / worst",
            f"{done['mean_ms']:.1f} / {done['worst_ms']:.1f} ms")


SOUND_SERVER_MOMENTS = (
    ("selection", "at the selection window"),
    ("main", "at the main window before the first game"),
    ("after_tune", "after the high-score tune has ended, before the first game"),
    ("game", "in a game, its tune playing"),
    ("title_tune", "after a game, the title tune repeating"),
    ("sound_off", "after a game, the sound switched off (Ctrl+M)"),
)


def sound_server_rows(row, figures):
    for moment, when in SOUND_SERVER_MOMENTS:
        streams = figures[moment]["streams"]
        row(f"CPU on a real sound server (PulseAudio, null sink), {when}",
            f"{share(figures[moment]['cpu'])}; {streams} stream{'' if streams == 1 else 's'} open on the server")


def soak_row(row, soak):
    (dirty_start, pss_start), (dirty_end, pss_end) = soak["start"], soak["end"]
    row(f"private dirty memory over {soak['games'] - program_soak.WARM_UP} short games after the "
        f"{program_soak.WARM_UP}th (bench/program_soak.py, SDL's dummy driver)",
        f"{dirty_start / 1024:.1f} MB → {dirty_end / 1024:.1f} MB: {dirty_end - dirty_start:+d} kB "
        f"(PSS {pss_end - pss_start:+d} kB)")


def peers_table(bench, games, bares):
    """The game's first window beside the bare window and the peers', measured alike."""
    lines = ["| 2 s after start | exec → first window mapped | private dirty | PSS | RSS |",
             "|---|---|---|---|---|"]
    for name, runs in (("モグポン２ (selection window)", games), ("bare Qt window", bares), *bench.peers.items()):
        if runs:
            lines.append(f"| {name} | {spread([r['map_ms'] for r in runs], ms)} | "
                         + " | ".join(spread([r[f] for r in runs], mb) for f in ("private_dirty", "pss", "rss"))
                         + " |")
    peers = {name: median([r["map_ms"] for r in runs]) for name, runs in bench.peers.items() if runs}
    if games and peers:
        faster = min(peers, key=peers.get)
        lines.append("")
        lines.append(f"The game's first window comes in {median([g['map_ms'] for g in games]) / peers[faster]:.2f}× "
                     f"the time of the faster peer's ({faster}), medians of the same run.")
    return lines


def table(bench, games, bares, session, audio, load_before, load_after):
    lines = ["| figure | game | bare Qt window | game / bare |", "|---|---|---|---|"]

    def row(figure, game, bare="", ratio=""):
        lines.append(f"| {figure} | {game} | {bare} | {ratio} |")

    if games:
        row("exec → first window mapped", spread([g["map_ms"] for g in games], ms),
            spread([b["map_ms"] for b in bares], ms), pair_ratio(games, bares, "map_ms"))
        row("CPU time to the first window (all threads)", spread([g["map_cpu_ms"] for g in games], ms),
            spread([b["map_cpu_ms"] for b in bares], ms), pair_ratio(games, bares, "map_cpu_ms"))
    else:
        row("start-up figures", "not measured (see below)")
    if bench.text_games:
        games_, texts = bench.text_games, bench.texts
        row("… beside a bare window with one Japanese caption (bench/text_window): exec → first window mapped",
            spread([g["map_ms"] for g in games_], ms), spread([t["map_ms"] for t in texts], ms),
            pair_ratio(games_, texts, "map_ms"))
        row("… beside the same: CPU time to the first window (all threads)",
            spread([g["map_cpu_ms"] for g in games_], ms), spread([t["map_cpu_ms"] for t in texts], ms),
            pair_ratio(games_, texts, "map_cpu_ms"))
    if games:
        memory_rows(row, games, bares)
    if session:
        session_rows(row, session, bares)
    if games:
        row("idle CPU at the selection window", spread([g["idle_selection"] for g in games], share),
            spread([b["idle"] for b in bares], share))
        row("idle CPU at the idle main window", spread([g["idle_main"] for g in games], share),
            spread([b["idle"] for b in bares], share))
    if session:
        row("idle CPU after the tunes end", share(session["idle_after_tunes"]),
            share(median([b["idle"] for b in bares])) if bares else "")
        tick_rows(row, session)
    if bench.sound_server:
        sound_server_rows(row, bench.sound_server)
    if audio:
        audio_rows(row, audio)
    if session:
        growth_row(row, session)
    if bench.soak:
        soak_row(row, bench.soak)
    if bench.peers:
        lines.append("")
        lines.extend(peers_table(bench, games, bares))
        lines.append("")
        lines.append(f"The peers ({peer_versions()}) run with a session bus of their own (KMines ends "
                     "without one), each in a fresh home folder; the game and the bare window run without a bus.")
    lines.append("")
    lines.append(f"Machine: {platform_text()}; load average {load_before} before, {load_after} after; "
                 f"{datetime.datetime.now().astimezone().strftime('%Y-%m-%d %H:%M %Z')}.")
    lines.append(f"{len(games)} A/B pairs under Xvfb with openbox, the order alternating; "
                 "medians with (min–max); game / bare is the median of the pairs' ratios.")
    lines.append("Memory from /proc/PID/smaps_rollup. Private dirty: the pages the program wrote and shares "
                 "with no one, which the system can only swap out, never drop. PSS shares every page out "
                 "among the processes that map it, so it depends on what else is running (here Xvfb, "
                 "openbox and whatever else the machine runs); RSS counts shared and cached file pages "
                 "whole.")
    if session:
        lines.append(f"Long session (the bench build, mogpon2-traced): {session['game_seconds']:.0f} s from "
                     f"the start to the result box; {session['games_recorded']} games in the player's record "
                     f"(1 + {len(session['after_games']) - 1} played); "
                     f"the high-score tune is {session['tune_seconds']:.1f} s long.")
    lines.extend(bench.notes)
    return "\n".join(lines)


def platform_text():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    debian = ""
    if os.path.exists("/etc/debian_version"):
        with open("/etc/debian_version") as version:
            debian = "Debian " + version.read().strip() + ", "
    qt = subprocess.run(["pkg-config", "--modversion", "Qt6Core"], capture_output=True, text=True).stdout.strip()
    return (f"{model}, {os.cpu_count()} CPUs (nproc {len(os.sched_getaffinity(0))}), {debian}"
            f"Linux {platform.release()}, Qt {qt}")


def release_name():
    fields = {}
    try:
        with open("/etc/os-release") as release:
            for line in release:
                key, _, value = line.strip().partition("=")
                fields[key] = value.strip('"')
    except OSError:
        pass
    return f"{fields.get('NAME', 'Linux').split()[0]} {fields.get('VERSION_ID', '')}".strip()


def write_into_document(path, text):
    """Replaces this release's table in the document, or adds a section for it at the end
    of the tables."""
    release = release_name()
    begin, end = f"<!-- bench: {release} -->", f"<!-- end bench: {release} -->"
    with open(path) as document:
        content = document.read()
    block = f"{begin}\n{text}\n{end}"
    if begin in content and end in content:
        start = content.index(begin)
        content = content[:start] + block + content[content.index(end) + len(end):]
    else:
        last = content.rfind("<!-- end bench: ")
        at = content.index("-->", last) + 3 if last >= 0 else len(content)
        content = content[:at] + f"\n\n## {release}\n\n{block}" + content[at:]
    with open(path, "w") as document:
        document.write(content)
    print(f"table written into {path} ({release})", file=sys.stderr)


def load_text():
    return "/".join(f"{x:.2f}" for x in os.getloadavg())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--short-games", type=int, default=SHORT_GAMES)
    parser.add_argument("--no-audio", action="store_true", help="leave out the sound figures")
    parser.add_argument("--peers", action="store_true", help="measure GNOME Mines and KMines too")
    parser.add_argument("--soak-games", type=int, default=program_soak.GAMES,
                        help="games of bench/program_soak.py played after the rest (0: none)")
    parser.add_argument("--game", help="another build of the game to measure (same assets)")
    parser.add_argument("--out")
    parser.add_argument("--doc", help="write the table into this document's block for this release")
    parser.add_argument("--sound-server-only", action="store_true",
                        help="only the CPU on a real sound server, printed, no document written")
    args = parser.parse_args()
    bench = Bench(args.build)
    if args.sound_server_only:
        with WindowManager(bench.env):
            figures = bench.sound_server_idle()
        sound_server_rows(lambda name, value: print(f"| {name} | {value} |"), figures)
        shutil.rmtree(bench.work, ignore_errors=True)
        return 0
    bench.short_games = args.short_games
    if args.game:
        bench.game = os.path.realpath(args.game)
    load_before = load_text()
    session, audio = None, None
    with WindowManager(bench.env):
        bench.startup_pairs(args.pairs)
        bench.text_pairs(args.pairs)
        if args.peers:
            bench.peer_runs(args.pairs)
        print(f"long session: a {LONG_GAME_SECONDS} s game, {bench.short_games} short games, "
              f"{HIGH_SCORE_WINDOWS} high-score windows", file=sys.stderr)
        try:
            session = bench.long_session()
        except Failed as failure:
            bench.notes.append(f"Long session not measured: {failure}.")
        try:
            audio = None if args.no_audio else bench.audio()
        except Failed as failure:
            bench.notes.append(f"Sound figures not measured: {failure}.")
        try:
            bench.sound_server = bench.sound_server_idle()
        except (Failed, RuntimeError) as failure:
            bench.notes.append(f"CPU on a real sound server not measured: {failure}.")
    if args.soak_games:
        print(f"soak: {args.soak_games} short games on a display of their own", file=sys.stderr)
        try:
            bench.soak = program_soak.soak(bench.game, args.soak_games, lambda line: print(line, file=sys.stderr))
        except Failed as failure:
            bench.notes.append(f"Soak not measured: {failure}.")
    text = table(bench, bench.games, bench.bares, session, audio, load_before, load_text())
    print(text)
    if args.out:
        with open(args.out, "w") as out:
            out.write(text + "\n")
    if args.doc:
        write_into_document(args.doc, text)
    if bench.notes:
        print(f"(files of the failed steps kept in {bench.work})", file=sys.stderr)
    else:
        shutil.rmtree(bench.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
