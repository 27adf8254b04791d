#!/usr/bin/env python3
"""Synthesises the game's sounds into content/Sound/ as small WAV files (mono, 16-bit,
22050 Hz): the music loop and the short effects the farm plays.

Standard library only, and deterministic (the noise has a fixed seed), so the same bytes come
out on every run. Run from anywhere:

  tools/make_sounds.py            # writes content/Sound/*.wav
  tools/make_sounds.py --out DIR  # writes them into DIR instead
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Sound")


# --- Building blocks -----------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(track, sound, at, gain=1.0, wrap=False):
    """Adds `sound` into `track` from second `at`; with wrap, what runs past the end comes
    back in at the start (for loops)."""
    start = int(round(at * RATE))
    n = len(track)
    for i, v in enumerate(sound):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        track[j] += v * gain


def envelope(n, attack, decay):
    """Fast attack, exponential decay (seconds), over n samples."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        rise = min(1.0, i / a)
        out.append(rise * math.exp(-i / (decay * RATE)))
    return out


def tone(freq, seconds, partials=((1, 1.0),), attack=0.004, decay=0.2, end_freq=None):
    """A tone of harmonics (multiple, weight), optionally gliding to end_freq."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out = []
    phase = [0.0] * len(partials)
    for i in range(n):
        t = i / n
        f = freq if end_freq is None else freq * (end_freq / freq) ** t
        v = 0.0
        for k, (mult, weight) in enumerate(partials):
            phase[k] += 2 * math.pi * f * mult / RATE
            v += math.sin(phase[k]) * weight
        out.append(v * env[i])
    return out


def noise(seconds, rng, decay=0.05, attack=0.001, smooth=0.0):
    """Decaying noise; smooth (0..1) darkens it with a one-pole low-pass."""
    n = int(seconds * RATE)
    env = envelope(n, attack, decay)
    out, last = [], 0.0
    for i in range(n):
        last = last * smooth + rng.uniform(-1, 1) * (1 - smooth)
        out.append(last * env[i])
    return out


def fade_out(sound, seconds):
    n = min(len(sound), int(seconds * RATE))
    for i in range(n):
        sound[len(sound) - n + i] *= 1 - i / n
    return sound


def normalise(sound, peak):
    top = max(1e-9, max(abs(v) for v in sound))
    return [v * peak / top for v in sound]


def note(name):
    """'C4', 'F#3' ... to a frequency."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = steps[name[0]] + (1 if "#" in name else 0)
    octave = int(name[-1])
    return 440.0 * 2 ** ((semis + (octave - 4) * 12) / 12)


def write(folder, name, sound):
    path = os.path.join(folder, name + ".wav")
    frames = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767))) for v in sound)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# --- The sounds ----------------------------------------------------------------------------

MARIMBA = ((1, 1.0), (4, 0.18), (10, 0.04))
BELL = ((1, 1.0), (2.76, 0.35), (5.4, 0.12))


def music(rng):
    """Eight seconds at 120 beats a minute: a marimba tune over C - Am - F - G, a soft bass
    and a shaker; note tails wrap round, so the loop has no seam."""
    beat = 0.5
    track = silence(16 * beat)
    chords = [("C3", "E4", "G4", "C5"), ("A2", "E4", "A4", "C5"), ("F2", "F4", "A4", "C5"), ("G2", "D4", "G4", "B4")]
    tune = ["E5", "G5", "C5", "G5", "E5", "A5", "C5", "A4",
            "F5", "A5", "C5", "A5", "D5", "G5", "B4", "D5"]
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        bass = tone(note(chord[0]), 1.6, ((1, 1.0), (2, 0.3), (3, 0.1)), attack=0.01, decay=0.45)
        mix_into(track, bass, t0, 0.55, wrap=True)
        mix_into(track, bass, t0 + 2 * beat, 0.4, wrap=True)
        for k, pitch in enumerate(chord[1:]):
            pad = tone(note(pitch), 1.9, ((1, 1.0), (2, 0.15)), attack=0.06, decay=0.9)
            mix_into(track, pad, t0 + k * 0.01, 0.1, wrap=True)
    for k, pitch in enumerate(tune):
        at = k * beat
        mix_into(track, tone(note(pitch), 0.7, MARIMBA, decay=0.16), at, 0.42, wrap=True)
        if k % 2 == 1:  # a lighter echo on the off-beats
            mix_into(track, tone(note(pitch) * 2, 0.4, MARIMBA, decay=0.08), at + beat / 2, 0.12, wrap=True)
    for k in range(32):  # shaker on every half beat, accented on the beat
        mix_into(track, noise(0.06, rng, decay=0.018, smooth=0.2), k * beat / 2, 0.12 if k % 2 else 0.2, wrap=True)
    return normalise(track, 0.8)


def scatter(rng):
    """A fry dropping into water: a falling bloop and a little splash."""
    s = tone(1100, 0.14, ((1, 1.0),), attack=0.002, decay=0.05, end_freq=380)
    mix_into(s, noise(0.1, rng, decay=0.025, smooth=0.55), 0.01, 0.5)
    return normalise(fade_out(s, 0.02), 0.55)


def feed(rng):
    """A handful of pellets: a few dry ticks, quickly after each other."""
    s = silence(0.28)
    for k, at in enumerate((0.0, 0.035, 0.06, 0.1, 0.13, 0.18, 0.21)):
        mix_into(s, noise(0.04, rng, decay=0.006, smooth=0.1), at, 0.9 - k * 0.08)
        mix_into(s, tone(2600 + 400 * rng.random(), 0.03, decay=0.006), at, 0.25)
    return normalise(fade_out(s, 0.03), 0.5)


def fish_box(rng):
    """A fish landing in its box: a wet flop on a hollow wooden knock."""
    s = tone(210, 0.2, ((1, 1.0), (2.3, 0.4)), attack=0.001, decay=0.05, end_freq=150)
    mix_into(s, noise(0.08, rng, decay=0.02, smooth=0.7), 0.0, 0.6)
    return normalise(fade_out(s, 0.03), 0.65)


def box_pop(rng):
    """A new box popping onto the back: a rising, bubbly pop."""
    s = tone(320, 0.16, ((1, 1.0), (2, 0.25)), attack=0.003, decay=0.07, end_freq=980)
    mix_into(s, noise(0.02, rng, decay=0.004), 0.0, 0.3)
    return normalise(fade_out(s, 0.03), 0.6)


def coin_pay(rng):
    """A coin handed over: a short, soft metallic tick."""
    s = tone(2350, 0.07, ((1, 1.0), (1.5, 0.5), (2.7, 0.2)), attack=0.001, decay=0.014)
    return normalise(s, 0.32)


def coin_count(rng):
    """A coin counted into the purse: a brighter little ding."""
    s = tone(1760, 0.12, ((1, 1.0), (2.0, 0.4), (3.1, 0.15)), attack=0.001, decay=0.03)
    mix_into(s, tone(2637, 0.09, ((1, 1.0),), decay=0.02), 0.025, 0.5)
    return normalise(s, 0.36)


def unlock(rng):
    """A bought cell rising: bells running up a major chord."""
    s = silence(0.9)
    for k, pitch in enumerate(("C5", "E5", "G5", "C6")):
        mix_into(s, tone(note(pitch), 0.6, BELL, decay=0.22), k * 0.075, 0.55)
    mix_into(s, noise(0.3, rng, decay=0.08, smooth=0.3), 0.0, 0.06)
    return normalise(fade_out(s, 0.2), 0.7)


def merge(rng):
    """Ponds merging into a bigger one: a swell of water and a sparkling run up to a chord."""
    s = silence(1.6)
    mix_into(s, tone(130, 0.9, ((1, 1.0), (1.5, 0.4)), attack=0.25, decay=0.5, end_freq=196), 0.0, 0.35)
    mix_into(s, noise(0.8, rng, decay=0.3, attack=0.2, smooth=0.85), 0.0, 0.5)
    for k, pitch in enumerate(("G4", "C5", "E5", "G5", "C6", "E6")):
        mix_into(s, tone(note(pitch), 0.5, BELL, decay=0.18), 0.25 + k * 0.06, 0.4)
    for pitch in ("C5", "E5", "G5", "C6"):
        mix_into(s, tone(note(pitch), 1.0, BELL, attack=0.01, decay=0.45), 0.62, 0.3)
    return normalise(fade_out(s, 0.3), 0.75)


SOUNDS = {
    "bgm": music,
    "scatter": scatter,
    "feed": feed,
    "fish_box": fish_box,
    "box_pop": box_pop,
    "coin_pay": coin_pay,
    "coin_count": coin_count,
    "unlock": unlock,
    "merge": merge,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=OUT, help="folder to write the WAV files into")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in SOUNDS.items():
        write(args.out, name, make(random.Random(name)))
    print(f"{len(SOUNDS)} sounds written to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
