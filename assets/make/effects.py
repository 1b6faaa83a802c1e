#!/usr/bin/python3
"""Makes the game's WAV effects: espeak-ng's Japanese voice, shaped with sox,
mixed with tones synthesised here.

Usage: effects.py OUTPUT_DIR [NAME ...]

Everything is deterministic (a fixed seed for the noise, no dither), so the
same tools give byte-identical files. Output: 22050 Hz, 16-bit, mono.
"""

import math
import random
import subprocess
import sys
import wave
from array import array
from pathlib import Path

RATE = 22050
PEAK = 10 ** (-3.0 / 20)        # ceiling of every effect: -3 dBFS
LOUDNESS_DB = -14.0             # gated RMS every effect is brought to


# ---------------------------------------------------------------- helpers

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(base, part, at, gain=1.0):
    """Adds part to base starting at `at` seconds, growing base as needed."""
    start = int(round(at * RATE))
    end = start + len(part)
    if end > len(base):
        base.extend([0.0] * (end - len(base)))
    for i, v in enumerate(part):
        base[start + i] += v * gain
    return base


def db(x):
    return 20 * math.log10(x) if x > 0 else -200.0


def midi_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def lowpass(samples, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for v in samples:
        y += a * (v - y)
        out.append(y)
    return out


def envelope(n, attack, decay_time, release=0.01):
    """Attack ramp, then exponential decay (time constant decay_time; 0 holds
    the level), then a short release ramp to zero at the very end so nothing
    clicks."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        g = min(1.0, i / a)
        if decay_time:
            g *= math.exp(-i / RATE / decay_time)
        if i >= n - r:
            g *= (n - i) / r
        out.append(g)
    return out


def osc(freq_fn, seconds, partials=((1, 1.0),)):
    """Additive oscillator; freq_fn(t) gives the fundamental in Hz. Partials
    above Nyquist are left out so sweeps never alias."""
    n = int(round(seconds * RATE))
    out = [0.0] * n
    ph = 0.0
    nyq = RATE / 2 * 0.95
    for i in range(n):
        f = freq_fn(i / RATE)
        ph += 2 * math.pi * f / RATE
        s = 0.0
        for k, amp in partials:
            if f * k < nyq:
                s += amp * math.sin(k * ph)
        out[i] = s
    return out


def saw_partials(count, tilt=1.0):
    return tuple((k, 1.0 / k ** tilt) for k in range(1, count + 1))


def vibrato(base, rate, cents, delay=0.0):
    def f(t):
        depth = cents if t >= delay else cents * t / delay if delay else cents
        return base(t) * 2 ** (depth * math.sin(2 * math.pi * rate * t) / 1200)
    return f


def const(hz):
    return lambda t: hz


def glide(f0, f1, seconds):
    """Exponential glide from f0 to f1 over `seconds`, then holds f1."""
    def f(t):
        x = min(1.0, t / seconds)
        return f0 * (f1 / f0) ** x
    return f


def shaped(samples, env):
    return [v * g for v, g in zip(samples, env)]


def mallet(note, seconds, decay=0.25):
    """Marimba-like bar: fundamental plus the 4th and 10th partials that die
    away fast."""
    f = midi_hz(note)
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = (math.sin(2 * math.pi * f * t) * math.exp(-t / decay)
             + 0.35 * math.sin(2 * math.pi * 4 * f * t) * math.exp(-t / (decay * 0.25))
             + 0.12 * math.sin(2 * math.pi * 10 * f * t) * math.exp(-t / (decay * 0.08)))
        out.append(v)
    return shaped(out, envelope(n, 0.002, 0, release=0.02))


def bell(note, seconds, decay=0.5):
    """Glockenspiel-like bell: inharmonic partials with their own decays."""
    f = midi_hz(note)
    parts = ((1.0, 1.0, 1.0), (2.0, 0.5, 0.6), (2.76, 0.35, 0.35), (5.4, 0.2, 0.15))
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for ratio, amp, dk in parts:
            if f * ratio < RATE / 2 * 0.95:
                v += amp * math.sin(2 * math.pi * f * ratio * t) * math.exp(-t / (decay * dk))
        out.append(v)
    return shaped(out, envelope(n, 0.001, 0, release=0.03))


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def thump(seconds=0.12, f0=190.0, f1=55.0):
    """Body-hit thud: a sine falling fast in pitch."""
    s = osc(glide(f0, f1, seconds * 0.6), seconds)
    return shaped(s, envelope(len(s), 0.0005, seconds * 0.3, release=0.01))


# ---------------------------------------------------------------- voice

def voice(text, variant="ja+f4", pitch=60, speed=175, sox_fx=()):
    """Speaks text with espeak-ng's Japanese voice, runs it through sox
    effects, and returns float samples at RATE with leading and trailing
    silence cut, so a voice starts on its first sample."""
    speech = subprocess.run(
        ["espeak-ng", "-b", "1", "-v", variant, "-a", "60", "-p", str(pitch), "-s", str(speed),
         "-z", "--stdout", text],
        check=True, capture_output=True).stdout
    cmd = ["sox", "-R", "-t", "wav", "-", "-t", "raw", "-e", "floating-point",
           "-b", "32", "-c", "1", "-"]
    fx = (["highpass", "90"] + list(sox_fx)
          + ["silence", "1", "0.002", "-40d", "reverse",
             "silence", "1", "0.002", "-45d", "reverse",
             "rate", "-v", str(RATE)])
    raw = subprocess.run(cmd + fx, input=speech, check=True, capture_output=True).stdout
    data = array("f")
    data.frombytes(raw)
    out = list(data)
    # espeak-ng stops dead at its last sample; round both ends off
    fi, fo = int(0.001 * RATE), int(0.012 * RATE)
    for i in range(min(fi, len(out))):
        out[i] *= i / fi
    for i in range(min(fo, len(out))):
        out[-1 - i] *= i / fo
    return out


# ---------------------------------------------------------------- mastering

def gated_rms(samples, block=0.05, gate_db=-25.0):
    """RMS of the 50 ms blocks no more than 25 dB below the loudest block: the
    level of the sound itself, not of its silent tail."""
    n = int(block * RATE)
    blocks = []
    for i in range(0, len(samples) - n + 1, n // 2):
        seg = samples[i:i + n]
        blocks.append(sum(v * v for v in seg) / n)
    top = max(blocks)
    kept = [b for b in blocks if db(math.sqrt(b)) > db(math.sqrt(top)) + gate_db]
    return math.sqrt(sum(kept) / len(kept))


def limit(samples, ceiling, lookahead=0.003, release=0.06):
    """Look-ahead peak limiter: the gain glides down to what a peak needs by
    the time the peak arrives and recovers smoothly, so no sample passes the
    ceiling and the gain never jumps."""
    la = max(1, int(lookahead * RATE))
    n = len(samples)
    need = [min(1.0, ceiling / abs(v)) if v else 1.0 for v in samples]
    ahead = [min(need[i:i + la + 1]) for i in range(n)]
    rel = 1 - math.exp(-1.0 / (release * RATE))
    g, held = 1.0, []
    for a in ahead:
        g = a if a < g else g + rel * (a - g)
        held.append(g)
    # a moving average over the look-ahead keeps every gain at or below the
    # need of the peak ahead while smoothing the way down
    out, acc = [], float(la)
    for i in range(n):
        acc += held[i] - (held[i - la] if i >= la else 1.0)
        out.append(samples[i] * min(need[i], acc / la))
    return out


def master(samples, fade_in=0.002, fade_out=0.03):
    """Brings an effect to the common loudness, limits its peaks to -3 dBFS
    and fades both ends so it starts and stops without a click."""
    # remove any DC offset first
    mean = sum(samples) / len(samples)
    samples = [v - mean for v in samples]
    gain = 10 ** (LOUDNESS_DB / 20) / gated_rms(samples)
    samples = [v * gain for v in samples]
    master.reduction_db = max(0.0, db(max(abs(v) for v in samples) / PEAK))
    samples = limit(samples, PEAK * 0.995)
    peak = max(abs(v) for v in samples)
    if peak < PEAK * 0.9:     # quiet after all: lift to the ceiling
        samples = [v * PEAK / peak for v in samples]
    fi, fo = max(1, int(fade_in * RATE)), max(1, int(fade_out * RATE))
    n = len(samples)
    for i in range(fi):
        samples[i] *= i / fi
    for i in range(fo):
        samples[n - 1 - i] *= math.sin(0.5 * math.pi * i / fo) ** 2
    samples[-1] = 0.0
    return samples


def write_wav(path, samples):
    data = array("h", (max(-32767, min(32767, int(round(v * 32767)))) for v in samples))
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


# ---------------------------------------------------------------- the effects

def decopopora(rng):
    """Start-up call: a bright "でこぽぽーら！" with a bouncy xylophone
    run answering it and a sparkle at the end."""
    out = silence(1.35)
    v = voice("でこぽぽーら", pitch=75, speed=190,
              sox_fx=["pitch", "250", "bend", "0.45,300,0.18"])
    mix_into(out, v, 0.0, 1.0)
    # little pops under the "po po"
    for at, note in ((0.0, 84), (0.2, 88), (0.3, 91)):
        mix_into(out, mallet(note, 0.25, decay=0.08), at, 0.22)
    # rising answer, C major, then a held sparkle chord
    for k, note in enumerate((79, 84, 88, 91)):
        mix_into(out, mallet(note, 0.5, decay=0.18), 0.78 + 0.06 * k, 0.35)
    for note in (96, 100):
        mix_into(out, bell(note, 0.45, decay=0.25), 1.0, 0.12)
    return out[:int(1.35 * RATE)]


def rosia(rng):
    """Jeer: a cheeky "ろしあ〜" over a kazoo playing the playground taunt
    sol-mi-la-sol-mi."""
    out = silence(0.9)
    v = voice("ろしあー", pitch=70, speed=200,
              sox_fx=["pitch", "300", "bend", "0.05,250,0.1", "0.15,-350,0.15",
                      "0.02,400,0.15", "tremolo", "9", "30"])
    mix_into(out, v, 0.0, 1.0)
    taunt = ((79, 0.0, 0.17), (76, 0.17, 0.12), (81, 0.29, 0.14),
             (79, 0.43, 0.17), (76, 0.60, 0.28))
    for note, at, dur in taunt:
        tone = osc(vibrato(const(midi_hz(note)), 6.5, 25), dur, saw_partials(14, 1.3))
        tone = lowpass(tone, 2600)
        mix_into(out, shaped(tone, envelope(len(tone), 0.012, 0, release=0.03)), at, 0.16)
    return out[:int(0.9 * RATE)]


def ite(rng):
    """Ouch on a hit: a thud and a click on the very first sample, then a
    squeaky "いてっ"."""
    out = silence(0.3)
    mix_into(out, thump(0.13, 220.0, 60.0), 0.0, 0.9)
    click = lowpass(noise(0.012, rng), 3500)
    mix_into(out, shaped(click, envelope(len(click), 0.0003, 0.003, release=0.002)), 0.0, 0.6)
    v = voice("いてっ", pitch=85, speed=260, sox_fx=["pitch", "350"])
    mix_into(out, v, 0.012, 1.0)
    return out[:int(0.3 * RATE)]


def ugyaaa(rng):
    """Wail at the end of a scoring game: "うぎゃあああ" dragged out and
    sagging in pitch, over a falling slide whistle."""
    out = silence(1.5)
    v = voice("うぎゃああああああ", pitch=80, speed=110,
              sox_fx=["pitch", "300",
                      "bend", "0.25,200,0.12", "0.15,-1000,0.75",
                      "tremolo", "7", "45"])
    mix_into(out, v[:int(1.45 * RATE)], 0.0, 1.0)
    whistle = osc(vibrato(glide(1500.0, 330.0, 1.25), 7.0, 40), 1.3, ((1, 1.0), (2, 0.08)))
    env = envelope(len(whistle), 0.05, 0, release=0.25)
    mix_into(out, shaped(whistle, env), 0.15, 0.08)
    return out[:int(1.5 * RATE)]


def zunbara(rng):
    """Flop for a game without points: a heavy "ずん", a limp "ばら…" and a
    sad trombone sinking underneath."""
    out = silence(1.05)
    mix_into(out, thump(0.25, 120.0, 40.0), 0.0, 0.8)
    v = voice("ずんばらー", variant="ja", pitch=35, speed=150,
              sox_fx=["pitch", "-200", "bend", "0.35,-500,0.45"])
    mix_into(out, v[:int(1.0 * RATE)], 0.01, 1.0)
    # wah wah wah waaah, sinking by semitones, the last one wobbling
    notes = ((55, 0.05, 0.2), (54, 0.26, 0.2), (53, 0.47, 0.2), (52, 0.68, 0.36))
    for note, at, dur in notes:
        f = const(midi_hz(note))
        if dur > 0.3:
            f = vibrato(f, 5.5, 45, delay=0.08)
        tone = lowpass(osc(f, dur, saw_partials(20, 1.1)), 1200)
        mix_into(out, shaped(tone, envelope(len(tone), 0.03, 0, release=0.08)), at, 0.22)
    return out[:int(1.05 * RATE)]


def nza(rng):
    """Flourish for entering the high-score table: a quick mallet run up the
    C major pentatonic, a punchy "んざっ！" and a ringing C major chord."""
    out = silence(1.05)
    run = (72, 74, 76, 79, 81, 84, 86, 88, 91, 93, 96)
    for k, note in enumerate(run):
        mix_into(out, mallet(note, 0.4, decay=0.12), 0.025 * k, 0.2)
    v = voice("んざっ", pitch=70, speed=230, sox_fx=["pitch", "200", "bend", "0.1,300,0.08"])
    mix_into(out, v, 0.28, 1.0)
    for note in (72, 76, 79, 84):
        tone = osc(vibrato(const(midi_hz(note)), 5.0, 8, delay=0.2), 0.7, saw_partials(10, 1.6))
        tone = lowpass(tone, 3000)
        mix_into(out, shaped(tone, envelope(len(tone), 0.015, 0.35, release=0.15)), 0.33, 0.07)
    for note in (96, 100, 103):
        mix_into(out, bell(note, 0.65, decay=0.35), 0.33, 0.1)
    return out[:int(1.05 * RATE)]


def mane(rng):
    """Call as the high-score table opens: "まーねー！" over a chime climbing
    C, G, C."""
    out = silence(1.0)
    v = voice("まーねー", pitch=70, speed=170, sox_fx=["pitch", "250", "bend", "0.3,350,0.12"])
    mix_into(out, v[:int(0.75 * RATE)], 0.0, 1.0)
    mix_into(out, bell(84, 0.5, decay=0.3), 0.0, 0.18)
    mix_into(out, bell(91, 0.6, decay=0.35), 0.38, 0.2)
    mix_into(out, bell(96, 0.35, decay=0.2), 0.62, 0.12)
    return out[:int(1.0 * RATE)]


EFFECTS = {
    "decopopora.wav": (decopopora, dict(fade_out=0.12)),
    "rosia.wav": (rosia, dict(fade_out=0.06)),
    "ite.wav": (ite, dict(fade_in=0.0005, fade_out=0.04)),
    "ugyaaa.wav": (ugyaaa, dict(fade_out=0.2)),
    "zunbara.wav": (zunbara, dict(fade_out=0.15)),
    "nza.wav": (nza, dict(fade_out=0.2)),
    "mane.wav": (mane, dict(fade_out=0.15)),
}


def main(argv):
    out_dir = Path(argv[1])
    names = argv[2:] or list(EFFECTS)
    for name in names:
        make, fades = EFFECTS[name]
        samples = master(make(random.Random(2024)), **fades)
        write_wav(out_dir / name, samples)
        print(f"{name}: {len(samples) / RATE:.2f} s, "
              f"peaks limited by {master.reduction_db:.1f} dB")


if __name__ == "__main__":
    main(sys.argv)
