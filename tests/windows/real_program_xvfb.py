#!/usr/bin/env python3
"""The real program under Xvfb with a window manager, played as a player plays it, through
real X input: name a slot, choose it, set a 10 s time limit through the menu's access keys,
then the games of records.SESSION in a row, each started with Esc: a hit on the target
before its first jump, misses on the bare field, ended by time-up or stopped with Ctrl+S,
the result box closed with Enter and the high-score window closed from the window manager.

Checks that every window's title is exactly its caption in the desktop's language, that the
program is idle between the games (a loop on the event loop would show up as CPU time),
that both data files hold byte for byte what the session's games leave (records.py; the
table's dates and times apart), and that the program ends when its main window is closed.

The sound goes to SDL's dummy driver, asked for by name, and during each game the program
must be mixing on SDL's audio thread. With --driver none no driver is named, as on a machine
without a sound card or a desktop session: the game must be silent, or on whatever device the
machine has, and say nothing.

With --sound, the game plays sounds of the test's own (sound_scene.py) to a real sound
server of the test's own (sound_server.py: PulseAudio with a null sink, recorded from its
monitor), each high-score window is left open until its fanfare has played out, and the
recording must hold every effect and tune at its moment: the title tune from the start of
each game, the hit's effect, the game's end effect (points or none) when it ends, the
end-of-game effect and the fanfare when its result box is closed, the fanfare alone while
it plays and the title tune after it; never a clipped sample, never a cut that jumps to
silence. And the program must end at once when its main window is closed.

play() plays the same session with the program started another way: the installed Windows
game under Wine (tests/windows-edition/games_test.py), its sound recorded through SDL's disk
driver.

With --sound --server-goes, the sound server goes away in the middle of the second game:
the games play on, silent, save right, and the program still ends at once.

Usage: real_program_xvfb.py PROGRAM [--games N] [--language en] [--driver NAME|none] [--sound]
                            [--server-goes]
  --games N       games to play (2 unless given)
  --language en   the desktop's language English (LANGUAGE=en), not only the C locale
  --driver NAME   SDL's audio driver to ask for (dummy unless given; none: name none)
  --sound         record the sound through a real sound server and check it
"""
import argparse
import contextlib
import datetime
import math
import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from program_driver import (FIELD_THE_TARGET_NEVER_REACHES, FIRST_PLAYER_SLOT, NEW_PLAYER_BUTTON,  # noqa: E402
                            TARGET_BEFORE_ITS_FIRST_JUMP, TestFailure, WindowManager, XServer, access_key, click,
                            key, texts_in, wait_gone, xdotool)
import program_driver  # noqa: E402
import records  # noqa: E402
import sound_scene  # noqa: E402
import sound_server  # noqa: E402

# The desktop's language settings for each language the test speaks: the language list
# (LANGUAGE) in the C locale's UTF-8 form, which every machine has (LANG=en_US.UTF-8 would
# need that locale made on the machine, and Qt says so when it is not).
DESKTOP_LANGUAGES = {
    "ja": {"LC_ALL": "C.UTF-8", "LANGUAGE": ""},
    "en": {"LC_ALL": "C.UTF-8", "LANGUAGE": "en"},
}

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


def thread_names(pid):
    names = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as comm:
                names.append(comm.read().strip())
        except FileNotFoundError:  # a thread that has just ended
            pass
    return names


def check_game_threads(pid, number, device_named):
    """Mixing on SDL's audio thread when a driver was named (the driver asked for opened):
    waits for that thread, which the device thread starts once the game's first sound is
    due."""
    def on_device():
        return any(name.startswith("SDLAudio") for name in thread_names(pid))

    if device_named:
        try:
            program_driver.wait_for("SDL's audio thread", on_device, 10.0)
        except TestFailure:
            raise TestFailure(f"game {number}: the driver asked for did not open") from None
    names = thread_names(pid)
    print(f"game {number}: {len(names)} threads ({', '.join(sorted(names))})")


FANFARE_HEARD_OUT = 3.0  # seconds the table stays open with --sound: the fanfare and its ring
GAME_SECONDS = 14 * 0.76  # 10 s at the level the settings dialog shows: 14 ticks of 760 ms


def start_and_hit(main):
    """Esc and a click on the target in one go: the program takes the click after the start
    and before the first tick, whatever the machine's pace."""
    x, y = TARGET_BEFORE_ITS_FIRST_JUMP
    xdotool("windowactivate", "--sync", main, "key", "Escape", "mousemove", "--window", main, x, y, "click", 1,
            check=False)


def play_one_game(main, pid, number, titles, moments, sound, device_named, midgame=None):
    game = records.SESSION[number - 1]
    moment = {"start": time.monotonic(), "game": game}
    if game.hits:
        start_and_hit(main)
    else:
        key(main, "Escape")  # the start button is the window's cancel button
    time.sleep(1.0)
    click(main, *FIELD_THE_TARGET_NEVER_REACHES, repeat=game.misses)
    check_game_threads(pid, number, device_named)
    if midgame:
        midgame()
    if game.stopped:
        key(main, "ctrl+s")
    result = wait_window(titles.main, 20.0, besides=(main,))
    moment["result box"] = time.monotonic()
    print(f"game {number} ended {'by Ctrl+S' if game.stopped else 'by time-up'} after "
          f"{moment['result box'] - moment['start']:.1f} s")
    moment["result closed"] = time.monotonic()
    key(result, "Return")
    high_scores = wait_window(titles.high_scores)  # a fresh table takes every game
    if sound:
        time.sleep(FANFARE_HEARD_OUT)
    key(high_scores, "alt+F4")
    wait_gone(titles.high_scores)
    moments.append(moment)
    time.sleep(0.5)
    check_idle(pid, f"after game {number}")


END_EFFECTS = ("ugyaaa.wav", "zunbara.wav")  # a game's end: with points, without


def game_ends(windows, welcome):
    """The first window and the name of each game's end effect: of END_EFFECTS the one heard
    longest between the effect before the game and the one that closes it (where one effect
    cuts another, the cut splashes over other tones for a window or two); None where neither."""
    ends = []
    for before, after in zip(welcome, welcome[1:]):
        span = range(before[1] + 1, after[0] + 1)
        heard = {name: [w for w in span if name in windows[w]] for name in END_EFFECTS}
        name = max(END_EFFECTS, key=lambda effect: len(heard[effect]))
        ends.append((heard[name][0], name) if heard[name] else None)
    return ends


def check_sound(recording_file, moments):
    """Every effect and tune at its moment. Spans of the recording are compared with the
    real world's spans scaled by the pace of the whole session, from the first game's start
    to the last game's end (a server's monitor keeps the real pace, near enough)."""
    recording = sound_scene.Recording(recording_file)
    heard_effects = ("decopopora.wav", "ite.wav", *END_EFFECTS)
    tones = {name: hz for name, hz in sound_scene.EFFECTS.items() if name in heard_effects}
    tones["title"] = sound_scene.key_hertz(sound_scene.TITLE_KEY)
    tones["fanfare"] = sound_scene.key_hertz(sound_scene.FANFARE_KEY)
    windows = recording.heard(tones)
    seconds = sound_scene.WINDOW
    welcome, title, fanfare, hit = (sound_scene.runs(windows, name)
                                    for name in ("decopopora.wav", "title", "fanfare", "ite.wav"))
    # A server that takes a new stream in mid-block rewinds, and its monitor misses the first
    # milliseconds: the effect then starts with a step whose splash can pass for a note in
    # one window. A note lasts longer.
    title = [run for run in title if run[1] > run[0]]
    games = len(moments)
    hits = sum(moment["game"].hits for moment in moments)
    ends = game_ends(windows, welcome)
    print(f"heard: {len(welcome)} x decopopora, game ends {', '.join(end[1] if end else '-' for end in ends)}, "
          f"{len(hit)} hits, {len(title)} title runs, {len(fanfare)} fanfares in "
          f"{recording.frames / sound_scene.RATE:.1f} s")
    if (len(welcome), len(fanfare), len(hit)) != (games + 1, games, hits):
        raise TestFailure(f"expected {games + 1} decopopora, {games} fanfares and {hits} hits")
    for n, moment in enumerate(moments):
        wanted = END_EFFECTS[0] if moment["game"].hits else END_EFFECTS[1]
        if not ends[n] or ends[n][1] != wanted:
            raise TestFailure(f"game {n + 1} ended with {ends[n][1] if ends[n] else 'no effect'}, not {wanted}")
    time_up = [first for first, _ in ends]
    if not title or title[0][0] > time_up[0] or title[0][0] < welcome[0][1]:
        raise TestFailure("the title tune did not wait for the first game")
    pace = (welcome[games][0] - title[0][0]) * seconds / (moments[-1]["result closed"] - moments[0]["start"])
    print(f"the recording's clock ran at {pace:.2f} of the real one")
    game = pace * GAME_SECONDS
    played = (time_up[0] - title[0][0]) * seconds
    if abs(played - game) > 0.75:
        raise TestFailure(f"game 1: the title tune sounded {played:.2f} s before the time-up, not {game:.2f} s")
    for n, moment in enumerate(moments):
        game_over, ended = time_up[n], welcome[n + 1][0]
        if not 0 <= (ended - game_over) * seconds <= 1.0:
            raise TestFailure(f"game {n + 1}: the end-of-game effect is not at the closing of the result box")
        between = (game_over - welcome[n][0]) * seconds
        shortest = 0 if moment["game"].stopped else game - 0.75
        if n > 0 and not shortest <= between <= pace * (moment["result box"] - moments[n - 1]["result closed"]) + 0.75:
            raise TestFailure(f"game {n + 1}: its end came {between:.2f} s after the last game's end")
        hits_in_game = [first for first, _ in hit if welcome[n][1] < first <= game_over]
        if len(hits_in_game) != moment["game"].hits:
            raise TestFailure(f"game {n + 1}: {len(hits_in_game)} hits heard, not {moment['game'].hits}")
        begun, over = fanfare[n]
        if abs(begun - ended) * seconds > 0.25:
            raise TestFailure(f"game {n + 1}: the fanfare did not start with the end-of-game effect")
        if any("title" in windows[w] for w in range(begun, over + 1)):
            raise TestFailure(f"game {n + 1}: the title tune sounded under the fanfare")
        if not any(over < first <= over + 1.0 / seconds for first, _ in title):
            raise TestFailure(f"game {n + 1}: the title tune did not come back after the fanfare")
    peak, step = recording.peak(), recording.largest_step_into_silence()
    print(f"peak {20 * math.log10(max(peak, 1) / 32768):.1f} dBFS; largest step into silence {step}")
    if peak > 29204:
        raise TestFailure("the mix went over -1 dBFS")
    if step > 327:
        raise TestFailure("a cut jumped to silence")


class Titles:
    """The windows' titles and the menu's access keys in the language the program speaks."""

    def __init__(self, language):
        text = texts_in(language)
        self.selection = text("モグポンの世界へようこそ")
        self.name_input = text("ユーザー名入力")
        self.main = text("モグポン２")
        self.settings = text("細かな設定")
        self.high_scores = text("優秀救出（叩き）者")
        self.options_keys = [f"alt+{access_key(text('ｵﾌﾟｼｮﾝ(&O) '))}", access_key(text("動作(&E)"))]


class FolderRun:
    """The program started in a fresh folder of its own, where it keeps its files and finds
    the test's sounds; its sound recorded through a sound server of the test's own."""

    def __init__(self, program):
        self.program = program
        self.folder = tempfile.mkdtemp(prefix="mogpon-real-")
        self.cwd = self.records = self.sounds = self.folder

    def command(self):
        return [self.program]

    def environment(self, language):
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS="disabled:", QT_QPA_PLATFORM="xcb")
        for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "SDL_AUDIODRIVER", "XDG_RUNTIME_DIR"):
            env.pop(variable, None)
        env.update(DESKTOP_LANGUAGES[language])
        return env

    def sound_sink(self, recording):
        return sound_server.NullSinkServer(recording)

    def program_id(self, process):
        return process.pid

    def before_games(self, main_window):
        pass

    def unexpected_output(self, said):
        return said


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("program")
    arguments.add_argument("--games", type=int, default=2, choices=range(1, len(records.SESSION) + 1))
    arguments.add_argument("--language", choices=sorted(DESKTOP_LANGUAGES), default="ja")
    arguments.add_argument("--driver", default="dummy")
    arguments.add_argument("--sound", action="store_true")
    arguments.add_argument("--server-goes", action="store_true")
    options = arguments.parse_args()
    driver = "pulseaudio" if options.sound else None if options.driver == "none" else options.driver
    with XServer(), WindowManager():
        return play(FolderRun(os.path.realpath(options.program)), options.games, options.language, driver,
                    options.sound, options.server_goes)


def play(run, games, language, driver, sound, server_goes=False):
    """Plays the session's first games with the program as run starts it (FolderRun, or the
    installed Windows game under Wine); 0 when all went as it should."""
    titles = Titles(language)
    env = run.environment(language)
    # The driver asked for; or none, as on a machine without a sound card or a desktop
    # session (CI, root over ssh), where the game must play silent and say nothing; or
    # recorded, sound for sound.
    if driver:
        env["SDL_AUDIODRIVER"] = driver
    recording = os.path.join(run.folder, "mix.raw")
    sink = run.sound_sink(recording) if sound else contextlib.nullcontext()
    with sink:
        if sound:
            sound_scene.write(run.sounds)
            env.update(sink.client_env())
        return play_in(run, games, language, driver, sink, titles, env, recording, server_goes, sound)


def day_count(day):
    return float((day - datetime.date(1899, 12, 30)).days)


def check_records(folder, games, days):
    with open(os.path.join(folder, "User.Dat"), "rb") as users, open(os.path.join(folder, "Hscore.DAT"), "rb") as table:
        differences = records.differences_from_session(users.read(), table.read(), games, days)
    if differences:
        raise TestFailure("the files are not what the games leave:\n  " + "\n  ".join(differences))


def play_in(run, games, language, driver, sink, titles, env, recording, server_goes, sound):
    output = tempfile.TemporaryFile()
    first_day = datetime.date.today()
    game = subprocess.Popen(run.command(), cwd=run.cwd, env=env, stdout=output, stderr=subprocess.STDOUT)
    try:
        selection = wait_window(titles.selection)
        pid = run.program_id(game)
        check_idle(pid, "at the selection window")
        click(selection, *NEW_PLAYER_BUTTON)  # 作成
        name_input = wait_window(titles.name_input)
        xdotool("type", "--delay", 50, records.SESSION_PLAYER)
        key(name_input, "Return")
        wait_gone(titles.name_input)
        click(selection, *FIRST_PLAYER_SLOT, repeat=2)  # a double-click
        main_window = wait_window(titles.main)
        wait_gone(titles.selection)

        key(main_window, *titles.options_keys)  # ｵﾌﾟｼｮﾝ → 動作 by their access keys
        settings = wait_window(titles.settings)
        click(settings, 37, 52, repeat=25)  # the time bar's left arrow: 30 s down to 10 s
        click(settings, 328, 124)  # OK
        wait_gone(titles.settings)
        run.before_games(main_window)

        moments = []
        for number in range(1, games + 1):
            # With --server-goes the server goes in the middle of the second game: from then
            # on the game plays silent, on no device.
            goes = server_goes and number == 2
            named = driver is not None and not (server_goes and number > 2)
            play_one_game(main_window, pid, number, titles, moments, sound, named,
                          midgame=sink.stop_server if goes else None)
        check_records(run.records, games, {day_count(first_day), day_count(datetime.date.today())})

        closed = time.monotonic()
        key(main_window, "alt+F4")
        status = game.wait(timeout=10)
        ending = time.monotonic() - closed
        print(f"the program ended {ending:.2f} s after its main window was closed")
        if status != 0:
            raise TestFailure(f"the program ended with status {status}")
        if sound:
            if ending > 1.0 * program_driver.TIME_SCALE:
                raise TestFailure("the program took more than a second to end")
            sink.stop_server()  # the recording complete
            if not server_goes:
                check_sound(recording, moments)
        output.seek(0)
        said = run.unexpected_output(output.read().decode(errors="replace"))
        if said:
            raise TestFailure(f"the program wrote to the terminal:\n{said}")
        print(f"{games} games played, their files as they should be; titles exact in {language}; idle between games")
        return 0
    except (TestFailure, subprocess.TimeoutExpired) as failure:
        subprocess.run(["import", "-window", "root", os.path.join(run.folder, "failure.png")])
        print(f"FAILED: {failure} (screen: {run.folder}/failure.png)")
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


if __name__ == "__main__":
    sys.exit(main())
