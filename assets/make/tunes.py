#!/usr/bin/python3
"""Writes the game's three MIDI tunes (Standard MIDI File type 1, General MIDI).

Usage: tunes.py OUTPUT_DIR [NAME ...]

  Mogpon.mid  title tune, C major, about 40 s
  江戸.MID     Edo-style game tune, E miyako-bushi, slow-quick-quicker, about 90 s
  ｽｺｱ.MID     high-score fanfare, B flat major, about 10 s

Every tune is written note by note below; nothing is random. Before saving, a
tune is checked: every note has its note-off, no two notes of one pitch overlap
on a channel, every channel sets its program at tick 0, and the file ends
shortly after the last note-off.
"""

import sys
from fractions import Fraction
from pathlib import Path

import mido

PPQ = 480
DRUMS = 9                        # MIDI channel 10

# General MIDI programs, 0-based
PIANO_EP, MARIMBA, BASS_FINGER, SQUARE_LEAD = 4, 12, 33, 80
SHAMISEN, KOTO, SHAKUHACHI, TAIKO = 106, 107, 77, 116
TRUMPET, TROMBONE, BRASS, TIMPANI = 56, 57, 61, 47

# General MIDI percussion keys
KICK, SNARE, HAT, OPEN_HAT, CRASH, RIDE = 36, 38, 42, 46, 49, 51
HI_WOOD, LO_WOOD = 76, 77

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def pitch(name):
    """'C4' is 60; 'Bb3', 'F#5' and the like."""
    pc = NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "#b":
        pc += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


class Tune:
    """A tune being written: parts (one per channel), notes in beats
    (quarter notes), controller events and the tempo map."""

    def __init__(self, title, key, numerator=4):
        self.title = title
        self.key = key
        self.numerator = numerator
        self.tempos = []          # (beat, bpm)
        self.parts = {}           # channel -> (name, program, volume, pan, reverb, chorus)
        self.notes = []           # (channel, start tick, end tick, key, velocity)
        self.controls = []        # (channel, tick, message)
        self.touch = {}           # channel -> velocity scale

    def part(self, channel, name, program, volume=100, pan=64, reverb=40, chorus=0, touch=1.0):
        """A channel's instrument and mix; `touch` scales all its velocities,
        to balance parts whose samples are louder or softer than others."""
        self.parts[channel] = (name, program, volume, pan, reverb, chorus)
        self.touch[channel] = touch

    def tempo(self, beat, bpm):
        self.tempos.append((beat, bpm))

    def ritardando(self, beat, beats, bpm_from, bpm_to, steps_per_beat=2):
        """Slows down smoothly from bpm_from to bpm_to over `beats`."""
        steps = int(beats * steps_per_beat)
        for i in range(steps):
            x = i / steps
            self.tempo(beat + Fraction(i, steps_per_beat), round(bpm_from + (bpm_to - bpm_from) * x, 1))

    def note(self, channel, beat, length, key, velocity, gate=0.92):
        start = round(Fraction(beat) * PPQ)
        end = start + max(1, round(Fraction(length) * PPQ * Fraction(gate).limit_denominator(100)))
        velocity = round(velocity * self.touch.get(channel, 1.0))
        self.notes.append((channel, start, end, key, max(1, min(127, velocity))))

    def chord(self, channel, beat, length, keys, velocity, gate=0.92):
        for k in keys:
            self.note(channel, beat, length, k, velocity, gate)

    def line(self, channel, beat, text, velocity, unit=Fraction(1, 2), gate=0.92, accent=0):
        """Writes a melody given as 'E5:2 G5:1 r:1 C5+E5:4', lengths in
        `unit` beats (eighths by default; '2/3' allowed). Notes on a beat get
        `accent` more velocity. Returns the beat after the last note."""
        pos = Fraction(beat)
        for token in text.split():
            name, length = token.split(":")
            length = Fraction(length) * unit
            if name != "r":
                vel = velocity + (accent if pos.denominator == 1 else 0)
                for k in name.split("+"):
                    self.note(channel, pos, length, pitch(k), vel, gate)
            pos += length
        return pos

    def bend(self, channel, beat, values):
        """Pitch-wheel values at steps of a 32nd note from `beat`."""
        for i, v in enumerate(values):
            tick = round((Fraction(beat) + Fraction(i, 8)) * PPQ)
            self.controls.append((channel, tick, mido.Message("pitchwheel", channel=channel, pitch=v)))

    def control(self, channel, beat, number, value):
        tick = round(Fraction(beat) * PPQ)
        self.controls.append((channel, tick, mido.Message(
            "control_change", channel=channel, control=number, value=value)))

    # ------------------------------------------------------------ writing

    def _checked_notes(self):
        notes = sorted(self.notes, key=lambda n: (n[0], n[3], n[1]))
        for a, b in zip(notes, notes[1:]):
            if a[0] == b[0] and a[3] == b[3] and b[1] < a[2]:
                raise ValueError(f"{self.title}: overlapping key {a[3]} on channel "
                                 f"{a[0] + 1} at tick {b[1]}")
        for ch, start, end, key, vel in notes:
            if ch not in self.parts:
                raise ValueError(f"{self.title}: channel {ch + 1} has no part")
            if not 0 <= key <= 127 or end <= start:
                raise ValueError(f"{self.title}: bad note {key} at {start}")
        return notes

    def midi(self):
        notes = self._checked_notes()
        last_off = max(n[2] for n in notes)
        end = last_off + PPQ // 4            # a sixteenth after the last note-off
        f = mido.MidiFile(type=1, ticks_per_beat=PPQ)

        conductor = [
            (0, 0, mido.MetaMessage("track_name", name=self.title)),
            (0, 0, mido.MetaMessage("time_signature", numerator=self.numerator, denominator=4)),
            (0, 0, mido.MetaMessage("key_signature", key=self.key)),
            (0, 0, mido.Message("sysex", data=[0x7E, 0x7F, 0x09, 0x01])),   # GM on
        ]
        for beat, bpm in sorted(self.tempos):
            conductor.append((round(Fraction(beat) * PPQ), 1,
                              mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm))))
        f.tracks.append(self._track(conductor, end))

        for ch in sorted(self.parts):
            name, program, volume, pan, reverb, chorus = self.parts[ch]
            events = [(0, 0, mido.MetaMessage("track_name", name=name))]
            setup = [mido.Message("program_change", channel=ch, program=program)]
            for number, value in ((0, 0), (7, volume), (10, pan), (91, reverb),
                                  (93, chorus), (64, 0), (1, 0)):
                setup.append(mido.Message("control_change", channel=ch, control=number, value=value))
            setup.append(mido.Message("pitchwheel", channel=ch, pitch=0))
            events += [(0, 1, m) for m in setup]
            events += [(t, 2, m) for c, t, m in self.controls if c == ch]
            for c, start, stop, key, vel in notes:
                if c == ch:
                    events.append((start, 4, mido.Message("note_on", channel=ch, note=key, velocity=vel)))
                    events.append((stop, 3, mido.Message("note_off", channel=ch, note=key, velocity=64)))
            f.tracks.append(self._track(events, end))
        return f

    @staticmethod
    def _track(events, end):
        """Delta times from absolute ticks; at one tick note-offs come before
        note-ons so a repeated key is released before it sounds again."""
        track = mido.MidiTrack()
        now = 0
        for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
            track.append(msg.copy(time=tick - now))
            now = tick
        track.append(mido.MetaMessage("end_of_track", time=end - now))
        return track


# ------------------------------------------------------------------ helpers

CHORDS = {
    "C": (0, 4, 7), "Dm": (2, 5, 9), "Em": (4, 7, 11), "F": (5, 9, 0),
    "G": (7, 11, 2), "G7": (7, 11, 2, 5), "Am": (9, 0, 4),
}


def voicing(tones, previous, low=55, high=72):
    """Close voicing of the chord's pitch classes inside [low, high] that moves
    least from the previous voicing."""
    best = None
    for base in range(low, high):
        keys = []
        for pc in tones:
            k = base + (pc - base) % 12
            keys.append(k)
        keys.sort()
        if keys[-1] > high:
            continue
        cost = sum(abs(a - b) for a, b in zip(keys, previous)) if previous else abs(keys[0] - 60)
        if best is None or cost < best[0]:
            best = (cost, keys)
    return best[1]


def bass_root(pc):
    """Root of the bass line between A1 and G#2."""
    return 36 + pc if pc <= 8 else 24 + pc


# ------------------------------------------------------------------ Mogpon.mid

def mogpon():
    """Cheerful title tune in C major at 168 bpm: intro, A, B, A', coda."""
    t = Tune("Mogpon", "C")
    MEL, CHD, BAS, MAR = 0, 1, 2, 3
    t.part(MEL, "Melody", SQUARE_LEAD, volume=108, pan=64, reverb=40, chorus=20)
    t.part(CHD, "Chords", PIANO_EP, volume=103, pan=44, reverb=45, chorus=30)
    t.part(BAS, "Bass", BASS_FINGER, volume=125, pan=64, reverb=10)
    t.part(MAR, "Marimba", MARIMBA, volume=127, pan=88, reverb=45, touch=1.4)
    t.part(DRUMS, "Drums", 0, volume=119, pan=64, reverb=30)
    t.tempo(0, 168)

    a_chords = ["C", "G", "Am", "Em", "F", "C", "Dm G", "C"]
    chords = (["C", "G7"] + a_chords
              + ["F", "G", "Em", "Am", "Dm", "G", "C F", "G7"]
              + a_chords[:6] + ["Dm G7", "C"]
              + ["F G7", "C"])
    bars = len(chords)                                 # 28

    a_tune = [
        "C5:1 E5:1 G5:2 E5:1 G5:1 C6:2",
        "B5:2 A5:1 G5:1 D5:4",
        "C6:1 B5:1 A5:2 E5:2 A5:2",
        "G5:3 E5:1 B4:4",
        "A5:1 G5:1 F5:2 A5:2 C6:2",
        "G5:2 E5:2 C5:2 E5:2",
    ]
    melody = (["r:8", "r:5 G4:1 A4:1 B4:1"]
              + a_tune + ["F5:2 A5:2 G5:2 B4:2", "C5:4 r:2 E5:1 G5:1"]
              + ["A5:3 G5:1 F5:2 A5:2", "G5:3 F5:1 D5:2 B4:2",
                 "E5:2 G5:2 B5:2 G5:2", "A5:3 B5:1 C6:2 A5:2",
                 "F5:2 A5:2 D6:3 C6:1", "B5:2 G5:2 D5:2 G5:2",
                 "E5:2 G5:2 F5:2 A5:2", "D6:2 B5:2 G5:2 D5:2"]
              + a_tune + ["F5:2 A5:2 B5:2 D6:2", "C6:4 G5:2 E5:2"]
              + ["F5:2 A5:2 G5:2 B5:2", "C6:8"])
    assert len(melody) == bars
    for bar, text in enumerate(melody):
        gate = 0.97 if bar == bars - 1 else 0.85
        t.line(MEL, bar * 4, text, 92, gate=gate, accent=8)

    previous = None
    for bar, symbol in enumerate(chords):
        parts = symbol.split()
        span = 4 // len(parts)
        for i, name in enumerate(parts):
            beat = bar * 4 + i * span
            tones = CHORDS[name]
            keys = voicing(tones, previous)
            previous = keys
            root = bass_root(tones[0])
            fifth = root + 7
            if bar == bars - 1:
                # final chord: one long, wide C major, released together
                t.chord(CHD, beat, 4, [48] + keys + [keys[0] + 12], 80, gate=0.97)
                t.note(BAS, beat, 4, root, 96, gate=0.97)
                t.note(BAS, beat, 4, root + 12, 80, gate=0.97)
                continue
            # chords: 3-3-2 push over a whole bar, quarters over half a bar
            hits = ((0, 1.5), (1.5, 1.5), (3, 1)) if span == 4 else ((0, 1), (1, 1))
            for off, length in hits:
                t.chord(CHD, beat + off, length, keys, 70 if off == 0 else 62, gate=0.8)
            # bass: root and fifth bouncing in quarters
            steps = (root, fifth, root + 12, fifth) if span == 4 else (root, fifth)
            for k, key in enumerate(steps):
                t.note(BAS, beat + k, 1, key, 96 if k % 2 == 0 else 84, gate=0.8)

            # marimba: running eighths in the intro (up high, where the tune will
            # be), then under the tune in the B part and A'
            if bar < 2 or 10 <= bar < 26:
                arp_keys = sorted(keys + [keys[0] + 12])
                order = [0, 1, 2, 3, 2, 1, 2, 3] if span == 4 else [0, 1, 2, 3]
                lift = 12 if bar < 2 else 0
                vel = 66 if bar < 2 else 58 if bar >= 18 else 64
                for k, idx in enumerate(order):
                    t.note(MAR, beat + Fraction(k, 2), Fraction(1, 2), arp_keys[idx] + lift,
                           vel + (6 if k % 2 == 0 else 0), gate=0.9)
    # the coda bar before the last: marimba climbs with the tune
    t.line(MAR, (bars - 2) * 4, "F5:1 A5:1 C6:1 A5:1 G5:1 B5:1 D6:1 F6:1", 62)

    # drums: light rock beat, crashes on the section starts, fills before them
    for bar in range(bars):
        b = bar * 4
        if bar == bars - 1:
            t.note(DRUMS, b, 1, KICK, 100)
            t.note(DRUMS, b, 1, CRASH, 78)
            continue
        if bar in (2, 10, 18):
            t.note(DRUMS, b, 1, CRASH, 80)
        t.note(DRUMS, b, 0.5, KICK, 96)
        t.note(DRUMS, b + 2, 0.5, KICK, 90)
        if bar % 2 == 1:
            t.note(DRUMS, b + 2.5, 0.5, KICK, 76)
        if bar in (1, 9, 17, 26):
            # fill: snare eighths and two sixteenths on the last beat
            t.line(DRUMS, b + 1, "D2:1 r:1 D2:1 D2:1 D2:1/2 D2:1/2 D2:1/2 D2:1/2", 80, gate=0.5)
        else:
            t.note(DRUMS, b + 1, 0.5, SNARE, 84)
            t.note(DRUMS, b + 3, 0.5, SNARE, 84)
        for k in range(8):
            if bar in (2, 10, 18) and k == 0:
                continue
            t.note(DRUMS, b + Fraction(k, 2), Fraction(1, 2), HAT, 58 if k % 2 == 0 else 42, gate=0.5)
    # a gentle slowing into the last chord
    t.ritardando((bars - 1) * 4 - 2, 2, 168, 140)
    t.tempo((bars - 1) * 4, 132)
    return t


# ------------------------------------------------------------------ 江戸.MID

# E miyako-bushi: E F A B C
def edo():
    """Edo-style tune in E miyako-bushi, growing from slow to quick (jo, ha,
    kyu): a shakuhachi prelude, the shamisen and taiko groove with the tune
    on shakuhachi then koto, a taiko break, the quicker second tune and the
    first tune once more, slowing to a last unison E."""
    t = Tune("Edo", "Am")         # E miyako-bushi is written without accidentals
    SHA, KOT, SHK, TAI = 0, 1, 2, 3
    t.part(SHA, "Shamisen", SHAMISEN, volume=127, pan=44, reverb=30, touch=1.3)
    t.part(KOT, "Koto", KOTO, volume=127, pan=84, reverb=50, touch=1.25)
    t.part(SHK, "Shakuhachi", SHAKUHACHI, volume=127, pan=64, reverb=60, touch=1.05)
    t.part(TAI, "Taiko", TAIKO, volume=96, pan=64, reverb=40)
    t.part(DRUMS, "Wood blocks", 0, volume=127, pan=70, reverb=30, touch=1.3)

    # the first tune (A) and the second (B), with the tonal area of each bar
    tune_a = ["A5:2 B5:2 C6:2 B5:2", "A5:4 F5:2 E5:2", "F5:2 A5:2 B5:2 A5:1 F5:1",
              "E5:6 r:2", "E5:2 F5:2 A5:3 B5:1", "C6:2 B5:2 A5:2 F5:2",
              "C6:3 A5:1 F5:4", "E5:6 r:2"]
    areas_a = "A A A E A A F E".split()
    tune_b = ["B5:2 C6:2 E6:4", "F6:2 E6:2 C6:2 B5:2", "A5:2 B5:2 C6:3 B5:1",
              "B5:6 r:2", "E6:2 C6:2 B5:2 A5:2", "F5:2 A5:2 B5:4",
              "C6:2 A5:2 C6:1 A5:1 F5:2", "E5:6 r:2"]
    areas_b = "E A A E A A F E".split()
    root = {"E": pitch("E3"), "A": pitch("A2"), "F": pitch("F3")}
    fifth = {"E": 7, "A": 7, "F": 7}     # E-B, A-E, F-C: all in the mode

    def octave_down(text):
        out = []
        for tok in text.split():
            name, length = tok.split(":")
            if name != "r":
                name = name[:-1] + str(int(name[-1]) - 1)
            out.append(f"{name}:{length}")
        return " ".join(out)

    def shamisen(bar_beat, area, busy):
        r = root[area]
        pattern = ([(0, r, 100), (1, r + 12, 70), (1.5, r + fifth[area], 78), (2, r, 92),
                    (2.5, r + 12, 72), (3, r + 12, 84), (3.5, r + fifth[area], 74)]
                   if busy else
                   [(0, r, 100), (1, r + 12, 80), (1.5, r + fifth[area], 72),
                    (2, r, 90), (3, r + 12, 82), (3.5, r + fifth[area], 70)])
        for off, key, vel in pattern:
            t.note(SHA, bar_beat + Fraction(off), Fraction(1, 2), key, vel, gate=0.8)

    # koto dyads under the tune; over A an octave, since the tune leans on F there
    dyads = {"E": ("E4", "B4"), "A": ("A3", "A4"), "F": ("F4", "C5")}

    def koto_pluck(bar_beat, area, vel):
        keys = [pitch(k) for k in dyads[area]]
        t.chord(KOT, bar_beat, 1, keys, vel, gate=0.9)
        t.chord(KOT, bar_beat + 2, 1, keys, vel - 8, gate=0.9)

    def koto_sweep(beat, keys, vel, step=Fraction(1, 8)):
        for i, k in enumerate(keys):
            t.note(KOT, beat + i * step, step * 2, pitch(k), vel + i * 2, gate=0.9)

    def taiko(bar_beat, busy):
        don, ka = pitch("A2"), pitch("E3")
        t.note(TAI, bar_beat, 1, don, 110)
        if busy:
            t.note(TAI, bar_beat + 1.5, 0.5, ka, 84)
            t.note(TAI, bar_beat + 2, 1, don, 100)
            t.note(TAI, bar_beat + 3, 0.5, don, 90)
            t.note(TAI, bar_beat + 3.5, 0.5, ka, 86)
        else:
            t.note(TAI, bar_beat + 2, 0.5, don, 92)
            t.note(TAI, bar_beat + 2.5, 0.5, don, 80)

    def woodblock(bar_beat, busy):
        if busy:
            for k in range(4):
                t.note(DRUMS, bar_beat + k + 0.5, 0.5, HI_WOOD, 76, gate=0.5)
            t.note(DRUMS, bar_beat + 1, 0.5, LO_WOOD, 70, gate=0.5)
            t.note(DRUMS, bar_beat + 3, 0.5, LO_WOOD, 70, gate=0.5)
        else:
            t.note(DRUMS, bar_beat + 1, 0.5, HI_WOOD, 72, gate=0.5)
            t.note(DRUMS, bar_beat + 3, 0.5, HI_WOOD, 72, gate=0.5)

    beat = 0
    # --- jo: prelude, slow. Clappers, a koto sweep, the shakuhachi alone.
    t.tempo(0, 66)
    t.note(DRUMS, 0, 0.5, HI_WOOD, 80, gate=0.5)
    t.note(DRUMS, 0.75, 0.5, HI_WOOD, 84, gate=0.5)
    koto_sweep(1.5, ["E4", "F4", "A4", "B4", "C5", "E5", "F5", "A5", "B5", "C6", "E6"], 62)
    t.chord(KOT, 4, 4, [pitch("E3"), pitch("B3")], 70)
    t.chord(KOT, 8, 4, [pitch("A3"), pitch("E4")], 66)
    t.line(SHK, 2, "B4:6", 80)
    t.bend(SHK, 2, [-2048, -1400, -800, -300, 0])          # scoop into the first note
    t.line(SHK, 5, "C5:3 B4:1 A4:2 B4:2 F4:2 E4:4", 84)
    t.bend(SHK, 9, [-1500, -900, -400, 0])                  # and up into F
    for k in range(8):                                       # taiko roll growing into ha
        t.note(TAI, 10 + Fraction(k, 4), Fraction(1, 4), pitch("A2"), 60 + k * 6)
    beat = 12

    # --- ha: the groove, 112 bpm. Tune A on shakuhachi, then on koto.
    t.tempo(beat, 112)
    for rep in range(2):
        for i, area in enumerate(areas_a):
            b = beat + i * 4
            shamisen(b, area, busy=False)
            taiko(b, busy=False)
            woodblock(b, busy=False)
            if rep == 0:
                t.line(SHK, b, tune_a[i], 90, gate=0.95, accent=6)
                if i % 2 == 0:
                    koto_pluck(b, area, 62)
            else:
                t.line(KOT, b, tune_a[i], 92, gate=0.9, accent=8)
                t.line(KOT, b, octave_down(tune_a[i]), 70, gate=0.9)
                # the shakuhachi holds the area's root under the koto, softly
                key = root[area] + 24
                t.note(SHK, b, 4, key, 62, gate=0.95)
        beat += 32

    # --- taiko break: two bars of drums and shamisen hits, into kyu
    t.tempo(beat, 126)
    for b in (beat, beat + 4):
        for off, key, vel in ((0, "A2", 115), (1, "A2", 95), (1.5, "E3", 90), (2, "A2", 110),
                              (2.5, "A2", 90), (3, "E3", 96), (3.25, "E3", 88), (3.5, "A2", 104),
                              (3.75, "A2", 110)):
            t.note(TAI, b + off, 0.25, pitch(key), vel)
        t.note(SHA, b, 1, pitch("E3"), 100, gate=0.8)
        t.note(SHA, b + 2, 1, pitch("E4"), 96, gate=0.8)
        for k in range(4):
            t.note(DRUMS, b + k + 0.5, 0.5, HI_WOOD, 80, gate=0.5)
    koto_sweep(beat + 6, ["E4", "F4", "A4", "B4", "C5", "E5", "F5", "A5", "B5", "C6", "E6",
                          "F6", "A6", "B6", "C7", "E7"], 60)
    beat += 8

    # --- kyu: quicker. Tune B on koto with the shakuhachi an octave down,
    # then tune A for everyone.
    for i, area in enumerate(areas_b):
        b = beat + i * 4
        shamisen(b, area, busy=True)
        taiko(b, busy=True)
        woodblock(b, busy=True)
        t.line(KOT, b, tune_b[i], 94, gate=0.9, accent=8)
        t.line(SHK, b, octave_down(tune_b[i]), 78, gate=0.95)
    beat += 32
    for i, area in enumerate(areas_a):
        b = beat + i * 4
        shamisen(b, area, busy=True)
        taiko(b, busy=True)
        woodblock(b, busy=True)
        t.line(SHK, b, tune_a[i], 96, gate=0.95, accent=6)
        t.line(KOT, b, octave_down(tune_a[i]), 80, gate=0.9)
    beat += 32

    # --- ending: the last phrase of tune A slowing down, a sweep, one E
    ending = ["C6:3 A5:1 F5:4", "E5:8"]
    for i, area in enumerate(("F", "E")):
        b = beat + i * 4
        shamisen(b, area, busy=False)
        t.line(SHK, b, ending[i], 96, gate=0.95, accent=4)
        t.note(TAI, b, 1, pitch("A2"), 110)
    t.line(KOT, beat, octave_down(ending[0]), 82, gate=0.9)
    t.line(KOT, beat + 4, "E4:3", 82, gate=0.9)
    t.note(TAI, beat + 2, 1, pitch("A2"), 100)
    for k in range(12):                                     # roll into the last stroke
        t.note(TAI, beat + 5 + Fraction(k, 4), Fraction(1, 4), pitch("A2"), 64 + k * 4)
    koto_sweep(beat + 6, ["E4", "F4", "A4", "B4", "C5", "E5", "F5", "A5", "B5", "C6", "E6"],
               64, step=Fraction(1, 6))
    t.ritardando(beat, 8, 126, 84)
    final = beat + 8
    t.tempo(final, 80)
    t.note(TAI, final, 2, pitch("A2"), 112)
    t.note(DRUMS, final, 0.5, HI_WOOD, 84, gate=0.5)
    t.chord(SHA, final, 2, [pitch("E3"), pitch("E4")], 88)
    t.chord(KOT, final, 4, [pitch("E3"), pitch("B3"), pitch("E4"), pitch("B4")], 80)
    t.note(SHK, final, 4, pitch("E5"), 92)
    return t


# ------------------------------------------------------------------ ｽｺｱ.MID

def fanfare():
    """Fanfare in B flat major: a trumpet call over brass chords and timpani,
    four bars, the last chord held under a timpani roll."""
    t = Tune("Score fanfare", "Bb")
    TPT, BRS, TBN, TIM = 0, 1, 2, 3
    t.part(TPT, "Trumpet", TRUMPET, volume=127, pan=60, reverb=50, touch=1.03)
    t.part(BRS, "Brass", BRASS, volume=127, pan=72, reverb=55, touch=1.17)
    t.part(TBN, "Trombone", TROMBONE, volume=127, pan=52, reverb=50, touch=1.1)
    t.part(TIM, "Timpani", TIMPANI, volume=127, pan=64, reverb=50)
    t.part(DRUMS, "Drums", 0, volume=127, pan=64, reverb=50, touch=1.24)

    t.tempo(0, 104)
    third = "2/3"
    t.line(TPT, 0, f"F4:{third} F4:{third} F4:{third} Bb4:2 D5:2 F5:2", 100, gate=0.85, accent=8)
    t.line(TPT, 4, "G5:3 F5:1 Eb5:2 G5:2", 100, gate=0.9, accent=8)
    t.line(TPT, 8, f"C5:{third} C5:{third} C5:{third} F5:2 A5:2 C6:2", 104, gate=0.85, accent=8)
    t.line(TPT, 12, "Bb5:8", 108, gate=0.97)

    chords = [(0, 2, "Bb3 D4 F4"), (2, 2, "Bb3 D4 F4"), (4, 2, "Eb4 G4 Bb4"),
              (6, 2, "Eb4 G4 Bb4"), (8, 2, "F3 A3 C4"), (10, 2, "Eb4 F4 A4 C5")]
    for beat, length, keys in chords:
        t.chord(BRS, beat + 1 if beat % 4 == 0 else beat, length - 1 if beat % 4 == 0 else length,
                [pitch(k) for k in keys.split()], 84, gate=0.9)
    t.chord(BRS, 12, 4, [pitch(k) for k in "Bb3 D4 F4 Bb4".split()], 94, gate=0.97)

    t.line(TBN, 0, "Bb2:2 Bb2:2 D3:2 F3:2", 92, gate=0.85)
    t.line(TBN, 4, "Eb3:4 G3:2 Eb3:2", 90, gate=0.9)
    t.line(TBN, 8, "F2:2 F3:2 A2:2 F2:2", 92, gate=0.9)
    t.line(TBN, 12, "Bb2+F3:8", 98, gate=0.97)

    # timpani: Bb and F
    t.line(TIM, 0, "Bb2:2 Bb2:2 F2:2 Bb2:2", 100, gate=0.5, accent=6)
    t.line(TIM, 4, "Eb2+Bb2:4 F2:2 Bb2:2", 92, gate=0.5)
    t.line(TIM, 8, "F2:2 F2:2 F2:1 F2:1 F2:1 F2:1", 96, gate=0.5)
    for k in range(14 * 2):                                 # roll under the last chord
        t.note(TIM, 12 + Fraction(k, 8), Fraction(1, 8), pitch("Bb2"), 58 + k, gate=0.9)
    t.note(TIM, 15.5, 0.5, pitch("Bb2"), 112, gate=0.9)

    t.note(DRUMS, 0, 1, CRASH, 84)
    t.note(DRUMS, 0, 1, 35, 96)
    for k in range(16):                                     # snare roll in bar 3
        t.note(DRUMS, 8 + Fraction(k, 4), Fraction(1, 4), SNARE, 44 + k * 3, gate=0.5)
    t.note(DRUMS, 12, 1, CRASH, 96)
    t.note(DRUMS, 12, 1, 35, 104)

    t.ritardando(12, 4, 104, 66, steps_per_beat=2)
    return t


TUNES = {"Mogpon.mid": mogpon, "江戸.MID": edo, "ｽｺｱ.MID": fanfare}


def main(argv):
    out_dir = Path(argv[1])
    for name in argv[2:] or list(TUNES):
        tune = TUNES[name]()
        midi = tune.midi()
        midi.save(str(out_dir / name))
        print(f"{name}: {midi.length:.1f} s")


if __name__ == "__main__":
    main(sys.argv)
