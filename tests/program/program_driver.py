"""Drives the real program in a private X server (Xvfb) the way a player would, with xdotool.

Used by the real-program tests in this folder. Windows are found by their titles; the
message box is the small window titled with the program's title alone. Every wait has a
time limit, so a hang fails the test instead of stopping it.
"""

import ctypes
import os
import re
import shutil
import subprocess
import tempfile
import time
import traceback
import xml.etree.ElementTree

TRANSLATIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "translations")

TITLE = "モグポン２"
SELECTION_TITLE = "モグポンの世界へようこそ"
HIGH_SCORE_TITLE = "優秀救出（叩き）者"
NAME_BOX_TITLE = "ユーザー名入力"

# What a sanitizer build writes when it finds a fault (it also ends with status 86, set in
# tests/CMakeLists.txt, never the program's own status 1).
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak)Sanitizer|WARNING: ThreadSanitizer|runtime error:")

# Sanitizer builds run slower; every wait stretches by this factor.
TIME_SCALE = float(os.environ.get("MOGPON_TEST_TIME_SCALE", "1"))


# Places in the main window, from its top-left corner above the menu bar (22 pixels high).
# The target waits at its designed place (4800, 720 twips in the play area, 90 pixels
# square) until the first tick of the run's first game, 750 ms after the start.
TARGET_BEFORE_ITS_FIRST_JUMP = (320 + 45, 48 + 45 + 22)
# A spot of the bare play area the target never covers: its left edge stays below the
# window's outer width less 2000 twips (316 pixels), so it ends left of 407 pixels.
FIELD_THE_TARGET_NEVER_REACHES = (425, 22 + 100)
# Places in the selection window, from its client area's top-left corner: the 作成 button
# and the first of the player slots.
NEW_PLAYER_BUTTON = (352, 124)
FIRST_PLAYER_SLOT = (60, 60)


class TestFailure(Exception):
    pass


def run_cases(cases, wanted, run, expected=lambda case: ""):
    """Runs run(case, index) for each case, or for those named in wanted, every one of them
    whatever the others did, printing ok with its outcome or FAIL with why (and what
    expected(case) says was expected). Returns how many failed."""
    failures = 0
    for index, case in enumerate(cases):
        if wanted and case.name not in wanted:
            continue
        started = time.monotonic()
        try:
            outcome = run(case, index)
            print(f"ok    {case.name}: {outcome} ({time.monotonic() - started:.1f} s)", flush=True)
        except Exception as error:  # noqa: BLE001 - every case runs and reports
            failures += 1
            detail = str(error) if isinstance(error, TestFailure) else traceback.format_exc()
            expectation = expected(case)
            print(f"FAIL  {case.name}{f' (expected: {expectation})' if expectation else ''}: {detail}", flush=True)
    print(f"{failures} of the cases failed" if failures else "every case held")
    return failures


def texts_in(language):
    """The program's texts in language, by their Japanese source text: read from the
    translation the program is built with (translations/mogpon2_<language>.ts), or, for
    Japanese, the texts themselves. texts_in("en")("細かな設定") is "Game Settings"."""
    if language == "ja":
        return lambda source: source
    tree = xml.etree.ElementTree.parse(os.path.join(TRANSLATIONS, f"mogpon2_{language}.ts"))
    translated = {message.findtext("source"): message.findtext("translation")
                  for message in tree.iter("message")}
    return lambda source: translated[source]


def access_key(caption):
    """The key that the & of a menu caption marks, as xdotool names it: "&Options" gives "o"."""
    return caption[caption.index("&") + 1].lower()


def xdotool(*args, check=True):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=30)
    if check and result.returncode != 0:
        raise TestFailure(f"xdotool {' '.join(map(str, args))}: {result.stderr.strip()}")
    return result.stdout


def visible_windows():
    """(id, title, width, height) of every visible window."""
    found = []
    for line in xdotool("search", "--onlyvisible", "--name", ".", check=False).split():
        window = int(line)
        title = xdotool("getwindowname", window, check=False).strip()
        geometry = re.search(r"Geometry: (\d+)x(\d+)", xdotool("getwindowgeometry", window, check=False))
        if geometry:
            found.append((window, title, int(geometry.group(1)), int(geometry.group(2))))
    return found


def _title_is(title, name):
    return title == name


def windows_named(title):
    """Visible windows whose title is exactly title."""
    found = xdotool("search", "--onlyvisible", "--name", f"^{re.escape(title)}$", check=False)
    return [window for window in found.split() if window]


def wait_for(what, condition, seconds, scale=TIME_SCALE):
    """Polls condition() until it returns something, and returns that."""
    deadline = time.monotonic() + seconds * scale
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    raise TestFailure(f"timed out waiting for {what}")


def wait_window(title, seconds=15.0, besides=(), scale=TIME_SCALE):
    """The first visible window titled exactly title, other than those in besides."""
    return wait_for(f'the window "{title}"',
                    lambda: [w for w in windows_named(title) if w not in besides], seconds, scale)[0]


def wait_gone(title, seconds=5.0, scale=TIME_SCALE):
    wait_for(f'"{title}" to close', lambda: not windows_named(title), seconds, scale)


def click(window, x, y, repeat=1, button=1):
    xdotool("mousemove", "--window", window, x, y, "click", "--repeat", repeat, "--delay", 80, button,
            check=False)


def key(window, *keys, window_manager=True):
    """Types keys into window, activated through the window manager, or without one given
    the focus directly."""
    xdotool("windowactivate" if window_manager else "windowfocus", "--sync", window, check=False)
    xdotool("key", "--delay", 60, *keys, check=False)


class XServer:
    """A private Xvfb for the test's whole run. The server picks a free display itself
    (-displayfd), so tests that run side by side never race for one; no access control,
    so a program started as another user can draw too; and no reset when the last client
    leaves, which would refuse the next program's connection for a moment."""

    def __init__(self, size="1280x1024"):
        self.size = size  # the screen's width and height in pixels, as "WIDTHxHEIGHT"

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.size}x24", "-nolisten", "tcp", "-ac",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.process.kill()
            raise TestFailure("Xvfb did not start")
        self.old_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = f":{number}"
        return self

    def __exit__(self, *exception):
        if self.old_display is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = self.old_display
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class WindowManager:
    """openbox on the display for the block's length: windows get frames and title bars, and
    a new window the keyboard focus. The block starts once openbox manages windows (it runs
    its --startup command then); a window mapped earlier would go unframed."""

    def __init__(self, env=None):
        self.env = env

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="mogpon-wm-")
        ready = os.path.join(self.folder, "ready")
        self.process = subprocess.Popen(["openbox", "--sm-disable", "--startup", f"touch {ready}"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        try:
            wait_for("the window manager", lambda: os.path.exists(ready), 30.0)
        except TestFailure:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exception):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class X11:
    """Just enough Xlib to ask a window to close, as a window manager's close button does,
    and to ping a window's program as a window manager does to see whether it answers."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]

    def __init__(self):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                        ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.lib.XPending.argtypes = [ctypes.c_void_p]
        self.lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.display = self.lib.XOpenDisplay(None)
        if not self.display:
            raise TestFailure("cannot open the X display")

    def close(self):
        if getattr(self, "display", None):
            self.lib.XCloseDisplay(self.display)
            self.display = None

    __del__ = close

    def close_window(self, window):
        self.send_protocol(window, b"WM_DELETE_WINDOW")
        self.lib.XFlush(self.display)

    def ping(self, window, seconds):
        """Pings the window's program (_NET_WM_PING) and waits for its answer, sent to the
        root window: once it is here, the program has come back to its event loop after
        everything it was doing when the ping came, and the server has done what the
        program asked before answering (mapped the windows it showed). False on no answer."""
        root = self.lib.XDefaultRootWindow(self.display)
        # The masks the answer is sent with: Qt's StructureNotifyMask, Wine's SubstructureNotifyMask.
        self.lib.XSelectInput(self.display, root, (1 << 17) | (1 << 19))
        token = int(time.monotonic() * 1000) & 0x7FFFFFFF
        ping = self.lib.XInternAtom(self.display, b"_NET_WM_PING", 0)
        self.send_protocol(window, b"_NET_WM_PING", token, window)
        deadline = time.monotonic() + seconds
        event = self.Event()
        while time.monotonic() < deadline:
            while self.lib.XPending(self.display):
                self.lib.XNextEvent(self.display, ctypes.byref(event))
                if event.type != 33:
                    continue
                answer = self.ClientMessage.from_buffer_copy(event)
                if answer.data[0] == ping and answer.data[1] == token and answer.data[2] == window:
                    return True
            time.sleep(0.01)
        return False

    def send_protocol(self, window, protocol, *arguments):
        message = self.ClientMessage()
        message.type = 33  # ClientMessage
        message.window = window
        message.message_type = self.lib.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        message.format = 32
        message.data[0] = self.lib.XInternAtom(self.display, protocol, 0)
        for index, argument in enumerate(arguments, 1):
            message.data[index] = argument
        event = self.Event()
        ctypes.memmove(ctypes.byref(event), ctypes.byref(message), ctypes.sizeof(message))
        self.lib.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))


class Program:
    """One run of the program in a folder."""

    def __init__(self, command, folder, env=None, user=None, timeout_scale=1.0):
        self.folder = folder
        self.scale = timeout_scale
        self.stderr_path = os.path.join(os.path.dirname(os.path.abspath(folder)),
                                        os.path.basename(os.path.abspath(folder)) + ".stderr")
        environment = dict(os.environ)
        environment.update(env or {})
        self.stderr = open(self.stderr_path, "w+")
        extra = {}
        if user is not None:
            extra = {"user": user, "group": user, "extra_groups": []}
        if isinstance(command, str):
            command = [command]
        self.process = subprocess.Popen(command, cwd=folder, env=environment, stdin=subprocess.DEVNULL,
                                        stdout=self.stderr, stderr=self.stderr, **extra)
        self.main = None

    # --- waiting -------------------------------------------------------------------------

    def wait_for(self, what, seconds=20.0):
        """Polls what() until it returns something; None when the program ended first."""
        deadline = time.monotonic() + seconds * self.scale
        while time.monotonic() < deadline:
            found = what()
            if found:
                return found
            if self.process.poll() is not None:
                return what() or None
            time.sleep(0.05)
        raise TestFailure(f"no answer within {seconds * self.scale:.0f} s (hung?)")

    def window(self, name):
        for window, title, _, _ in visible_windows():
            if _title_is(title, name):
                return window
        return None

    def message_box(self):
        """The message box: titled with the program's title alone and far smaller than
        the main window, which cannot be made smaller than 333 pixels."""
        for window, title, _, height in visible_windows():
            if title == TITLE and height < 300:
                return window
        return None

    def main_window(self):
        for window, title, _, height in visible_windows():
            if title == TITLE and height >= 300:
                return window
        return None

    def first_of(self, **candidates):
        """Waits for the first of several windows; returns (name, window) or (None, None)."""
        def any_found():
            for name, finder in candidates.items():
                window = finder()
                if window:
                    return (name, window)
            return None
        return self.wait_for(any_found) or (None, None)

    def status(self, seconds=20.0):
        try:
            return self.process.wait(timeout=seconds * self.scale)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"the program did not end within {seconds * self.scale:.0f} s")

    def sanitizer_report(self):
        self.stderr.flush()
        with open(self.stderr_path, errors="replace") as log:
            text = log.read()
        match = SANITIZER_REPORT.search(text)
        return text[max(0, match.start() - 200):match.start() + 3000] if match else None

    def output_tail(self, lines=15):
        self.stderr.flush()
        with open(self.stderr_path, errors="replace") as log:
            return "".join("    " + line for line in log.readlines()[-lines:])

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()

    # --- the player's actions ------------------------------------------------------------

    def key(self, window, *keys):
        key(window, *keys, window_manager=False)

    def click(self, window, x, y, count=1):
        click(window, x, y, repeat=count)

    def dismiss_message(self, box):
        self.key(box, "Return")

    def choose_first_player(self, selection):
        """Double-clicks the first slot of the selection window; a slot without a name asks
        for one first, and is named "Taro"."""
        self.click(selection, *FIRST_PLAYER_SLOT, count=2)
        kind, window = self.first_of(name_box=lambda: self.window(NAME_BOX_TITLE), message=self.message_box,
                                     main=self.main_window)
        if kind == "name_box":
            xdotool("type", "--delay", 30, "Taro")
            self.key(window, "Return")

    def start_game(self):
        """Presses Esc and waits until the program has handled it: the game is running."""
        self.key(self.main, "Escape")
        self.handled_input(self.main)

    def click_target_before_it_moves(self):
        self.click(self.main, *TARGET_BEFORE_ITS_FIRST_JUMP)

    def stop_game(self):
        self.key(self.main, "ctrl+s")

    def settled(self, window):
        """Waits until the program has answered a ping sent to window: what it had to do
        before is done and on the screen."""
        x11 = X11()
        try:
            if not x11.ping(window, 20.0 * self.scale):
                raise TestFailure(f"no answer to a ping within {20.0 * self.scale:.0f} s (hung?)")
        finally:
            x11.close()

    def handled_input(self, window):
        """Waits until the program has handled the input sent to it before: two pings, as
        the toolkit passes input on after the X events that came with it, a ping among them."""
        self.settled(window)
        self.settled(window)

    def close_main_window(self):
        """As the close button of the main window's frame does."""
        x11 = X11()
        x11.close_window(self.main)
        x11.close()

    def play_short_game(self):
        """Chooses the first player, starts a game, stops it at once (0 points) and
        closes the result box: the end-of-game sequence then saves both files."""
        self.enter_main_window()
        self.play_to_result()

    def enter_main_window(self):
        """Chooses the first player in the selection window and waits for the main window."""
        selection = self.wait_for(lambda: self.window(SELECTION_TITLE))
        if not selection:
            raise TestFailure(f"the program ended with status {self.status()} before its first window")
        self.choose_first_player(selection)
        self.main = self.wait_for(lambda: not self.window(SELECTION_TITLE) and self.main_window())
        if not self.main:
            raise TestFailure(f"the program ended with status {self.status()} after choosing a player")

    def play_to_result(self):
        """Starts a game, stops it at once (0 points) and closes the result box."""
        self.start_game()
        self.stop_game()
        box = self.wait_for(self.message_box)
        if not box:
            raise TestFailure(f"the program ended with status {self.status()} before the result box")
        self.dismiss_message(box)
