#!/usr/bin/env python3
"""Synthesises every sound of the game and writes it as OGG Vorbis into assets/.

    tools/sounds/make_sounds.py [--out DIR] [--only NAME ...]

Standard library only; the encoding is done by `oggenc` (vorbis-tools). The
output is committed, so the game never needs this tool. Everything is seeded,
and the Ogg stream serial is fixed, so a rerun gives the same files.

Effects are short, mono, with a fade-in of a few samples and a tail that ends
at zero. Loops (the music, the magnet hum and the ambience) are made periodic
on purpose: every note tail and echo that runs past the end is folded back
onto the start, oscillators run a whole number of cycles per loop and filters
are run to their steady state, so the last sample leads into the first.
"""

import argparse
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2.0 * math.pi

# Vorbis quality per kind (oggenc -q); the music is long, so it is coded tighter.
QUALITY_EFFECT = 3
QUALITY_LOOP = 1

# Silence put before every one-shot effect: the codec smears a sharp onset a few
# milliseconds backwards, and without room for that the first sample would click.
LEAD_IN = 0.01


# ---------------------------------------------------------------- building blocks

def samples(seconds):
    return int(round(seconds * RATE))


def silence(seconds):
    return [0.0] * samples(seconds)


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def poly_blep(t, dt):
    # Softens the jump of a saw or square so that bright waves do not alias badly.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(n, freq, wave_kind="sine", duty=0.5, phase=0.0):
    """n samples of a wave; freq is a number or a per-sample list (Hz)."""
    out = [0.0] * n
    ph = phase
    const = not isinstance(freq, list)
    for i in range(n):
        f = freq if const else freq[i]
        dt = f / RATE
        if wave_kind == "sine":
            v = math.sin(TAU * ph)
        elif wave_kind == "tri":
            v = 4.0 * abs(ph - 0.5) - 1.0
        elif wave_kind == "saw":
            v = 2.0 * ph - 1.0 - poly_blep(ph, dt)
        elif wave_kind == "square":
            v = 1.0 if ph < duty else -1.0
            v += poly_blep(ph, dt)
            v -= poly_blep((ph + 1.0 - duty) % 1.0, dt)
        else:
            raise ValueError(wave_kind)
        out[i] = v
        ph += dt
        ph -= math.floor(ph)
    return out


def sweep(n, f0, f1, curve=1.0):
    """Per-sample frequency moving from f0 to f1 exponentially (curve shapes the speed)."""
    if n <= 1:
        return [f0] * n
    return [f0 * (f1 / f0) ** ((i / (n - 1)) ** curve) for i in range(n)]


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


def envelope(n, attack, decay, sustain=0.0, release=0.0, hold=None):
    """Attack-decay-sustain-release in seconds; the sustain lasts until n minus the release."""
    a = max(1, samples(attack))
    d = max(1, samples(decay))
    r = samples(release)
    out = [0.0] * n
    end_sustain = n - r if hold is None else min(n, samples(hold))
    level = 0.0
    for i in range(n):
        if i < a:
            level = i / a
        elif i < a + d:
            level = 1.0 + (sustain - 1.0) * ((i - a) / d)
        elif i < end_sustain:
            level = sustain
        else:
            k = (i - end_sustain) / max(1, n - end_sustain)
            level = sustain * (1.0 - k)
        out[i] = level
    return out


def exp_decay(n, seconds, attack=0.002):
    a = max(1, samples(attack))
    k = 1.0 / max(1e-6, seconds * RATE)
    return [(i / a if i < a else 1.0) * math.exp(-(i - a) * k if i >= a else 0.0) for i in range(n)]


def mul(x, y):
    return [a * b for a, b in zip(x, y)]


def gain(x, g):
    return [v * g for v in x]


def add_into(dst, src, offset=0, g=1.0, wrap=False):
    """Mixes src into dst from offset; with wrap, what runs past the end comes round to the start."""
    n = len(dst)
    for i, v in enumerate(src):
        j = offset + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * g
    return dst


def lowpass(x, cutoff, state=0.0):
    """One-pole lowpass; cutoff is Hz or a per-sample list."""
    out = [0.0] * len(x)
    y = state
    const = not isinstance(cutoff, list)
    a = 1.0 - math.exp(-TAU * cutoff / RATE) if const else 0.0
    for i, v in enumerate(x):
        if not const:
            a = 1.0 - math.exp(-TAU * cutoff[i] / RATE)
        y += a * (v - y)
        out[i] = y
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def lowpass_loop(x, cutoff):
    """A lowpass over a loop: the first pass only settles the filter, the second is kept."""
    first = lowpass(x, cutoff)
    return lowpass(x, cutoff, state=first[-1])


def fade_edges(x, fade_in=0.003, fade_out=0.01):
    n = len(x)
    a = min(n, samples(fade_in))
    b = min(n, samples(fade_out))
    for i in range(a):
        x[i] *= i / a
    for i in range(b):
        x[n - 1 - i] *= i / b
    return x


def normalise(x, peak):
    top = max((abs(v) for v in x), default=0.0)
    if top <= 0.0:
        return x
    return gain(x, peak / top)


def soft_clip(x, drive=1.0):
    t = math.tanh(drive)
    return [math.tanh(v * drive) / t for v in x]


def remove_dc(x):
    mean = sum(x) / len(x)
    return [v - mean for v in x]


def note(freq, seconds, wave_kind, env, duty=0.5, vibrato=0.0, vib_rate=5.5):
    n = len(env) if isinstance(env, list) else samples(seconds)
    if vibrato > 0.0:
        f = [freq * (1.0 + vibrato * math.sin(TAU * vib_rate * i / RATE) * min(1.0, i / (0.15 * RATE)))
             for i in range(n)]
    else:
        f = freq
    return mul(osc(n, f, wave_kind, duty), env)


# ---------------------------------------------------------------- effects

def se_go():
    """Run start: a quick rising 'ready' chirp, then a bright major chord that rings."""
    out = silence(0.75)
    chirp_n = samples(0.12)
    chirp = mul(osc(chirp_n, sweep(chirp_n, 500.0, 1500.0), "square", 0.3), envelope(chirp_n, 0.003, 0.1, 0.3))
    add_into(out, lowpass(chirp, 4000.0), 0, 0.5)
    start = samples(0.1)
    for k, m in enumerate((72, 76, 79, 84)):  # C major, spread
        n = samples(0.62)
        env = exp_decay(n, 0.22, 0.004)
        tone = note(midi_hz(m), 0.62, "square", env, duty=0.25)
        tone = add_into(tone, note(midi_hz(m) * 2.0, 0.62, "sine", env), 0, 0.4)
        add_into(out, lowpass(tone, 5000.0), start + k * samples(0.012), 0.35)
    return fade_edges(out)


def se_super():
    """Power-up pick-up: a fast sparkling arpeggio climbing two octaves."""
    out = silence(0.8)
    step = samples(0.055)
    for k, m in enumerate((72, 76, 79, 84, 88, 91, 96)):
        n = samples(0.35)
        env = exp_decay(n, 0.09, 0.002)
        tone = note(midi_hz(m), 0.35, "tri", env)
        tone = add_into(tone, note(midi_hz(m) * 3.0, 0.35, "sine", exp_decay(n, 0.04)), 0, 0.3)
        add_into(out, tone, k * step, 0.5)
    rng = random.Random(11)
    n = len(out)
    shimmer = mul(highpass(noise(n, rng), 6000.0), envelope(n, 0.2, 0.55, 0.0))
    shimmer = mul(shimmer, [0.5 + 0.5 * math.sin(TAU * 23.0 * i / RATE) for i in range(n)])
    add_into(out, shimmer, 0, 0.18)
    return fade_edges(out)


def se_magnet():
    """Magnet loop (1 s): a low buzz whose filter opens and closes four times, seamless."""
    n = samples(1.0)
    # Whole cycles per loop: 110 Hz and 165 Hz over exactly one second.
    buzz = osc(n, 110.0, "saw")
    add_into(buzz, osc(n, 165.0, "square", 0.5), 0, 0.35)
    cutoff = [500.0 + 1700.0 * (0.5 - 0.5 * math.cos(TAU * 4.0 * i / n)) for i in range(n)]
    out = lowpass_loop(buzz, cutoff)
    trem = [0.75 + 0.25 * math.sin(TAU * 8.0 * i / n) for i in range(n)]
    return remove_dc(mul(out, trem))


def se_obs():
    """Hit that costs blocks: a heavy thud with a crunchy downward buzz."""
    n = samples(0.4)
    rng = random.Random(3)
    thud = mul(osc(n, sweep(n, 180.0, 45.0, 0.5), "sine"), exp_decay(n, 0.12))
    crunch = mul(lowpass(noise(n, rng), 2500.0), exp_decay(n, 0.05))
    buzz = mul(osc(n, sweep(n, 320.0, 90.0), "square", 0.4), exp_decay(n, 0.08))
    out = [0.0] * n
    add_into(out, thud, 0, 1.0)
    add_into(out, crunch, 0, 0.7)
    add_into(out, lowpass(buzz, 1800.0), 0, 0.35)
    return fade_edges(soft_clip(out, 1.5))


def se_game_over():
    """Ball death: three falling notes, the last one sagging, like a sad trombone."""
    out = silence(1.45)
    for k, (m, length) in enumerate(((67, 0.3), (66, 0.3), (65, 0.7))):
        n = samples(length)
        f = midi_hz(m)
        freq = sweep(n, f, f * (0.94 if k == 2 else 0.99))
        if k == 2:
            freq = [v * (1.0 + 0.02 * math.sin(TAU * 6.0 * i / RATE)) for i, v in enumerate(freq)]
        tone = mul(osc(n, freq, "saw"), envelope(n, 0.02, 0.1, 0.7, 0.12 if k < 2 else 0.4))
        wah = [700.0 + 1500.0 * math.sin(math.pi * min(1.0, i / n)) for i in range(n)]
        add_into(out, lowpass(tone, wah), samples(0.32) * k, 0.6)
    return fade_edges(out)


def se_jump():
    """Rill jump: a springy upward boing."""
    n = samples(0.32)
    f = sweep(n, 220.0, 880.0, 0.6)
    f = [v * (1.0 + 0.05 * math.sin(TAU * 18.0 * i / RATE)) for i, v in enumerate(f)]
    out = mul(osc(n, f, "square", 0.35), envelope(n, 0.004, 0.28, 0.0))
    return fade_edges(lowpass(out, 3500.0))


def se_bigger():
    """Growth step: a short round bloop that rises."""
    n = samples(0.18)
    out = mul(osc(n, sweep(n, 330.0, 660.0, 0.4), "sine"), envelope(n, 0.004, 0.17, 0.0))
    add_into(out, mul(osc(n, sweep(n, 660.0, 1320.0, 0.4), "tri"), exp_decay(n, 0.05)), 0, 0.3)
    return fade_edges(out)


def se_speed_up():
    """Speed-up: an airy whoosh rising under a climbing tone."""
    n = samples(0.7)
    rng = random.Random(7)
    cutoff = sweep(n, 400.0, 6000.0, 0.7)
    whoosh = mul(lowpass(highpass(noise(n, rng), 300.0), cutoff), envelope(n, 0.25, 0.45, 0.0))
    tone = mul(osc(n, sweep(n, 300.0, 1200.0, 0.8), "saw"), envelope(n, 0.05, 0.65, 0.0))
    out = [0.0] * n
    add_into(out, whoosh, 0, 0.9)
    add_into(out, lowpass(tone, 3000.0), 0, 0.35)
    return fade_edges(out)


def se_broken():
    """Breakable piece hit: a crack and a spray of small ringing shards."""
    n = samples(0.55)
    rng = random.Random(5)
    out = [0.0] * n
    crack = mul(highpass(noise(n, rng), 1200.0), exp_decay(n, 0.03))
    add_into(out, crack, 0, 0.9)
    for _ in range(9):
        at = rng.randint(0, samples(0.2))
        f = rng.uniform(2200.0, 5200.0)
        m = samples(0.25)
        add_into(out, mul(osc(m, f, "sine"), exp_decay(m, rng.uniform(0.03, 0.08))), at, 0.25)
    thump = mul(osc(n, sweep(n, 140.0, 60.0), "sine"), exp_decay(n, 0.05))
    add_into(out, thump, 0, 0.5)
    return fade_edges(out)


def se_button():
    """Button press: a crisp tick with a tiny pitch drop."""
    n = samples(0.07)
    out = mul(osc(n, sweep(n, 1800.0, 1100.0), "sine"), exp_decay(n, 0.012, 0.001))
    add_into(out, mul(osc(n, 3600.0, "sine"), exp_decay(n, 0.004, 0.0005)), 0, 0.4)
    return fade_edges(out, 0.001, 0.005)


def se_move():
    """Steering swish: soft band of noise sliding down."""
    n = samples(0.16)
    rng = random.Random(9)
    cutoff = sweep(n, 3500.0, 900.0)
    out = mul(lowpass(highpass(noise(n, rng), 600.0), cutoff), envelope(n, 0.04, 0.12, 0.0))
    return fade_edges(out)


def se_touch():
    """Touch: a bright two-step plink (a fifth up)."""
    out = silence(0.16)
    for k, m in enumerate((88, 95)):
        n = samples(0.12)
        tone = mul(osc(n, midi_hz(m), "sine"), exp_decay(n, 0.03, 0.001))
        add_into(tone, mul(osc(n, midi_hz(m) * 2.0, "sine"), exp_decay(n, 0.012)), 0, 0.3)
        add_into(out, tone, k * samples(0.04), 0.6)
    return fade_edges(out, 0.001, 0.005)


def se_flaser():
    """Flattening: a rubbery squash, a buzzing pitch falling fast with a splat."""
    n = samples(0.5)
    rng = random.Random(13)
    f = sweep(n, 600.0, 70.0, 0.5)
    f = [v * (1.0 + 0.12 * math.sin(TAU * 30.0 * i / RATE)) for i, v in enumerate(f)]
    buzz = lowpass(mul(osc(n, f, "square", 0.5), envelope(n, 0.005, 0.45, 0.0)), 2200.0)
    splat = mul(lowpass(noise(n, rng), 1200.0), exp_decay(n, 0.06))
    out = [0.0] * n
    add_into(out, buzz, 0, 0.7)
    add_into(out, splat, samples(0.02), 0.6)
    return fade_edges(out)


def bounce(f0, f1, seconds, click):
    n = samples(seconds)
    rng = random.Random(int(f0))
    out = mul(osc(n, sweep(n, f0, f1, 0.4), "sine"), exp_decay(n, seconds / 3.0))
    add_into(out, mul(lowpass(noise(n, rng), 3000.0), exp_decay(n, 0.01)), 0, click)
    return fade_edges(out)


def se_hit2():
    """First bounce of the drop-in: a firm low thump."""
    return bounce(150.0, 70.0, 0.22, 0.35)


def se_hit3():
    """Second, smaller bounce: higher and shorter."""
    return gain(bounce(230.0, 110.0, 0.15, 0.25), 0.8)


def se_bg():
    """Ambience loop (4 s): a soft major pad with a slow swell, seamless."""
    n = samples(4.0)
    out = [0.0] * n
    for m in (48, 55, 60, 64, 67):
        f = round(midi_hz(m) * 4.0) / 4.0  # whole cycles in four seconds
        add_into(out, osc(n, f, "tri"), 0, 0.2)
        add_into(out, osc(n, f * 1.0 + 0.25, "sine"), 0, 0.12)  # slow beating, still periodic
    # The swell is at its quietest where the loop joins, which keeps the codec's edge noise inaudible.
    swell = [0.6 - 0.35 * math.cos(TAU * i / n) for i in range(n)]
    return remove_dc(mul(lowpass_loop(out, 1800.0), swell))


def sound_click():
    """Default click of the screens' buttons (sound number 0): a short wooden pop."""
    n = samples(0.09)
    out = mul(osc(n, sweep(n, 900.0, 500.0), "tri"), exp_decay(n, 0.02, 0.001))
    add_into(out, mul(osc(n, 2400.0, "sine"), exp_decay(n, 0.006, 0.0005)), 0, 0.35)
    return fade_edges(out, 0.001, 0.006)


# ---------------------------------------------------------------- the music

BPM = 120.0
EIGHTH = 60.0 / BPM / 2.0
BARS = 16
LOOP_SECONDS = BARS * 8 * EIGHTH  # 32 s

# Chords per bar (root, quality); the last bar leads back into the first.
CHORDS = [
    (60, "maj"), (55, "maj"), (57, "min"), (53, "maj"),
    (60, "maj"), (55, "maj"), (57, "min"), (53, "maj"),
    (53, "maj"), (55, "maj"), (52, "min"), (57, "min"),
    (53, "maj"), (55, "maj"), (60, "maj"), (55, "maj"),
]

# Melody, one string per bar: note names with octave, "r" a rest, ":n" a length in eighths.
MELODY = [
    "E5:2 G5 E5 C5:2 D5 E5",
    "D5:2 B4 D5 G5:3 r",
    "C5:2 E5 A5 G5:2 E5 C5",
    "A4:2 C5 F5 E5:2 D5:2",
    "E5:2 G5 E5 C6:2 B5 A5",
    "B5:2 G5 D5 G5:3 r",
    "A5:2 G5 E5 C5:2 E5 G5",
    "F5 E5 D5 C5 D5:2 G4:2",
    "A5:3 G5 F5:2 C5:2",
    "D5:2 G5:2 B5:3 r",
    "G5:2 E5 G5 B5:2 G5:2",
    "A5:3 E5 C5:2 E5:2",
    "F5:2 A5 C6 A5:2 F5:2",
    "G5:2 B5 D6 B5:2 G5:2",
    "C6:4 G5:2 E5:2",
    "D5:2 E5 D5 B4:2 G4:2",
]

NOTE_INDEX = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def parse_bar(text):
    """[(midi or None, eighths)] for one bar; the lengths must fill the bar."""
    out = []
    for token in text.split():
        name, _, length = token.partition(":")
        eighths = int(length) if length else 1
        if name == "r":
            out.append((None, eighths))
            continue
        pitch = NOTE_INDEX[name[0]]
        rest = name[1:]
        if rest.startswith("#"):
            pitch += 1
            rest = rest[1:]
        out.append((12 * (int(rest) + 1) + pitch, eighths))
    assert sum(e for _, e in out) == 8, text
    return out


def chord_notes(root, quality):
    third = 3 if quality == "min" else 4
    return [root, root + third, root + 7]


def music():
    total = samples(LOOP_SECONDS)
    eighth = LOOP_SECONDS / (BARS * 8)
    rng = random.Random(2024)
    lead = [0.0] * total
    bass = [0.0] * total
    chords = [0.0] * total
    arp = [0.0] * total
    drums = [0.0] * total

    def at(bar, eighths):
        return samples((bar * 8 + eighths) * eighth)

    # Lead: a pulse wave with a little vibrato on held notes.
    for bar, text in enumerate(MELODY):
        pos = 0
        for midi, length in parse_bar(text):
            if midi is not None:
                seconds = length * eighth
                n = samples(seconds + 0.12)
                env = envelope(n, 0.008, 0.12, 0.55, 0.12)
                tone = note(midi_hz(midi), 0, "square", env, duty=0.3, vibrato=0.006 if length > 1 else 0.0)
                add_into(lead, lowpass(tone, 3800.0), at(bar, pos), 0.22, wrap=True)
            pos += length

    # Echo on the lead, three eighths back, folded round the loop like everything else.
    delay = samples(3 * eighth)
    echoed = list(lead)
    for tap, g in ((1, 0.32), (2, 0.12)):
        for i in range(total):
            echoed[i] += lead[(i - tap * delay) % total] * g
    lead = echoed

    for bar, (root, quality) in enumerate(CHORDS):
        notes = chord_notes(root, quality)
        # Bass: root and octave in eighths, a pick-up on the last one.
        low = root - 24 if root >= 57 else root - 12
        low = low - 12 if low > 47 else low
        for e in range(8):
            m = low + (12 if e % 2 == 1 else 0)
            if e == 7:
                m = low + 7
            n = samples(eighth * 0.9)
            env = envelope(n, 0.004, 0.08, 0.6, 0.04)
            tone = note(midi_hz(m), 0, "saw", env)
            add_into(bass, lowpass(tone, 700.0), at(bar, e), 0.28, wrap=True)
        # Off-beat chord stabs, bright and short.
        for e in (1, 3, 5, 7):
            n = samples(0.16)
            env = exp_decay(n, 0.05, 0.003)
            stab = [0.0] * n
            for m in notes:
                add_into(stab, note(midi_hz(m + 12), 0, "square", env, duty=0.5), 0, 1.0)
            add_into(chords, lowpass(stab, 2600.0), at(bar, e), 0.06, wrap=True)
        # Arpeggio in sixteenths, high and soft, up and down the chord.
        pattern = notes + [notes[0] + 12] + [notes[2], notes[1]]
        for s in range(16):
            m = pattern[s % len(pattern)] + 12
            n = samples(0.14)
            tone = note(midi_hz(m), 0, "tri", exp_decay(n, 0.05, 0.002))
            add_into(arp, tone, samples((bar * 8 + s / 2.0) * eighth), 0.07, wrap=True)

        # Drums: kick on the beat, clap on two and four, hats on every eighth.
        for e in range(8):
            start = at(bar, e)
            if e in (0, 4) or (e == 7 and bar % 4 == 3):
                n = samples(0.28)
                kick = mul(osc(n, sweep(n, 140.0, 45.0, 0.35), "sine"), exp_decay(n, 0.09, 0.001))
                add_into(drums, kick, start, 0.55, wrap=True)
            if e in (2, 6):
                n = samples(0.2)
                clap = mul(highpass(noise(n, rng), 900.0), exp_decay(n, 0.05, 0.001))
                clap = add_into(clap, mul(osc(n, 190.0, "tri"), exp_decay(n, 0.04)), 0, 0.4)
                add_into(drums, lowpass(clap, 6000.0), start, 0.22, wrap=True)
            n = samples(0.05)
            hat = mul(highpass(noise(n, rng), 7000.0), exp_decay(n, 0.012 if e % 2 == 0 else 0.02, 0.0005))
            add_into(drums, hat, start, 0.05 if e % 2 == 0 else 0.08, wrap=True)

    mix = [0.0] * total
    for bus in (lead, bass, chords, arp, drums):
        add_into(mix, bus)
    mix = remove_dc(soft_clip(mix, 1.2))
    return normalise(mix, 0.7)


# ---------------------------------------------------------------- output

# Asset name (as the game asks for it) -> (maker, peak level or None to keep, quality).
# Loops (magnet, ambience, music) get no lead-in, their first sample follows their last.
SOUNDS = {
    "se/go": (se_go, 0.9, QUALITY_EFFECT),
    "se/super": (se_super, 0.85, QUALITY_EFFECT),
    "se/magnet": (se_magnet, 0.5, QUALITY_EFFECT),
    "se/obs": (se_obs, 0.9, QUALITY_EFFECT),
    "se/game over": (se_game_over, 0.85, QUALITY_EFFECT),
    "se/jump": (se_jump, 0.8, QUALITY_EFFECT),
    "se/bigger": (se_bigger, 0.7, QUALITY_EFFECT),
    "se/speed up": (se_speed_up, 0.8, QUALITY_EFFECT),
    "se/broken": (se_broken, 0.85, QUALITY_EFFECT),
    "se/button": (se_button, 0.7, QUALITY_EFFECT),
    "se/move": (se_move, 0.6, QUALITY_EFFECT),
    "se/touch": (se_touch, 0.7, QUALITY_EFFECT),
    "se/flaser": (se_flaser, 0.85, QUALITY_EFFECT),
    "se/hit2": (se_hit2, 0.85, QUALITY_EFFECT),
    "se/hit3": (se_hit3, 0.7, QUALITY_EFFECT),
    "se/bg": (se_bg, 0.5, QUALITY_EFFECT),
    "sounds/bgm0": (music, None, QUALITY_LOOP),
    "sounds/0": (sound_click, 0.7, QUALITY_EFFECT),
}

LOOPS = {"se/magnet", "se/bg", "sounds/bgm0"}


def write_wav(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for v in data:
            frames += struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767.0)))
        w.writeframes(bytes(frames))


def encode(name, data, quality, out_dir, serial):
    target = os.path.join(out_dir, name + ".ogg")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, data)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "-s", str(serial), "-o", target, wav],
                       check=True)
    return target


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets"))
    parser.add_argument("--only", nargs="*", help="asset names to make (default: all)")
    args = parser.parse_args(argv)
    names = args.only or list(SOUNDS)
    for name in names:
        if name not in SOUNDS:
            print(f"unknown sound {name!r}", file=sys.stderr)
            return 2
    for serial, name in enumerate(SOUNDS, start=1):
        if name not in names:
            continue
        maker, peak, quality = SOUNDS[name]
        data = maker()
        if peak is not None:
            data = normalise(data, peak)
        if name not in LOOPS:
            data = silence(LEAD_IN) + data
        target = encode(name, data, quality, os.path.normpath(args.out), serial)
        print(f"{name}: {len(data) / RATE:.2f} s, {os.path.getsize(target)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
