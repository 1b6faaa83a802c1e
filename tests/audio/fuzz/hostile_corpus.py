"""Seeds for the sound's fuzz targets beside the game's own files: small tunes and effects
of each kind the game refuses, and a plain one of each, made here. Its makers (midi, track,
wav) also make the bad files of the real-program test tests/program/hostile_files_test.py.
Usage: hostile_corpus.py TUNES_FOLDER EFFECTS_FOLDER"""
import struct
import sys


def track(events):
    return b"MTrk" + struct.pack(">I", len(events)) + events


def midi(division, *tracks, fmt=1):
    return b"MThd" + struct.pack(">IHHH", 6, fmt, len(tracks), division) + b"".join(tracks)


NOTE = b"\x00\x90\x3c\x40\x8f\x00\x80\x3c\x00"
END = b"\x00\xff\x2f\x00"
TUNES = {
    "plain.mid": midi(480, track(b"\x00\xff\x51\x03\x07\xa1\x20" + NOTE + END)),
    "division0.mid": midi(0, track(NOTE + END)),
    "running-after-meta.mid": midi(480, track(b"\x00\xff\x01\x01X\x00\x3c\x40" + END)),
    "no-end.mid": midi(480, track(NOTE)),
    "two-tracks.mid": midi(480, track(END), track(NOTE + b"\x00\x3c\x00" + END)),
    "rmid.rmi": None,
}
plain = TUNES["plain.mid"]
data = b"data" + struct.pack("<I", len(plain)) + plain + (b"\0" if len(plain) % 2 else b"")
TUNES["rmid.rmi"] = b"RIFF" + struct.pack("<I", 4 + len(data)) + b"RMID" + data


def wav(rate, bits, channels, samples, declared=None):
    block = bits // 8 * channels
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * block, block, bits)
    body = b"WAVE" + fmt + b"data" + struct.pack("<I", len(samples) if declared is None else declared) + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


EFFECTS = {
    "plain.wav": wav(22050, 16, 1, b"\x00\x10" * 2000),
    "one-hertz.wav": wav(1, 8, 1, b"\x40" * 600),
    "declares-too-much.wav": wav(8000, 8, 1, b"\x40" * 64, declared=3600000000),
    "stereo-8bit.wav": wav(11025, 8, 2, b"\x80\x90" * 500),
}

if __name__ == "__main__":
    for folder, files in ((sys.argv[1], TUNES), (sys.argv[2], EFFECTS)):
        for name, content in files.items():
            with open(f"{folder}/{name}", "wb") as out:
                out.write(content)
