#!/usr/bin/env python3
"""Writes the game's short sounds into resources/sounds/: mono 16-bit wav files synthesised
here from sine tones and noise, so every shipped sound is the project's own. Run from the
repository folder; the output is the same on every run."""

import json
import math
import random
import struct
import wave
from pathlib import Path

RATE = 11025
OUT = Path("resources/sounds")
BANKS = Path("resources/banks")


# The peak of each kind of sound, as a share of full scale. A fight plays its music, the level's
# ambience and a burst of effects at once (a swing, a hit, a dash, a shot, a killed enemy, a
# splash, a token, a drink): they are mixed by plain addition, so their levels leave the headroom
# for all of them together to stay below full scale.
MUSIC_PEAK = 0.24
AMBIENCE_PEAK = 0.14
EFFECT_PEAK = 0.16
MENU_PEAK = 0.3


def peak_of(name):
    if name.startswith("music_"):
        return MUSIC_PEAK
    if name.startswith("ambient_"):
        return AMBIENCE_PEAK
    if name.startswith("s_menu_"):
        return MENU_PEAK
    return EFFECT_PEAK


def write(name, samples):
    # The samples are scaled so that their largest magnitude is the peak of the sound's kind.
    OUT.mkdir(parents=True, exist_ok=True)
    samples = list(samples)
    loudest = max(abs(s) for s in samples)
    gain = peak_of(name) / loudest if loudest > 0.0 else 0.0
    with wave.open(str(OUT / name), "wb") as file:
        file.setnchannels(1)
        file.setsampwidth(2)
        file.setframerate(RATE)
        file.writeframes(b"".join(struct.pack("<h", int(round(s * gain * 32767))) for s in samples))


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


def melody(notes, beat, seconds, bass, decay=3.0, level=0.3):
    # One plucked note per beat from the list, over a soft bass note; the length is a whole number
    # of beats, so the loop joins without a gap.
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        note = notes[int(t / beat) % len(notes)]
        local = t % beat
        envelope = min(1.0, local / 0.01) * math.exp(-decay * local)
        out.append(level * envelope * (tone(note, t) + 0.25 * tone(2 * note, t)) + 0.08 * tone(bass, t))
    return out


def sweep(start, end, seconds, noise=0.0, seed=1):
    # A tone gliding from start to end Hz that fades out, with some noise mixed in.
    rng = random.Random(seed)
    out = []
    phase = 0.0
    count = int(seconds * RATE)
    for i in range(count):
        k = i / count
        phase += 2.0 * math.pi * (start + (end - start) * k) / RATE
        fade = (1.0 - k) ** 2
        out.append(fade * (0.5 * math.sin(phase) + noise * (rng.random() * 2.0 - 1.0)))
    return out


def chime(freqs, seconds):
    # Bell-like partials that ring out together.
    return [sum(0.25 * math.exp(-6.0 * (i / RATE)) * tone(f, i / RATE) for f in freqs) for i in range(int(seconds * RATE))]


def low_noise(rng, smooth):
    # White noise through a one-pole low-pass: the larger smooth (0..1), the darker the rush.
    state = 0.0
    while True:
        state += (1.0 - smooth) * ((rng.random() * 2.0 - 1.0) - state)
        yield state


def splash(seconds=0.45):
    # A burst of dark noise that dies away, with a falling bubble under it.
    rng = random.Random(11)
    noise = low_noise(rng, 0.6)
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        bubble = 0.25 * math.exp(-9.0 * t) * tone(300.0 - 350.0 * t, t)
        out.append(1.1 * math.exp(-8.0 * t) * next(noise) + bubble)
    return out


def roar(seconds=0.7):
    # A low growl: a buzzing tone sliding down from 110 to 55 Hz with a shaking loudness and grit.
    rng = random.Random(12)
    noise = low_noise(rng, 0.8)
    out = []
    phase = 0.0
    count = int(seconds * RATE)
    for i in range(count):
        k = i / count
        phase += 2.0 * math.pi * (110.0 - 55.0 * k) / RATE
        buzz = sum(math.sin(n * phase) / n for n in range(1, 6))
        shake = 0.7 + 0.3 * math.sin(2.0 * math.pi * 14.0 * i / RATE)
        envelope = min(1.0, i / (0.05 * RATE)) * (1.0 - k)
        out.append(envelope * shake * (0.3 * buzz + 0.6 * next(noise)))
    return out


def knocks(times, freq, seconds):
    # Short wooden knocks at the given times: a quickly damped low tone with a click of noise.
    rng = random.Random(13)
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        value = 0.0
        for start in times:
            local = t - start
            if local >= 0.0:
                value += math.exp(-60.0 * local) * (0.6 * tone(freq, local) + 0.3 * (rng.random() * 2.0 - 1.0))
        out.append(value)
    return out


def arpeggio(notes, step, ring):
    # Notes struck one after another every step seconds, each ringing out over the next.
    seconds = step * (len(notes) - 1) + ring
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        value = 0.0
        for n, note in enumerate(notes):
            local = t - n * step
            if local >= 0.0:
                value += 0.3 * math.exp(-5.0 * local) * (tone(note, local) + 0.3 * tone(2.0 * note, local))
        out.append(value)
    return out


def forest(seconds=6.0):
    # A loop of wind through leaves, swelling and easing twice, with a few bird calls over it. The
    # swell is a whole number of cycles and the calls end before the loop does, so it joins cleanly.
    rng = random.Random(14)
    noise = low_noise(rng, 0.93)
    calls = [(0.6, 2600.0), (0.75, 3000.0), (2.9, 3300.0), (4.1, 2400.0), (4.22, 2800.0), (4.34, 3200.0)]
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        swell = 0.6 + 0.4 * math.sin(2.0 * math.pi * 2.0 * t / seconds)
        value = 0.9 * swell * next(noise)
        for start, freq in calls:
            local = t - start
            if 0.0 <= local < 0.1:
                chirp = freq + 900.0 * local / 0.1
                value += 0.12 * math.sin(math.pi * local / 0.1) * math.sin(2.0 * math.pi * chirp * local)
        out.append(value)
    return out


def river(seconds=4.0):
    # Running water: a brighter rush of noise than the wind, its loudness wandering a little.
    rng = random.Random(15)
    noise = low_noise(rng, 0.75)
    out = []
    for i in range(int(seconds * RATE)):
        t = i / RATE
        wander = 0.75 + 0.15 * math.sin(2.0 * math.pi * 3.0 * t / seconds) + 0.1 * math.sin(2.0 * math.pi * 7.0 * t / seconds)
        out.append(0.8 * wander * next(noise))
    return out


def write_ambience_bank():
    # The bank of the world's ambience: the hum and the hub's river, both heard from where their
    # emitter stands, each volume set by its "Loudness".
    def event(path, sound):
        return {
            "path": path,
            "3d": True,
            "parameters": [{"name": "Loudness", "minimum": 0.0, "maximum": 1.0, "default": 1.0, "type": 0}],
            "layers": [
                {
                    "sound": "../sounds/" + sound,
                    "loop": True,
                    "volume_by": {"parameter": "Loudness", "at_minimum": 0.0, "at_maximum": 1.0},
                }
            ],
        }

    BANKS.mkdir(parents=True, exist_ok=True)
    bank = {"events": [event("event:/Ambience/Hum", "ambient_hum.wav"), event("event:/Ambience/River", "ambient_river.wav")]}
    (BANKS / "Ambience.bank").write_text(json.dumps(bank, indent="\t") + "\n")


if __name__ == "__main__":
    write("music_calm.wav", calm_music())
    write("music_combat.wav", combat_music())
    write("ambient_hum.wav", hum())
    write("s_menu_click13.wav", click(1800.0))
    write("s_menu_click24.wav", click(1200.0))
    # The music of each session: the start menu, the tutorial, the hub, the boss and the credits.
    write("music_start.wav", melody([261.63, 329.63, 392.0, 523.25, 392.0, 329.63], 0.4, 4.8, 130.81))
    write("music_tutorial.wav", melody([293.66, 369.99, 440.0, 369.99], 0.5, 4.0, 146.83))
    write("music_hub.wav", melody([349.23, 440.0, 523.25, 440.0, 392.0, 329.63], 0.45, 5.4, 174.61, 2.0))
    write("music_boss.wav", melody([220.0, 207.65, 220.0, 261.63, 246.94, 207.65], 0.2, 4.8, 55.0, 8.0, 0.35))
    write("music_credits.wav", melody([392.0, 493.88, 587.33, 783.99, 587.33, 493.88], 0.6, 7.2, 196.0, 1.5))
    # The gameplay sounds: hurt, dash, sword swing, bow shot, coin, drink and a killed enemy.
    write("s_hurt.wav", sweep(500.0, 150.0, 0.25, 0.2, 2))
    write("s_dash.wav", sweep(200.0, 900.0, 0.18, 0.35, 3))
    write("s_sword.wav", sweep(1400.0, 300.0, 0.12, 0.5, 4))
    write("s_bow.wav", sweep(700.0, 1200.0, 0.1, 0.1, 5))
    write("s_token.wav", chime([1318.5, 1975.5], 0.3))
    write("s_drink.wav", sweep(300.0, 600.0, 0.35, 0.05, 6))
    write("s_enemy_death.wav", sweep(400.0, 80.0, 0.3, 0.4, 7))
    # A fall into water, the boss reaching a new stage, the three kinds of pick-up (arrows, a
    # potion, the bow or the vine) and the music of the forest.
    write("s_splash.wav", splash())
    write("s_boss_stage.wav", roar())
    write("s_pickup_arrows.wav", knocks([0.0, 0.07], 420.0, 0.2))
    write("s_pickup_potion.wav", chime([2093.0, 3136.0, 4186.0], 0.3))
    write("s_unlock.wav", arpeggio([523.25, 659.25, 783.99, 1046.5], 0.09, 0.45))
    write("music_forest.wav", melody([329.63, 392.0, 440.0, 493.88, 440.0, 392.0], 0.35, 4.2, 164.81, 2.5))
    # The ambience: wind and birds in the forest, and the hub's river, with the bank that plays it.
    write("ambient_forest.wav", forest())
    write("ambient_river.wav", river())
    write_ambience_bank()
    # The arena's sounds: a killed beefy enemy bursting into bullets, and sap slowing the player.
    write("s_burst.wav", sweep(900.0, 120.0, 0.35, 0.6, 8))
    write("s_slow.wav", sweep(260.0, 110.0, 0.4, 0.1, 9))
    # The level objects' sounds: a chest's creak as it opens and drops, the rustle of a bush the
    # player walks through and the chime of a heart picked up.
    write("s_chest.wav", sweep(180.0, 420.0, 0.3, 0.25, 8))
    write("s_bush.wav", sweep(900.0, 500.0, 0.2, 0.8, 9))
    write("s_heart.wav", chime([880.0, 1108.7, 1318.5], 0.4))
