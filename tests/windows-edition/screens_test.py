"""Every window of the portable Windows game under Wine, on Xvfb with openbox, in Japanese
and in English, at 96 and at 192 dots per inch (Wine's LogPixels), as tools/screenshots
shows the Linux build's at scale 1 and 2: a picture of the screen at each window in
BUILD/screens/LANGUAGE-DPI/, each top-level window at its designed size (the table the Linux
build's size test reads), and the player window gone once a player is chosen. In the same
Windows, the window look tests of the Linux build (window_look_tests.exe, the offscreen
window tests' build for Windows) run on Qt's Windows platform, so that no caption, title or
menu is cut by the rule they check on Linux.

    python3 tests/windows-edition/screens_test.py BUILD LIBS
(BUILD: build-windows, with the zip and the test programs in BUILD/game; LIBS: the Windows
libraries' folder, whose DLLs the test programs load)
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "program"))
sys.path.insert(0, os.path.join(HERE, "..", "windows"))
import program_driver as driver  # noqa: E402
import window_sizes  # noqa: E402

LOCALES = {"ja": "ja_JP.UTF-8", "en": "en_US.UTF-8"}
# How far a size under Wine may lie from the Linux build's, in pixels at scale 1. Across:
# openbox draws borders that Wine's Windows frame does not count (2 pixels). Up and down,
# where Windows differs from the X desktop: its caption grows with the dots per inch while
# openbox's title bar keeps its pixels (the main window 5 pixels shorter at 96 dpi, 31 at
# 192), and its line spacing of the Mincho face makes the player list's rows 2 pixels
# taller, which the list grows by to keep all eight whole (the selection window 18 pixels
# taller at 96 dpi, 36 at 192). The others' heights are their client areas', as on Linux.
WIDTH_SLACK = 2
HEIGHT_SLACK = {"main": 16, "selection": 20}


class Session:
    """One Wine prefix with the zip unpacked in it, for every run."""

    def __init__(self, build, work):
        self.work = work
        self.env = dict(os.environ, WINEPREFIX=os.path.join(work, "prefix"), WINEDLLOVERRIDES="mscoree,mshtml=",
                        WINEDEBUG="-all", WINEARCH="win64")
        self.wine("wineboot", "--init")
        self.folder = os.path.join(self.env["WINEPREFIX"], "drive_c", "screens")
        os.makedirs(self.folder)
        zip_file = glob.glob(os.path.join(build, "mogpon2-*-windows-x64-portable.zip"))[0]
        subprocess.run(["unzip", "-q", zip_file, "-d", self.folder], check=True)
        self.game = os.path.join(self.folder, "mogpon2")

    def wine(self, *command):
        subprocess.run(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        subprocess.run(["wineserver", "-w"], env=self.env, check=True)

    def set_dpi(self, dpi):
        self.wine("wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                  str(dpi), "/f")

    def fresh_player_files(self):
        for name in os.listdir(self.game):
            if name.lower() in ("user.dat", "hscore.dat", "mogpon2.ini"):
                os.remove(os.path.join(self.game, name))

    def end(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)


def shot(folder, name):
    subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")], check=True)


def new_window(known, seconds=20.0):
    """The first visible window that is not among known."""
    return driver.wait_for("a new window", lambda: [w for w, *_ in driver.visible_windows() if w not in known],
                           seconds)[0]


def sized(name, window, scale):
    """Waits until the window's frame and size settle at the designed size; its faults then."""
    measured = {}

    def settled():
        measured["faults"], measured["got"] = window_sizes.size_faults(name, window, scale, WIDTH_SLACK,
                                                                       HEIGHT_SLACK.get(name, 1) * scale)
        return not measured["faults"]

    try:
        driver.wait_for(f"{name} at its designed size", settled, 10.0)
    except driver.TestFailure:
        pass
    faults = measured["faults"]
    print(f"  {name}: {measured['got']}" + (" — " + "; ".join(faults) if faults else ""))
    return [f"{name}: {fault}" for fault in faults]


def play(session, language, dpi, out):
    """The windows of one run, as tools/screenshots walks them; the faults found."""
    scale = dpi // 96
    text = driver.texts_in(language)
    key = lambda caption: driver.access_key(text(caption))  # noqa: E731
    designed = window_sizes.designed_windows()
    title = {name: text(entry[0]) for name, entry in designed.items()}
    faults = []
    px = lambda value: value * scale  # noqa: E731

    env = dict(session.env, DISPLAY=os.environ["DISPLAY"], LANG=LOCALES[language], LC_ALL=LOCALES[language])
    log = open(os.path.join(out, "game.log"), "w")
    game = subprocess.Popen(["wine", "mogpon2.exe"], cwd=session.game, env=env, stdout=log, stderr=log)
    try:
        selection = driver.wait_window(title["selection"], 60.0)
        faults += sized("selection", selection, scale)
        shot(out, "1-selection")
        driver.click(selection, *map(px, driver.NEW_PLAYER_BUTTON))   # 作成
        name_box = driver.wait_window(text(driver.NAME_BOX_TITLE))
        shot(out, "2-name-input")
        driver.xdotool("type", "--delay", 50, "Taro")
        driver.key(name_box, "Return")
        driver.wait_gone(text(driver.NAME_BOX_TITLE))
        driver.click(selection, *map(px, driver.FIRST_PLAYER_SLOT), repeat=2)
        main = driver.wait_window(title["main"])
        faults += sized("main", main, scale)
        try:
            driver.wait_gone(title["selection"])
        except driver.TestFailure:
            faults.append("the player window stays shown beside the main window")
        shot(out, "3-main-idle")

        driver.key(main, f"alt+{key('ｵﾌﾟｼｮﾝ(&O) ')}", key("動作(&E)"))
        settings = driver.wait_window(title["settings"])
        faults += sized("settings", settings, scale)
        shot(out, "4-settings")
        driver.key(settings, "Escape")
        driver.wait_gone(title["settings"])

        before = [w for w, *_ in driver.visible_windows()]
        driver.key(main, f"alt+{key('ｵﾌﾟｼｮﾝ(&O) ')}", key("色(&C)"), key("救助場所(&D)"))
        picker = new_window(before)
        time.sleep(0.5)  # for the picture alone: the menu it came from closed
        shot(out, "5-colour-picker")
        driver.key(picker, "Escape")
        driver.wait_for("the colour picker to close", lambda: picker not in [w for w, *_ in driver.visible_windows()],
                        10.0)

        driver.key(main, "Escape")                                    # start
        driver.click(main, px(300), px(200))                          # a miss
        time.sleep(2)  # for the picture alone: the countdown under way
        shot(out, "6-main-playing")
        driver.key(main, "ctrl+s")                                    # stop: the result box
        box = driver.wait_for("the result box", lambda: [w for w in driver.windows_named(title["main"])
                                                         if w != main], 10.0)[0]
        time.sleep(0.5)  # for the picture alone: the box drawn
        shot(out, "7-result")
        driver.key(box, "Return")
        scores = driver.wait_window(title["scores"])
        faults += sized("scores", scores, scale)
        shot(out, "8-high-scores")
    except driver.TestFailure as failure:
        shot(out, "failure")
        faults.append(f"{failure}; shown: {[(t, w, h) for _, t, w, h in driver.visible_windows()]}")
    finally:
        game.kill()
        session.end()
        log.close()
    return faults


def texts_faults(session, language, libs, tests):
    """The window look tests on Qt's Windows platform in this Windows: what they found cut."""
    program = os.path.join(tests, "window_look_tests.exe")
    if not os.path.exists(program):
        print("  the window look tests are not built for Windows: the texts go unchecked here")
        return []
    env = dict(session.env, DISPLAY=os.environ["DISPLAY"], LANG=LOCALES[language], LC_ALL=LOCALES[language],
               QT_QPA_PLATFORM="windows", SDL_AUDIODRIVER="dummy", WINEPATH=f"Z:{libs}/bin",
               QT_PLUGIN_PATH=f"Z:{libs}/plugins")
    try:
        result = subprocess.run(["wine", program], cwd=tests, env=env, capture_output=True, text=True, timeout=300)
    finally:
        session.end()
    summary = [line for line in result.stdout.splitlines() if line.startswith(("[  PASSED", "[  FAILED"))]
    print("  window look tests: " + "; ".join(summary))
    if result.returncode == 0:
        return []
    return ["the window look tests failed:\n" + result.stdout[-4000:]]


def main(build, libs):
    build = os.path.abspath(build)
    screens = os.path.join(build, "screens")
    tests = os.path.join(build, "game", "tests", "windows")
    shutil.rmtree(screens, ignore_errors=True)
    work = tempfile.mkdtemp(prefix="mogpon-screens-")
    started = time.monotonic()
    faults = []
    try:
        session = Session(build, work)
        for dpi in (96, 192):
            session.set_dpi(dpi)
            # The Linux screenshots' screen at the scale, with openbox on it.
            scale = dpi // 96
            with driver.XServer(f"{1024 * scale}x{768 * scale}"), driver.WindowManager():
                for language in LOCALES:
                    out = os.path.join(screens, f"{language}-{dpi}")
                    os.makedirs(out)
                    print(f"{language} at {dpi} dpi:")
                    session.fresh_player_files()
                    found = play(session, language, dpi, out) + texts_faults(session, language, libs, tests)
                    faults += [f"{language} at {dpi} dpi: {fault}" for fault in found]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"pictures in {screens}; {time.monotonic() - started:.0f} s")
    for fault in faults:
        print("FAIL: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
