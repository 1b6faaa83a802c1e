#!/usr/bin/python3
"""Checks the generated effects and tunes and prints their figures.

Usage: check.py FILES_DIR [--solo]

WAV effects: format, length, peak, RMS, the level of the first and last
samples and how soon the sound starts. MIDI tunes: the file's structure (type,
program changes at the start, paired notes, no pedal, end-of-track after the
last note-off), then a render through fluidsynth with TimGM6mb: length, peak,
RMS and how long the audio rings after the last note-off. With --solo each
channel of each tune is also rendered alone, to balance the parts.

Exits non-zero when something is out of bounds.
"""

import math
import subprocess
import sys
import tempfile
import wave
from array import array
from pathlib import Path

import mido

SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
GAIN = 0.4          # the synth gain the game renders its tunes with
EFFECTS = ["decopopora.wav", "rosia.wav", "ite.wav", "ugyaaa.wav", "zunbara.wav",
           "nza.wav", "mane.wav"]
TUNES = ["Mogpon.mid", "江戸.MID", "ｽｺｱ.MID"]
problems = []


def db(x):
    return 20 * math.log10(x) if x > 0 else -200.0


def sox_stats(path):
    """sox's stats as {label: first column}; for stereo that is both
    channels together."""
    err = subprocess.run(["sox", str(path), "-n", "stats"], capture_output=True,
                         text=True, check=True).stderr
    stats = {}
    for line in err.splitlines():
        words = line.split()
        for i, w in enumerate(words):
            try:
                value = float(w)
            except ValueError:
                continue
            stats[" ".join(words[:i])] = value
            break
    return stats


def sounding_until(path, threshold_db=-60):
    """Seconds from the start to the last moment above threshold_db."""
    with tempfile.TemporaryDirectory() as tmp:
        cut = Path(tmp) / "cut.wav"
        subprocess.run(["sox", str(path), str(cut), "reverse", "silence", "1", "0.002",
                        f"{threshold_db}d", "reverse"], check=True)
        out = subprocess.run(["soxi", "-D", str(cut)], capture_output=True, text=True).stdout
        return float(out or 0)


def check_wav(path):
    with wave.open(str(path)) as w:
        rate, width, chans, n = w.getframerate(), w.getsampwidth(), w.getnchannels(), w.getnframes()
        data = array("h", w.readframes(n))
    if width != 2 or rate not in (22050, 44100) or chans not in (1, 2):
        problems.append(f"{path.name}: {width * 8}-bit {rate} Hz {chans} channels")
    st = sox_stats(path)
    peak, rms = st["Pk lev dB"], st["RMS lev dB"]
    first, last = abs(data[0]) / 32768, abs(data[-1]) / 32768
    onset = next((i for i, v in enumerate(data) if abs(v) > 32768 * 10 ** (-40 / 20)), n)
    print(f"  {path.name:16} {n / rate:5.2f} s  peak {peak:6.2f} dBFS  RMS {rms:6.2f} dBFS  "
          f"onset {onset / rate * 1000:5.1f} ms  ends {db(first):.0f}/{db(last):.0f} dB  "
          f"{path.stat().st_size // 1024} KB")
    if peak > -2.5 or peak < -4.5:
        problems.append(f"{path.name}: peak {peak} dBFS")
    if first > 0.01 or last > 0.01:
        problems.append(f"{path.name}: hard start or end")
    return path.stat().st_size


def midi_facts(path):
    """Structure checks; returns (last note-off in seconds, channels)."""
    mid = mido.MidiFile(str(path))
    if mid.type != 1:
        problems.append(f"{path.name}: type {mid.type}")
    tempo_map = []
    for track in mid.tracks:
        tick = 0
        for msg in track:
            tick += msg.time
            if msg.type == "set_tempo":
                tempo_map.append((tick, msg.tempo))
    tempo_map.sort()

    def seconds(tick):
        t, last_tick, tempo = 0.0, 0, 500000
        for at, value in tempo_map:
            if at >= tick:
                break
            t += (at - last_tick) * tempo / 1e6 / mid.ticks_per_beat
            last_tick, tempo = at, value
        return t + (tick - last_tick) * tempo / 1e6 / mid.ticks_per_beat

    last_off, ends, channels = 0, [], set()
    for track in mid.tracks:
        tick, sounding, programs = 0, {}, set()
        for msg in track:
            tick += msg.time
            if msg.type == "end_of_track":
                ends.append(tick)
            if not hasattr(msg, "channel"):
                continue
            channels.add(msg.channel)
            if msg.type == "program_change":
                if tick != 0:
                    problems.append(f"{path.name}: program change at tick {tick}")
                programs.add(msg.channel)
            if msg.type == "control_change" and msg.control == 64 and msg.value >= 64:
                problems.append(f"{path.name}: sustain pedal pressed")
            if msg.type == "note_on" and msg.velocity > 0:
                key = (msg.channel, msg.note)
                if key in sounding:
                    problems.append(f"{path.name}: key {msg.note} struck again while held")
                sounding[key] = tick
            elif msg.type in ("note_off", "note_on"):
                key = (msg.channel, msg.note)
                if key not in sounding:
                    problems.append(f"{path.name}: note-off without note-on")
                sounding.pop(key, None)
                last_off = max(last_off, tick)
        if sounding:
            problems.append(f"{path.name}: {len(sounding)} notes never released")
        for ch in {m.channel for m in track if hasattr(m, "channel")}:
            if ch not in programs:
                problems.append(f"{path.name}: channel {ch + 1} has no program change")
    gap = max(ends) - last_off
    if not 0 < gap <= mid.ticks_per_beat:
        problems.append(f"{path.name}: end-of-track {gap} ticks after the last note-off")
    return seconds(last_off), seconds(max(ends)), mid, channels


def render(mid, out, tmp):
    """Renders at the game's gain, with a few seconds of silence added after the
    end-of-track so the release of the last notes is heard to its end."""
    longer = mido.MidiFile(type=1, ticks_per_beat=mid.ticks_per_beat)
    for i, track in enumerate(mid.tracks):
        copy = mido.MidiTrack(m.copy() for m in track)
        if i == 0:
            copy[-1] = copy[-1].copy(time=copy[-1].time + 8 * mid.ticks_per_beat)
        longer.tracks.append(copy)
    path = Path(tmp) / "longer.mid"
    longer.save(str(path))
    subprocess.run(["fluidsynth", "-ni", "-q", "-g", str(GAIN), "-r", "44100", "-F", str(out),
                    SOUNDFONT, str(path)], check=True, capture_output=True)


def check_midi(path, solo):
    last_off, eot, mid, channels = midi_facts(path)
    with tempfile.TemporaryDirectory() as tmp:
        wav = Path(tmp) / "render.wav"
        render(mid, wav, tmp)
        st = sox_stats(wav)
        until = sounding_until(wav)
        peak, rms = st["Pk lev dB"], st["RMS lev dB"]
        print(f"  {path.name:12} last note-off {last_off:5.1f} s, end-of-track {eot:5.1f} s, "
              f"sound until {until:5.1f} s (+{until - last_off:.2f} s)  "
              f"peak {peak:6.2f} dBFS  RMS {rms:6.2f} dBFS  {path.stat().st_size} bytes")
        if peak > -2.5:
            problems.append(f"{path.name}: render peak {peak} dBFS")
        if until - last_off > 1.5:
            problems.append(f"{path.name}: rings {until - last_off:.2f} s after the last note-off")
        if solo:
            for i, track in enumerate(mid.tracks[1:], 1):
                single = mido.MidiFile(type=1, ticks_per_beat=mid.ticks_per_beat)
                single.tracks.append(mid.tracks[0])
                single.tracks.append(track)
                render(single, Path(tmp) / "solo.wav", tmp)
                s = sox_stats(Path(tmp) / "solo.wav")
                print(f"      {track.name:12} peak {s['Pk lev dB']:7.2f} RMS {s['RMS lev dB']:7.2f}")
        return rms


def main(argv):
    files = Path(argv[1])
    solo = "--solo" in argv
    print("effects:")
    total = sum(check_wav(files / name) for name in EFFECTS)
    print(f"  together {total // 1024} KB")
    if total > 700 * 1024:
        problems.append("effects too large")
    print(f"tunes (fluidsynth, TimGM6mb, gain {GAIN}):")
    levels = [check_midi(files / name, solo) for name in TUNES]
    if max(levels) - min(levels) > 3:
        problems.append(f"tune loudness differs by {max(levels) - min(levels):.1f} dB")
    for p in problems:
        print("PROBLEM:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
