#!/usr/bin/env python3
"""Writes the textures that are drawn rather than painted: the studio logo of the logo screen,
"resources/textures/ravelto.png" (an orange ring around a disc, with a bar above the disc, on a
dark ground), at 1280 x 720 with smoothed edges. Run from the repository root."""
import math
import pathlib

from make_level_meshes import write_png

TEXTURES = pathlib.Path("resources/textures")
WIDTH, HEIGHT = 1280, 720
GROUND = (20, 20, 28)
ORANGE = (235, 120, 40)
CENTRE = (640.0, 360.0)
RING = (194.0, 238.0)          # inner and outer radius
DISC = 106.0
BAR = (572.0, 192.0, 712.0, 232.0)  # left, top, right, bottom


def clamp01(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


def coverage(x, y):
    """How much of the pixel whose centre is (x, y) the logo covers: a one-pixel ramp across each
    edge."""
    d = math.hypot(x - CENTRE[0], y - CENTRE[1])
    ring = clamp01(RING[1] - d + 0.5) * clamp01(d - RING[0] + 0.5)
    disc = clamp01(DISC - d + 0.5)
    left, top, right, bottom = BAR
    bar = clamp01(x - left + 0.5) * clamp01(right - x + 0.5) * clamp01(y - top + 0.5) * clamp01(bottom - y + 0.5)
    return max(ring, disc, bar)


def write_logo():
    ground_row = list(GROUND + (255,)) * WIDTH
    rows = []
    for j in range(HEIGHT):
        y = j + 0.5
        if abs(y - CENTRE[1]) > RING[1] + 1.0:
            rows.append(ground_row)
            continue
        row = []
        for i in range(WIDTH):
            x = i + 0.5
            c = coverage(x, y) if abs(x - CENTRE[0]) <= RING[1] + 1.0 else 0.0
            row += [round(GROUND[k] + (ORANGE[k] - GROUND[k]) * c) for k in range(3)] + [255]
        rows.append(row)
    write_png(TEXTURES / "ravelto.png", WIDTH, HEIGHT, rows, alpha=True)


if __name__ == "__main__":
    TEXTURES.mkdir(parents=True, exist_ok=True)
    write_logo()
