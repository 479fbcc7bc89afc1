#!/usr/bin/env python3
"""Writes the game's short sounds into resources/sounds/: mono 16-bit wav files synthesised
here from sine tones and noise, so every shipped sound is the project's own. Run from the
repository folder; the output is the same on every run."""

import math
import random
import struct
import wave
from pathlib import Path

RATE = 11025
OUT = Path("resources/sounds")


def write(name, samples):
    OUT.mkdir(parents=True, exist_ok=True)
    with wave.open(str(OUT / name), "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        clipped = (max(-1.0, min(1.0, s)) for s in samples)
        file.writeframes(b"".join(struct.pack("<h", int(s * 32000)) for s in clipped))


def tone(freq, t):
    return math.sin(2.0 * math.pi * freq * t)


def calm_music(seconds=2.0):
    # A slow A minor arpeggio, one note every half second, each fading out before the next.
    notes = [220.0, 261.63, 329.63, 261.63]
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        note = notes[int(t / 0.5) % len(notes)]
        local = t % 0.5
        envelope = min(1.0, local / 0.02) * math.exp(-4.0 * local)
        out.append(0.35 * envelope * (tone(note, t) + 0.3 * tone(2 * note, t)) + 0.1 * tone(110.0, t))
    return out


def combat_music(seconds=2.0):
    # A drum-like pulse every quarter second over a low square-ish bass.
    rng = random.Random(7)
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        local = t % 0.25
        hit = math.exp(-30.0 * local) * (0.6 * tone(60.0, local) + 0.3 * (rng.random() * 2.0 - 1.0))
        bass = 0.15 * math.copysign(1.0, tone(110.0, t)) * (0.5 + 0.5 * tone(0.5, t))
        out.append(hit + bass)
    return out


def hum(seconds=1.0):
    # A steady low hum whose whole number of cycles loops without a click.
    return [0.3 * tone(120.0, i / RATE) + 0.1 * tone(240.0, i / RATE) for i in range(int(seconds * RATE))]


def click(freq, seconds=0.04):
    return [0.6 * math.exp(-120.0 * (i / RATE)) * tone(freq, i / RATE) for i in range(int(seconds * RATE))]


if __name__ == "__main__":
    write("music_calm.wav", calm_music())
    write("music_combat.wav", combat_music())
    write("ambient_hum.wav", hum())
    write("s_menu_click13.wav", click(1800.0))
    write("s_menu_click24.wav", click(1200.0))
