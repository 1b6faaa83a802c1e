"""Sounds that are easy to tell apart, put in the game's working folder in place of its own
(the game looks there first), and what a recording of the mix says about them.

Every effect is a plain tone of its own pitch, and the tunes are flute notes of their own
pitch, none of them a harmonic of another: a recording of the mix then
shows which sound was heard when, window by window.
"""
import array
import math
import struct
import wave

RATE = 44100
WINDOW = 0.04  # seconds a look at the recording spans

# Effects: the file and the tone it plays. The hit's tone lies far from every other sound of
# a game, which it follows or precedes within a window.
EFFECTS = {"decopopora.wav": 440.0, "rosia.wav": 500.0, "ite.wav": 2200.0, "ugyaaa.wav": 900.0,
           "zunbara.wav": 1175.0, "nza.wav": 1000.0, "mane.wav": 1480.0}
# Tunes: the file, its key, its notes (start, end in seconds) and where its track ends.
TITLE_KEY, FANFARE_KEY = 60, 76
TUNES = {
    "Mogpon.mid": (TITLE_KEY, [(0.3 * i, 0.3 * i + 0.1) for i in range(10)], 3.0),
    "ｽｺｱ.MID": (FANFARE_KEY, [(0.0, 0.2), (0.3, 0.5), (0.6, 0.8)], 1.0),
}
FLUTE = 73


def key_hertz(key):
    return 440.0 * 2 ** ((key - 69) / 12)


def write(folder):
    for name, hertz in EFFECTS.items():
        _write_tone(f"{folder}/{name}", hertz, 0.3)
    for name, (key, notes, end) in TUNES.items():
        _write_tune(f"{folder}/{name}", key, notes, end)


def _write_tone(path, hertz, seconds):
    frames = int(seconds * RATE)
    ramp = int(0.005 * RATE)  # no click at either end
    samples = array.array("h")
    for i in range(frames):
        envelope = min(1.0, i / ramp, (frames - 1 - i) / ramp)
        samples.append(int(10000 * envelope * math.sin(2 * math.pi * hertz * i / RATE)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(samples.tobytes())


def _variable_length(value):
    out = [value & 0x7F]
    while value > 0x7F:
        value >>= 7
        out.insert(0, (value & 0x7F) | 0x80)
    return bytes(out)


def _write_tune(path, key, notes, end):
    ticks = 960  # a second, at 120 beats a minute and 480 a beat
    events = [(0, bytes([0xC0, FLUTE]))]
    for start, stop in notes:
        events += [(round(start * ticks), bytes([0x90, key, 100])), (round(stop * ticks), bytes([0x80, key, 0]))]
    events.sort(key=lambda event: event[0])
    track, now = b"", 0
    for tick, message in events:
        track += _variable_length(tick - now) + message
        now = tick
    track += _variable_length(round(end * ticks) - now) + b"\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480)
    with open(path, "wb") as out:
        out.write(header + b"MTrk" + struct.pack(">I", len(track)) + track)


class Recording:
    """What SDL's disk driver wrote: 16-bit stereo at RATE."""

    def __init__(self, path):
        self.samples = array.array("h")
        with open(path, "rb") as raw:
            self.samples.frombytes(raw.read())
        self.frames = len(self.samples) // 2

    def peak(self):
        return max((abs(s) for s in self.samples), default=0)

    def largest_step_into_silence(self, silence=RATE // 5):
        """The largest magnitude of a frame just before `silence` frames of silence (a fifth of a
        second) or the silence the recording ends in, or of the last frame. A sound the program
        stops goes quiet for longer than that; a busy machine's sound server can leave a shorter
        gap in a sound that then goes on, which is no cut of the program's."""
        s = self.samples
        magnitude = [max(abs(s[2 * f]), abs(s[2 * f + 1])) for f in range(self.frames)]
        largest = magnitude[-1] if magnitude else 0
        zeros = 0
        for f, m in enumerate(magnitude):
            zeros = zeros + 1 if m == 0 else 0
            if zeros == silence and f >= silence:
                largest = max(largest, magnitude[f - silence])
        if 64 <= zeros < min(silence, self.frames):
            largest = max(largest, magnitude[-1 - zeros])
        return largest

    def heard(self, tones, threshold=400.0):
        """For each window, the names of the tones louder than threshold in it. tones: name → Hz."""
        left = self.samples[0::2]
        step = 4  # the tones lie far below a quarter of the rate
        rate = RATE / step
        low = [sum(left[i:i + step]) / step for i in range(0, len(left) - step + 1, step)]
        size = int(WINDOW * rate)
        coefficients = {name: 2 * math.cos(2 * math.pi * hz / rate) for name, hz in tones.items()}
        windows = []
        for begin in range(0, len(low) - size + 1, size):
            part = low[begin:begin + size]
            found = set()
            for name, c in coefficients.items():
                previous = before = 0.0
                for value in part:
                    previous, before = value + c * previous - before, previous
                power = previous * previous + before * before - c * previous * before
                if 2 * math.sqrt(max(power, 0.0)) / size > threshold:
                    found.add(name)
            windows.append(found)
        return windows


def runs(windows, name):
    """The (first, last) windows of each run of windows in which name is heard; gaps of a
    window or two (between a tune's notes) do not end a run."""
    result = []
    for index, found in enumerate(windows):
        if name not in found:
            continue
        if result and index - result[-1][1] <= 9:
            result[-1] = (result[-1][0], index)
        else:
            result.append((index, index))
    return result
