#!/usr/bin/env python3
"""Synthesises the game's sounds into content/Sound/ as small WAV files (mono, 22050 Hz): the
music (a score of a minute and more, in four sections, stored as 4-bit IMA ADPCM to stay small)
and the short effects the farm and its windows play (16-bit PCM).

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


IMA_STEPS = [
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97,
    107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796,
    876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871,
    5358, 5894, 6484, 7132, 7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623,
    27086, 29794, 32767]
IMA_INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]
ADPCM_BLOCK = 1024  # bytes per block: a 4-byte header and 2 samples a byte after it


def adpcm_blocks(samples):
    """4-bit IMA ADPCM of 16-bit samples, in blocks of ADPCM_BLOCK bytes (the last one padded
    with silence); each block restarts from its first sample, as WAV readers expect."""
    per_block = (ADPCM_BLOCK - 4) * 2 + 1
    out = bytearray()
    index = 0
    for start in range(0, len(samples), per_block):
        block = samples[start:start + per_block]
        block += [block[-1] if block else 0] * (per_block - len(block))
        predicted = block[0]
        out += struct.pack("<hBB", predicted, index, 0)
        nibbles = []
        for target in block[1:]:
            step = IMA_STEPS[index]
            diff = target - predicted
            code = 0
            if diff < 0:
                code = 8
                diff = -diff
            delta = step >> 3
            if diff >= step:
                code |= 4
                diff -= step
                delta += step
            if diff >= step >> 1:
                code |= 2
                diff -= step >> 1
                delta += step >> 1
            if diff >= step >> 2:
                code |= 1
                delta += step >> 2
            predicted = max(-32768, min(32767, predicted - delta if code & 8 else predicted + delta))
            index = max(0, min(88, index + IMA_INDEX[code & 7]))
            nibbles.append(code)
        for k in range(0, len(nibbles), 2):
            out.append(nibbles[k] | (nibbles[k + 1] << 4))
    return bytes(out), len(samples)


def write_adpcm(folder, name, sound):
    pcm = [int(round(max(-1.0, min(1.0, v)) * 32767)) for v in sound]
    data, count = adpcm_blocks(pcm)
    per_block = (ADPCM_BLOCK - 4) * 2 + 1
    fmt = struct.pack("<HHIIHHHH", 0x11, 1, RATE, RATE * ADPCM_BLOCK // per_block, ADPCM_BLOCK, 4, 2, per_block)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"fact" + struct.pack("<II", 4, count)
    body += b"data" + struct.pack("<I", len(data)) + data
    with open(os.path.join(folder, name + ".wav"), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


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


_TONES = {}


def cached_tone(freq, seconds, partials=((1, 1.0),), attack=0.004, decay=0.2, end_freq=None, vibrato=0.0):
    """tone(), made once for each set of arguments (the score repeats its notes a lot)."""
    key = (round(freq, 3), seconds, partials, attack, decay, end_freq, vibrato)
    if key not in _TONES:
        if vibrato:
            n = int(seconds * RATE)
            env = envelope(n, attack, decay)
            phase, out = 0.0, []
            for i in range(n):
                f = freq * (1 + vibrato * math.sin(2 * math.pi * 5.2 * i / RATE) * min(1.0, i / (0.25 * RATE)))
                phase += 2 * math.pi * f / RATE
                out.append((math.sin(phase) + 0.2 * math.sin(2 * phase) + 0.06 * math.sin(3 * phase)) * env[i])
            _TONES[key] = out
        else:
            _TONES[key] = tone(freq, seconds, partials, attack, decay, end_freq)
    return _TONES[key]


PLUCK = ((1, 1.0), (2, 0.45), (3, 0.2), (5, 0.06))
CHORDS = {  # root (bass), then the chord's tones for the pads and the tune
    "C": ("C3", "C", "E", "G"), "Am": ("A2", "A", "C", "E"), "F": ("F2", "F", "A", "C"),
    "G": ("G2", "G", "B", "D"), "Dm": ("D3", "D", "F", "A"), "Em": ("E3", "E", "G", "B"),
}
SCALE = ["C", "D", "E", "F", "G", "A", "B"]
# Four sections of eight bars; the music loops through them: A, B, A again but changed, C.
SECTIONS = [
    ("A", ["C", "Am", "F", "G", "C", "Am", "Dm", "G"], "marimba"),
    ("B", ["F", "G", "Em", "Am", "Dm", "G", "C", "C"], "pluck"),
    ("A2", ["C", "Em", "F", "G", "Am", "F", "G", "C"], "marimba"),
    ("C", ["Am", "F", "C", "G", "Am", "F", "G", "G"], "flute"),
]
RHYTHMS = [  # eighth-note slots of a bar that start a note, with each note's length in eighths
    [(0, 2), (2, 1), (3, 1), (4, 2), (6, 2)],
    [(0, 1), (1, 1), (2, 2), (4, 1), (5, 1), (6, 2)],
    [(0, 3), (3, 1), (4, 2), (6, 1), (7, 1)],
    [(0, 2), (2, 2), (4, 4)],
    [(1, 1), (2, 1), (3, 1), (4, 2), (6, 1), (7, 1)],
]


def pitch(name, octave):
    return note(name + str(octave))


def tune_for(chord, rng, last):
    """One bar of the tune: chord tones on the strong eighths, steps of the scale between,
    moving on from the last note played (an index into two octaves of the scale)."""
    tones = [SCALE.index(t) for t in CHORDS[chord][1:]]
    notes = []
    for slot, length in rng.choice(RHYTHMS):
        if slot % 2 == 0:  # on the beat: the nearest chord tone, now and then one further
            candidates = [t + 7 * o for t in tones for o in (0, 1)]
            candidates.sort(key=lambda c: abs(c - last) + rng.random() * 2.5)
            last = candidates[0]
        else:  # off the beat: a step up or down
            last = max(0, min(13, last + rng.choice((-1, 1))))
        notes.append((slot, length, SCALE[last % 7], 5 + last // 7))
    return notes, last


def music(rng):
    """About a minute of music at 120 beats a minute, looping: four sections of eight bars over
    their own chords, each tune made afresh from the chords, on a marimba, a plucked string
    and a soft flute, over pads, a bass that changes its figure from section to section and a
    shaker that drops out at the quiet start. Note tails wrap round, so the loop has no seam."""
    beat = 0.5
    bar = 4 * beat
    bars = sum(len(chords) for _, chords, _ in SECTIONS)
    track = silence(bars * bar)
    last = 9
    at_bar = 0
    for name, chords, voice in SECTIONS:
        for k, chord in enumerate(chords):
            t0 = (at_bar + k) * bar
            root = note(CHORDS[chord][0])
            # Bass: whole notes at first, then beats 1 and 3, then a walking figure.
            if name == "A":
                figure = [(0, 1.9, 1.0)]
            elif name == "C":
                figure = [(0, 0.5, 1.0), (1, 0.5, 1.5), (2, 0.5, 2.0), (3, 0.5, 1.5)]
            else:
                figure = [(0, 0.9, 1.0), (2, 0.9, 1.0 if k % 2 else 2.0)]
            for b, length, mult in figure:
                mix_into(track, cached_tone(root * mult, length + 0.3, ((1, 1.0), (2, 0.3), (3, 0.1)), 0.01, 0.45),
                         t0 + b * beat, 0.42, wrap=True)
            # Pads: the chord's three tones, softly.
            for j, tone_name in enumerate(CHORDS[chord][1:]):
                pad = cached_tone(pitch(tone_name, 4), bar - 0.1, ((1, 1.0), (2, 0.15)), 0.08, 1.1)
                mix_into(track, pad, t0 + j * 0.012, 0.075 if name != "C" else 0.1, wrap=True)
            # The tune.
            notes, last = tune_for(chord, rng, last)
            for slot, length, tone_name, octave in notes:
                at = t0 + slot * beat / 2
                f = pitch(tone_name, min(octave, 6))
                if voice == "marimba":
                    sound, gain = cached_tone(f, 0.7, MARIMBA, 0.004, 0.16), 0.4
                elif voice == "pluck":
                    sound, gain = cached_tone(f, 0.9, PLUCK, 0.003, 0.22), 0.3
                else:
                    sound, gain = cached_tone(f / 2, length * beat / 2 + 0.25, attack=0.05, decay=0.6, vibrato=0.006), 0.34
                mix_into(track, sound, at, gain, wrap=True)
            if name == "A2":  # the repeat gets a bell answering every second bar
                if k % 2 == 1:
                    mix_into(track, cached_tone(pitch(CHORDS[chord][3], 6), 0.8, BELL, 0.003, 0.3), t0 + 3 * beat, 0.16, wrap=True)
            # Shaker on every eighth (not in the first half of the first section), a soft thump
            # on beats 1 and 3 in the livelier sections.
            if not (name == "A" and k < 4):
                for e in range(8):
                    mix_into(track, noise(0.06, rng, decay=0.018, smooth=0.2), t0 + e * beat / 2, 0.1 if e % 2 else 0.16, wrap=True)
            if name in ("B", "A2"):
                for b in (0, 2):
                    mix_into(track, cached_tone(95, 0.18, attack=0.002, decay=0.05, end_freq=55), t0 + b * beat, 0.5, wrap=True)
        at_bar += len(chords)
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


def tap(rng):
    """A button tapped: a short, soft pop."""
    s = tone(900, 0.07, ((1, 1.0), (2, 0.2)), attack=0.001, decay=0.018, end_freq=1500)
    mix_into(s, noise(0.01, rng, decay=0.002), 0.0, 0.2)
    return normalise(fade_out(s, 0.01), 0.4)


def toggle(rng):
    """A switch flipped: two quick clicks, the second higher."""
    s = silence(0.11)
    mix_into(s, tone(700, 0.04, ((1, 1.0), (3, 0.2)), attack=0.001, decay=0.01), 0.0, 1.0)
    mix_into(s, tone(1180, 0.05, ((1, 1.0), (3, 0.2)), attack=0.001, decay=0.012), 0.05, 0.9)
    return normalise(fade_out(s, 0.01), 0.4)


def window_open(rng):
    """A window popping open: a soft rising whoosh into a light chime."""
    s = silence(0.5)
    mix_into(s, noise(0.22, rng, decay=0.12, attack=0.08, smooth=0.75), 0.0, 0.6)
    mix_into(s, tone(520, 0.2, ((1, 1.0),), attack=0.02, decay=0.08, end_freq=880), 0.0, 0.35)
    mix_into(s, tone(note("G5"), 0.3, BELL, decay=0.12), 0.14, 0.45)
    mix_into(s, tone(note("D6"), 0.3, BELL, decay=0.1), 0.2, 0.3)
    return normalise(fade_out(s, 0.1), 0.45)


def step(rng):
    """A foot on the grass: a dull little thud with a brush of noise."""
    s = tone(140, 0.08, ((1, 1.0), (2, 0.2)), attack=0.002, decay=0.02, end_freq=80)
    mix_into(s, noise(0.05, rng, decay=0.012, smooth=0.6), 0.0, 0.7)
    return normalise(fade_out(s, 0.02), 0.28)


def leap(rng):
    """A caught fish leaping out of the water: a rising bloop and a splash."""
    s = tone(320, 0.16, ((1, 1.0), (2, 0.15)), attack=0.003, decay=0.06, end_freq=980)
    mix_into(s, noise(0.12, rng, decay=0.03, smooth=0.5), 0.0, 0.55)
    return normalise(fade_out(s, 0.03), 0.5)


def grow(rng):
    """A fed fish jumping up to full size: a springy boing with a sparkle on top."""
    s = silence(0.42)
    n = int(0.32 * RATE)
    env = envelope(n, 0.004, 0.12)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = 380 * (1 + 1.6 * (i / n)) * (1 + 0.08 * math.sin(2 * math.pi * 18 * t))
        phase += 2 * math.pi * f / RATE
        s[i] += math.sin(phase) * env[i] * 0.8
    for k, pitch_name in enumerate(("E6", "G6", "C7")):
        mix_into(s, tone(note(pitch_name), 0.16, BELL, decay=0.05), 0.16 + k * 0.045, 0.25)
    return normalise(fade_out(s, 0.05), 0.5)


def horn(freq, seconds):
    return tone(freq, seconds, ((1, 1.0), (2, 0.6), (3, 0.35), (4, 0.2), (5, 0.1)), attack=0.06, decay=seconds * 1.5)


def boat_out(rng):
    """The boat leaving the pier: one long low horn over churning water."""
    s = silence(1.5)
    mix_into(s, fade_out(horn(196, 1.0), 0.25), 0.0, 0.6)
    mix_into(s, noise(1.4, rng, decay=0.8, attack=0.3, smooth=0.9), 0.05, 0.9)
    return normalise(fade_out(s, 0.3), 0.55)


def boat_in(rng):
    """The boat back at the pier: two short, brighter toots."""
    s = silence(0.9)
    for at in (0.0, 0.32):
        mix_into(s, fade_out(horn(262, 0.24), 0.06), at, 0.6)
    mix_into(s, noise(0.5, rng, decay=0.2, attack=0.05, smooth=0.9), 0.1, 0.5)
    return normalise(fade_out(s, 0.2), 0.5)


def sale(rng):
    """A sale paying out: a cash bell and coins showering down."""
    s = silence(1.0)
    for k, pitch_name in enumerate(("C6", "E6", "G6", "C7")):
        mix_into(s, tone(note(pitch_name), 0.5, BELL, decay=0.18), k * 0.06, 0.5)
    for k in range(10):
        mix_into(s, tone(2200 + 900 * rng.random(), 0.08, ((1, 1.0), (1.5, 0.4)), decay=0.02), 0.15 + k * 0.05, 0.18)
    return normalise(fade_out(s, 0.25), 0.65)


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
    "tap": tap,
    "toggle": toggle,
    "window_open": window_open,
    "step": step,
    "leap": leap,
    "grow": grow,
    "boat_out": boat_out,
    "boat_in": boat_in,
    "sale": sale,
}
PACKED = {"bgm"}  # written as IMA ADPCM


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=OUT, help="folder to write the WAV files into")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, make in SOUNDS.items():
        (write_adpcm if name in PACKED else write)(args.out, name, make(random.Random(name)))
    print(f"{len(SOUNDS)} sounds written to {os.path.normpath(args.out)}")


if __name__ == "__main__":
    main()
