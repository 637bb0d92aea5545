#!/usr/bin/env python3
"""Writes the character's sounds into Assets/Audio as small 16-bit mono WAV files.

Every sound is synthesised here from noise and tones (no recordings), with a fixed random seed so that
running the script again gives the same bytes:

- footstep_1..4: a short scuff of filtered noise with a soft low knock, each a little different;
- ladder_1..2: a dull metallic tap of a few decaying partials;
- landing: a heavy thump, a falling low tone under a burst of noise;
- jump: a short breathy push, noise swept upwards over a soft rising tone;
- grab: hands slapping stone, a sharp burst of noise over a short low knock;
- click: the interface's button press, a short bright tick;
- pad: a tutorial pad reached, a rising chime of two bell-like notes;
- death: a heavy fall, a low tone sinking under a long rumble of noise.

Run it from anywhere: python3 scripts/make_sounds.py
"""

import math
import os
import random
import struct
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Audio")


def envelope(t, attack, decay):
    """Rises over `attack` seconds, then falls exponentially with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def low_pass(samples, strength):
    """A one-pole low-pass filter; strength in (0, 1), higher keeps fewer highs."""
    out, last = [], 0.0
    for s in samples:
        last = last * strength + s * (1.0 - strength)
        out.append(last)
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def footstep(rng, seconds=0.16):
    n = int(RATE * seconds)
    noise = low_pass([rng.uniform(-1, 1) for _ in range(n)], 0.55 + rng.uniform(0, 0.2))
    knock_hz = 90 + rng.uniform(-15, 25)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        out.append(s * envelope(t, 0.004, 0.035) + 0.6 * math.sin(2 * math.pi * knock_hz * t) * envelope(t, 0.002, 0.025))
    return normalise(out, 0.8)


def ladder(rng, seconds=0.22):
    n = int(RATE * seconds)
    partials = [(420 + rng.uniform(-30, 30), 1.0), (1130 + rng.uniform(-60, 60), 0.5), (2310, 0.25)]
    out = []
    for i in range(n):
        t = i / RATE
        tone = sum(a * math.sin(2 * math.pi * f * t) for f, a in partials)
        out.append(tone * envelope(t, 0.002, 0.05) + 0.3 * rng.uniform(-1, 1) * envelope(t, 0.001, 0.008))
    return normalise(out, 0.7)


def landing(rng, seconds=0.35):
    n = int(RATE * seconds)
    noise = low_pass([rng.uniform(-1, 1) for _ in range(n)], 0.8)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (110 * math.exp(-t / 0.12) + 40) / RATE
        out.append(math.sin(phase) * envelope(t, 0.003, 0.09) + 0.8 * noise[i] * envelope(t, 0.002, 0.05))
    return normalise(out, 0.9)


def jump(rng, seconds=0.22):
    n = int(RATE * seconds)
    out, phase, smooth = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        # The noise is filtered less and less: the push brightens as it rises.
        strength = 0.9 - 0.5 * t / seconds
        smooth = smooth * strength + rng.uniform(-1, 1) * (1.0 - strength)
        phase += 2 * math.pi * (180 + 260 * t / seconds) / RATE
        out.append(smooth * envelope(t, 0.03, 0.06) + 0.35 * math.sin(phase) * envelope(t, 0.01, 0.05))
    return normalise(out, 0.7)


def grab(rng, seconds=0.14):
    n = int(RATE * seconds)
    noise = low_pass([rng.uniform(-1, 1) for _ in range(n)], 0.3)
    out = []
    for i, s in enumerate(noise):
        t = i / RATE
        out.append(s * envelope(t, 0.001, 0.012) + 0.5 * math.sin(2 * math.pi * 150 * t) * envelope(t, 0.001, 0.03))
    return normalise(out, 0.8)


def click(seconds=0.05):
    n = int(RATE * seconds)
    return normalise([math.sin(2 * math.pi * 1800 * i / RATE) * envelope(i / RATE, 0.0005, 0.008) for i in range(n)], 0.5)


def pad(seconds=0.7):
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        first = math.sin(2 * math.pi * 784 * t) + 0.3 * math.sin(2 * math.pi * 1568 * t)
        second = 0.0
        if t >= 0.12:
            u = t - 0.12
            second = (math.sin(2 * math.pi * 1175 * u) + 0.3 * math.sin(2 * math.pi * 2350 * u)) * envelope(u, 0.004, 0.22)
        out.append(first * envelope(t, 0.004, 0.15) + second)
    return normalise(out, 0.6)


def death(rng, seconds=0.9):
    n = int(RATE * seconds)
    noise = low_pass([rng.uniform(-1, 1) for _ in range(n)], 0.9)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += 2 * math.pi * (160 * math.exp(-t / 0.3) + 35) / RATE
        out.append(math.sin(phase) * envelope(t, 0.005, 0.3) + 1.2 * noise[i] * envelope(t, 0.004, 0.25))
    return normalise(out, 0.9)


def write(name, samples):
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    os.makedirs(OUT, exist_ok=True)
    rng = random.Random(20261225)
    for index in range(1, 5):
        write("footstep_%d.wav" % index, footstep(rng))
    for index in range(1, 3):
        write("ladder_%d.wav" % index, ladder(rng))
    write("landing.wav", landing(rng))
    # The feedback sounds draw from a generator of their own, so that the sounds above keep their bytes.
    feedback = random.Random(20270103)
    write("jump.wav", jump(feedback))
    write("grab.wav", grab(feedback))
    write("click.wav", click())
    write("pad.wav", pad())
    write("death.wav", death(feedback))


if __name__ == "__main__":
    main()
