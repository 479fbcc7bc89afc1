#!/usr/bin/env python3
"""Writes the pieces the level generator builds levels from, and their palettes:

- resources/meshes/piece_*.obj: the ground, edge and corner pieces of "master.biome";
- resources/meshes/prop_*.obj: the props of its biomes and tiles;
- resources/textures/palette_<season>.png: the four palettes (spring, autumn, winter, summer).

Every mesh is a triangulated Wavefront OBJ with "v", "vt" (three numbers), "vn" and "f p/t/n"
lines, the form the level-mesh welder reads. A piece fills the cell x, z in [-0.5, 0.5] and
y in [-1, 0] (the top of the ground at 0), and an edge piece is open towards +z: the generator
turns it towards the open side. Colours come from the palette: the texture is one row of 16
colour bands, and every face takes the texture coordinate of its band's centre, so a season's
palette recolours every piece. Run from the repository folder; the output is the same on every
run."""

import math
import random
import struct
import zlib
from pathlib import Path

MESHES = Path("resources/meshes")
TEXTURES = Path("resources/textures")

# The palette's bands, in order.
BANDS = ["grass", "dirt", "rock", "dark rock", "trunk", "leaves", "pine", "red flower",
         "yellow flower", "water", "mud", "ice", "slab", "thorns", "bush", "grass light"]

SEASONS = {
    "spring": {"grass": (104, 178, 74), "leaves": (74, 156, 58), "pine": (42, 104, 62),
               "bush": (86, 160, 64), "grass light": (140, 200, 96), "dirt": (122, 86, 56)},
    "autumn": {"grass": (164, 142, 66), "leaves": (206, 104, 36), "pine": (58, 96, 58),
               "bush": (176, 120, 44), "grass light": (196, 170, 84), "dirt": (116, 80, 50)},
    "winter": {"grass": (226, 232, 238), "leaves": (206, 218, 226), "pine": (64, 100, 84),
               "bush": (190, 204, 212), "grass light": (240, 244, 248), "dirt": (112, 98, 88),
               "water": (150, 190, 222)},
    "summer": {"grass": (146, 168, 62), "leaves": (56, 124, 42), "pine": (38, 92, 50),
               "bush": (96, 140, 48), "grass light": (180, 196, 90), "dirt": (140, 100, 60)},
}
COMMON = {"rock": (132, 132, 138), "dark rock": (92, 90, 96), "trunk": (104, 72, 46),
          "red flower": (222, 62, 84), "yellow flower": (242, 212, 62), "water": (52, 96, 164),
          "mud": (92, 62, 36), "ice": (174, 214, 238), "slab": (176, 170, 156),
          "thorns": (84, 70, 40)}


def band_uv(band):
    return ((BANDS.index(band) + 0.5) / len(BANDS), 0.5, 0.0)


# ---- Meshes -----------------------------------------------------------------------------------

class Mesh:
    def __init__(self):
        self.positions, self.uvs, self.normals, self.faces = [], [], [], []

    def _index(self, table, value):
        value = tuple(round(c, 5) + 0.0 for c in value)
        if value not in table:
            table.append(value)
        return table.index(value) + 1

    def polygon(self, points, band):
        """A flat convex polygon (points counter-clockwise seen from outside), fanned into
        triangles, with its face normal and the band's colour."""
        a, b, c = points[0], points[1], points[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        normal = self._index(self.normals, [x / length for x in n])
        uv = self._index(self.uvs, band_uv(band))
        corners = [(self._index(self.positions, p), uv, normal) for p in points]
        for i in range(1, len(corners) - 1):
            self.faces.append((corners[0], corners[i], corners[i + 1]))

    def box(self, lo, hi, top, sides, bottom=False):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        self.polygon([(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)], top)
        self.polygon([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], sides)
        self.polygon([(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)], sides)
        self.polygon([(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)], sides)
        self.polygon([(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)], sides)
        if bottom:
            self.polygon([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], sides)

    def pyramid(self, centre, radius, height, sides_count, band, base_y=None, turn=0.0):
        cx, cy, cz = centre
        ring = [(cx + radius * math.cos(turn + 2 * math.pi * i / sides_count), cy,
                 cz - radius * math.sin(turn + 2 * math.pi * i / sides_count))
                for i in range(sides_count)]
        tip = (cx, cy + height, cz)
        for i in range(sides_count):
            self.polygon([ring[i], ring[(i + 1) % sides_count], tip], band)
        self.polygon(list(reversed(ring)), band)

    def write(self, name, comment):
        MESHES.mkdir(parents=True, exist_ok=True)
        lines = [f"# {comment}", f"o {name}"]
        lines += ["v %g %g %g" % p for p in self.positions]
        lines += ["vt %g %g %g" % t for t in self.uvs]
        lines += ["vn %g %g %g" % n for n in self.normals]
        for face in self.faces:
            lines.append("f " + " ".join("%d/%d/%d" % corner for corner in face))
        (MESHES / f"{name}.obj").write_text("\n".join(lines) + "\n")


H = 0.5  # half a cell
LIP = 0.2  # how far the rim of an open side drops
INSET = 0.3  # where the rim starts, from the cell's centre


def ground(pebbles):
    mesh = Mesh()
    mesh.box((-H, -1.0, -H), (H, 0.0, H), "grass", "dirt")
    for x, z, s in pebbles:
        mesh.box((x - s, 0.0, z - s), (x + s, s, z + s), "grass light", "grass light")
    return mesh


def edge(stone):
    """Open towards +z: the top drops by LIP over the last strip, then a rock face."""
    mesh = Mesh()
    mesh.polygon([(-H, 0, -H), (-H, 0, INSET), (H, 0, INSET), (H, 0, -H)], "grass")
    mesh.polygon([(-H, 0, INSET), (-H, -LIP, H), (H, -LIP, H), (H, 0, INSET)], "grass")
    mesh.polygon([(-H, -1, H), (H, -1, H), (H, -LIP, H), (-H, -LIP, H)], "rock")
    mesh.polygon([(H, -1, -H), (-H, -1, -H), (-H, 0, -H), (H, 0, -H)], "dirt")
    mesh.polygon([(H, -1, H), (H, -1, -H), (H, 0, -H), (H, 0, INSET), (H, -LIP, H)], "dirt")
    mesh.polygon([(-H, -1, -H), (-H, -1, H), (-H, -LIP, H), (-H, 0, INSET), (-H, 0, -H)], "dirt")
    if stone:
        mesh.box((0.05, -0.45, 0.42), (0.35, -0.15, 0.58), "dark rock", "dark rock", bottom=True)
    return mesh


def outer_corner():
    """Open towards +z and -x."""
    mesh = Mesh()
    i = -INSET
    mesh.polygon([(i, 0, -H), (i, 0, INSET), (H, 0, INSET), (H, 0, -H)], "grass")
    mesh.polygon([(i, 0, INSET), (-H, -LIP, H), (H, -LIP, H), (H, 0, INSET)], "grass")
    mesh.polygon([(-H, -LIP, -H), (-H, -LIP, H), (i, 0, INSET), (i, 0, -H)], "grass")
    mesh.polygon([(-H, -1, H), (H, -1, H), (H, -LIP, H), (-H, -LIP, H)], "rock")
    mesh.polygon([(-H, -1, -H), (-H, -1, H), (-H, -LIP, H), (-H, -LIP, -H)], "rock")
    mesh.polygon([(H, -1, -H), (-H, -1, -H), (-H, -LIP, -H), (i, 0, -H), (H, 0, -H)], "dirt")
    mesh.polygon([(H, -1, H), (H, -1, -H), (H, 0, -H), (H, 0, INSET), (H, -LIP, H)], "dirt")
    return mesh


def inner_corner():
    """Only the corner towards -x, +z is open: a small cut drops there."""
    mesh = Mesh()
    mesh.polygon([(-H, 0, -H), (-H, 0, INSET), (-INSET, 0, H), (H, 0, H), (H, 0, -H)], "grass")
    mesh.polygon([(-H, 0, INSET), (-H, -LIP, H), (-INSET, 0, H)], "grass")
    mesh.polygon([(-H, -1, H), (H, -1, H), (H, 0, H), (-INSET, 0, H), (-H, -LIP, H)], "dirt")
    mesh.polygon([(-H, -1, -H), (-H, -1, H), (-H, -LIP, H), (-H, 0, INSET), (-H, 0, -H)], "dirt")
    mesh.polygon([(H, -1, -H), (-H, -1, -H), (-H, 0, -H), (H, 0, -H)], "dirt")
    mesh.polygon([(H, -1, H), (H, -1, -H), (H, 0, -H), (H, 0, H)], "dirt")
    return mesh


def tree():
    mesh = Mesh()
    mesh.box((-0.12, 0.0, -0.12), (0.12, 1.0, 0.12), "trunk", "trunk")
    mesh.box((-0.55, 0.9, -0.55), (0.55, 1.8, 0.55), "leaves", "leaves", bottom=True)
    mesh.box((-0.35, 1.8, -0.35), (0.35, 2.3, 0.35), "leaves", "leaves")
    return mesh


def pine():
    mesh = Mesh()
    mesh.box((-0.1, 0.0, -0.1), (0.1, 0.6, 0.1), "trunk", "trunk")
    mesh.pyramid((0, 0.5, 0), 0.6, 1.2, 6, "pine")
    mesh.pyramid((0, 1.2, 0), 0.45, 1.1, 6, "pine", turn=0.5)
    return mesh


def rock():
    mesh = Mesh()
    mesh.box((-0.45, 0.0, -0.35), (0.4, 0.35, 0.4), "rock", "rock")
    mesh.box((-0.25, 0.35, -0.2), (0.2, 0.6, 0.25), "dark rock", "rock")
    return mesh


def bush():
    mesh = Mesh()
    mesh.box((-0.45, 0.0, -0.45), (0.45, 0.45, 0.45), "bush", "bush")
    mesh.box((-0.3, 0.45, -0.3), (0.3, 0.65, 0.3), "bush", "bush")
    return mesh


def flowers():
    mesh = Mesh()
    rng = random.Random(7)
    for i in range(5):
        x, z = rng.uniform(-0.35, 0.35), rng.uniform(-0.35, 0.35)
        mesh.box((x - 0.02, 0.0, z - 0.02), (x + 0.02, 0.25, z + 0.02), "grass", "grass")
        band = "red flower" if i % 2 == 0 else "yellow flower"
        mesh.box((x - 0.07, 0.25, z - 0.07), (x + 0.07, 0.32, z + 0.07), band, band)
    return mesh


def grass_tuft():
    mesh = Mesh()
    for x, z in [(-0.15, -0.1), (0.1, 0.05), (-0.02, 0.18), (0.2, -0.2)]:
        mesh.pyramid((x, 0.0, z), 0.06, 0.3, 3, "grass light")
    return mesh


def flat(band, size, height):
    mesh = Mesh()
    mesh.box((-size, 0.0, -size), (size, height, size), band, band)
    return mesh


def thorns():
    mesh = Mesh()
    mesh.box((-0.45, 0.0, -0.45), (0.45, 0.05, 0.45), "thorns", "thorns")
    for x in (-0.25, 0.0, 0.25):
        for z in (-0.25, 0.0, 0.25):
            mesh.pyramid((x, 0.05, z), 0.08, 0.45, 4, "thorns", turn=0.3)
    return mesh


def falling_tile():
    """The sinking slab: earth under a separate grass top (the tile's child), 0.4 thick."""
    mesh = Mesh()
    mesh.box((-0.48, -0.4, -0.48), (0.48, -0.05, 0.48), "dirt", "dirt", bottom=True)
    return mesh


def falling_tile_top():
    mesh = Mesh()
    mesh.box((-0.48, -0.05, -0.48), (0.48, 0.0, 0.48), "grass", "dirt")
    return mesh


def water():
    mesh = Mesh()
    mesh.polygon([(-H, 0, -H), (-H, 0, H), (H, 0, H), (H, 0, -H)], "water")
    return mesh


def write_meshes():
    ground([]).write("piece_ground", "Ground piece: a flat cell")
    ground([(-0.2, 0.15, 0.05), (0.22, -0.18, 0.04)]).write("piece_ground_pebbles",
                                                          "Ground piece: a cell with pebbles")
    edge(False).write("piece_edge", "Edge piece, open towards +z")
    edge(True).write("piece_edge_stone", "Edge piece, open towards +z, with a stone in its face")
    outer_corner().write("piece_corner_outer", "Outer corner piece, open towards +z and -x")
    inner_corner().write("piece_corner_inner", "Inner corner piece, open at the -x, +z corner")
    tree().write("prop_tree", "Prop: a broad-leaved tree")
    pine().write("prop_pine", "Prop: a pine")
    rock().write("prop_rock", "Prop: a rock")
    bush().write("prop_bush", "Prop: a bush")
    flowers().write("prop_flowers", "Prop: a few flowers")
    grass_tuft().write("prop_grass", "Prop: a tuft of grass")
    flat("slab", 0.42, 0.04).write("prop_slab", "Prop: a paving slab")
    flat("mud", 0.5, 0.02).write("prop_mud", "Prop: the mud over a cell")
    flat("ice", 0.5, 0.02).write("prop_ice", "Prop: the ice over a cell")
    thorns().write("prop_thorns", "Prop: a bed of thorns")
    falling_tile().write("prop_falling_tile", "Prop: the body of a falling tile")
    falling_tile_top().write("prop_falling_tile_top", "Prop: the top of a falling tile")
    water().write("prop_water", "Prop: the water at the bottom of a hole")


# ---- Palettes ---------------------------------------------------------------------------------

def write_png(path, width, height, rows, alpha=False):
    """An 8-bit PNG of rows of RGB values (RGBA with alpha), top row first, unfiltered."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_palettes():
    TEXTURES.mkdir(parents=True, exist_ok=True)
    band_width, height = 16, 16
    for season, colours in SEASONS.items():
        row = []
        for band in BANDS:
            row += list(colours.get(band, COMMON.get(band))) * band_width
        write_png(TEXTURES / f"palette_{season}.png", band_width * len(BANDS), height, [row] * height)


if __name__ == "__main__":
    write_meshes()
    write_palettes()
