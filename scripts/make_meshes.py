#!/usr/bin/env python3
"""Writes the game's own meshes into resources/meshes/: the vine's segments (OBJ, triangulated,
with positions, three-number texture coordinates and normals) and the player's animated model
(Collada): "player.dae" with its parts as nodes, and one file per animation,
"player.anim.NN name.dae", that moves those nodes. The mesh reader lists the animation files of a
mesh in name order, so the numbers give the player's 15 animations their order. Run from the
repository folder; the output is the same on every run."""

import math
from pathlib import Path

OUT = Path("resources/meshes")


def fmt(x):
    text = "%.6g" % x
    return "0" if text == "-0" else text


# ---- OBJ --------------------------------------------------------------------------------------


class ObjMesh:
    """Triangles with one normal and texture point per corner."""

    def __init__(self):
        self.positions, self.uvs, self.normals, self.faces = [], [], [], []

    def triangle(self, a, b, c, uv=((0, 0), (1, 0), (0, 1))):
        ux, uy, uz = (b[i] - a[i] for i in range(3))
        vx, vy, vz = (c[i] - a[i] for i in range(3))
        n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        self.normals.append(tuple(x / length for x in n))
        face = []
        for corner, t in zip((a, b, c), uv):
            self.positions.append(corner)
            self.uvs.append(t)
            face.append(len(self.positions))
        self.faces.append((face, len(self.normals)))

    def quad(self, a, b, c, d):
        self.triangle(a, b, c, ((0, 0), (1, 0), (1, 1)))
        self.triangle(a, c, d, ((0, 0), (1, 1), (0, 1)))

    def write(self, name, comment):
        lines = ["# " + comment]
        lines += ["v %s %s %s" % tuple(fmt(x) for x in p) for p in self.positions]
        lines += ["vt %s %s 0" % (fmt(u), fmt(v)) for u, v in self.uvs]
        lines += ["vn %s %s %s" % tuple(fmt(x) for x in n) for n in self.normals]
        lines += ["f " + " ".join("%d/%d/%d" % (i, i, n) for i in face) for face, n in self.faces]
        (OUT / name).write_text("\n".join(lines) + "\n")


def stem(mesh, length, radius, tip_radius, sides=6):
    """A prism along X from -length/2 to +length/2 whose radius goes from radius to tip_radius."""
    x0, x1 = -length / 2, length / 2

    def ring(x, r, k):
        a = 2 * math.pi * k / sides
        return (x, r * math.cos(a), r * math.sin(a))

    for k in range(sides):
        mesh.quad(ring(x0, radius, k), ring(x0, radius, k + 1), ring(x1, tip_radius, k + 1), ring(x1, tip_radius, k))
        mesh.triangle((x0, 0, 0), ring(x0, radius, k + 1), ring(x0, radius, k))
        if tip_radius > 0:
            mesh.triangle((x1, 0, 0), ring(x1, tip_radius, k), ring(x1, tip_radius, k + 1))


def leaf(mesh, x, side, size):
    """A flat leaf (both faces) sticking out of the stem at x, up (side 1) or down (side -1)."""
    base = (x, 0.3 * side, 0)
    tip = (x + 0.4 * size, 1.4 * size * side, 0)
    left = (x - 0.2 * size, 0.9 * size * side, 0.45 * size)
    right = (x + 0.6 * size, 0.8 * size * side, -0.45 * size)
    for a, b, c in ((base, left, tip), (base, tip, right)):
        mesh.triangle(a, b, c)
        mesh.triangle(a, c, b)


def flower(mesh, x, size):
    """Five petals around a point above the stem."""
    centre = (x, 0.9 * size, 0)
    for k in range(5):
        a = 2 * math.pi * k / 5
        b = a + 2 * math.pi / 10
        p = (x + size * math.cos(a), 0.9 * size + 0.2 * size, size * math.sin(a))
        q = (x + size * math.cos(b), 0.9 * size + 0.2 * size, size * math.sin(b))
        mesh.triangle(centre, q, p)
        mesh.triangle(centre, p, q)


def spike(mesh, x, direction):
    """A three-sided spike pointing along direction (a unit vector in the YZ plane)."""
    dy, dz = direction
    tip = (x, 1.5 * dy, 1.5 * dz)
    ring = [(x + 0.25 * math.cos(2 * math.pi * k / 3), 0.4 * dy + 0.25 * math.sin(2 * math.pi * k / 3) * dz,
             0.4 * dz - 0.25 * math.sin(2 * math.pi * k / 3) * dy) for k in range(3)]
    for k in range(3):
        mesh.triangle(ring[k], ring[(k + 1) % 3], tip)


def write_vine():
    pieces = {
        "vine_basic.obj": (lambda m: None, "a plain stem segment"),
        "vine_leaf_1.obj": (lambda m: leaf(m, -0.4, 1, 1.0), "a stem segment with a leaf on top"),
        "vine_leaf_2.obj": (lambda m: (leaf(m, 0.5, -1, 0.8), leaf(m, -0.6, 1, 0.7)), "a stem segment with two leaves"),
        "vine_flower_1.obj": (lambda m: flower(m, 0.0, 0.7), "a stem segment with a flower"),
        "vine_flower_2.obj": (lambda m: (flower(m, -0.7, 0.5), flower(m, 0.8, 0.45)), "a stem segment with two flowers"),
        "vine_spikes_1.obj": (lambda m: (spike(m, -0.5, (1, 0)), spike(m, 0.6, (0, 1))), "a stem segment with thorns"),
        "vine_spikes_2.obj": (lambda m: [spike(m, -0.9 + 0.6 * k, (math.cos(2.1 * k), math.sin(2.1 * k))) for k in range(4)],
                              "a stem segment with four thorns"),
    }
    for name, (extra, comment) in pieces.items():
        mesh = ObjMesh()
        stem(mesh, 3.0, 0.5, 0.5)
        extra(mesh)
        mesh.write(name, "vine: " + comment + " along X, 3 units long")
    mesh = ObjMesh()
    stem(mesh, 3.0, 0.55, 0.1)
    leaf(mesh, 0.9, 1, 0.8)
    mesh.write("vine_final.obj", "vine: the end segment along X, narrowing to its tip")


# ---- Collada ----------------------------------------------------------------------------------

# The player's parts: name, colour, box size, rest position (relative to the model's origin, the
# middle of a 1 x 1 x 1 body; the face looks along +Z).
PARTS = [
    ("body", (0.2, 0.55, 0.95), (0.8, 0.55, 0.6), (0.0, -0.05, 0.0)),
    ("head", (0.95, 0.8, 0.65), (0.5, 0.4, 0.45), (0.0, 0.42, 0.02)),
    ("belt", (0.35, 0.2, 0.1), (0.82, 0.1, 0.62), (0.0, -0.28, 0.0)),
    ("foot_l", (0.3, 0.2, 0.15), (0.25, 0.2, 0.35), (-0.22, -0.4, 0.03)),
    ("foot_r", (0.3, 0.2, 0.15), (0.25, 0.2, 0.35), (0.22, -0.4, 0.03)),
    ("sword", (0.85, 0.85, 0.9), (0.08, 0.08, 0.8), (0.5, -0.05, 0.3)),
    ("bow", (0.6, 0.4, 0.2), (0.08, 0.75, 0.12), (-0.5, 0.0, 0.1)),
]


def box_geometry(name, size):
    sx, sy, sz = (s / 2 for s in size)
    corners = [(-sx, -sy, -sz), (sx, -sy, -sz), (sx, sy, -sz), (-sx, sy, -sz),
               (-sx, -sy, sz), (sx, -sy, sz), (sx, sy, sz), (-sx, sy, sz)]
    faces = [((4, 5, 6, 7), (0, 0, 1)), ((1, 0, 3, 2), (0, 0, -1)), ((5, 1, 2, 6), (1, 0, 0)),
             ((0, 4, 7, 3), (-1, 0, 0)), ((7, 6, 2, 3), (0, 1, 0)), ((0, 1, 5, 4), (0, -1, 0))]
    normals = [n for _, n in faces]
    uvs = [(0, 0), (1, 0), (1, 1), (0, 1)]
    p = []
    for f, (quad, _) in enumerate(faces):
        for corner in (0, 1, 2, 0, 2, 3):
            p += [quad[corner], f, corner]
    flat = lambda rows: " ".join(fmt(x) for row in rows for x in row)
    return f"""    <geometry id="{name}-mesh" name="{name}">
      <mesh>
        <source id="{name}-positions">
          <float_array id="{name}-positions-array" count="24">{flat(corners)}</float_array>
          <technique_common><accessor source="#{name}-positions-array" count="8" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>
        </source>
        <source id="{name}-normals">
          <float_array id="{name}-normals-array" count="18">{flat(normals)}</float_array>
          <technique_common><accessor source="#{name}-normals-array" count="6" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>
        </source>
        <source id="{name}-uvs">
          <float_array id="{name}-uvs-array" count="8">{flat(uvs)}</float_array>
          <technique_common><accessor source="#{name}-uvs-array" count="4" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common>
        </source>
        <vertices id="{name}-vertices"><input semantic="POSITION" source="#{name}-positions"/></vertices>
        <triangles material="{name}-material" count="12">
          <input semantic="VERTEX" source="#{name}-vertices" offset="0"/>
          <input semantic="NORMAL" source="#{name}-normals" offset="1"/>
          <input semantic="TEXCOORD" source="#{name}-uvs" offset="2" set="0"/>
          <p>{" ".join(str(i) for i in p)}</p>
        </triangles>
      </mesh>
    </geometry>
"""


def triangles_geometry(name, triangles):
    """Flat-shaded triangles (each three corners, counter-clockwise seen from outside), with one
    normal per triangle and the texture's corners (0, 0), (1, 0) and (0, 1)."""
    positions, normals, p = [], [], []
    for t, (a, b, c) in enumerate(triangles):
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        length = math.sqrt(sum(x * x for x in n))
        normals.append(tuple(x / length for x in n))
        for k, corner in enumerate((a, b, c)):
            positions.append(corner)
            p += [3 * t + k, t, k]
    uvs = [(0, 0), (1, 0), (0, 1)]
    flat = lambda rows: " ".join(fmt(x) for row in rows for x in row)
    return f"""    <geometry id="{name}-mesh" name="{name}">
      <mesh>
        <source id="{name}-positions">
          <float_array id="{name}-positions-array" count="{3 * len(positions)}">{flat(positions)}</float_array>
          <technique_common><accessor source="#{name}-positions-array" count="{len(positions)}" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>
        </source>
        <source id="{name}-normals">
          <float_array id="{name}-normals-array" count="{3 * len(normals)}">{flat(normals)}</float_array>
          <technique_common><accessor source="#{name}-normals-array" count="{len(normals)}" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common>
        </source>
        <source id="{name}-uvs">
          <float_array id="{name}-uvs-array" count="6">{flat(uvs)}</float_array>
          <technique_common><accessor source="#{name}-uvs-array" count="3" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common>
        </source>
        <vertices id="{name}-vertices"><input semantic="POSITION" source="#{name}-positions"/></vertices>
        <triangles material="{name}-material" count="{len(triangles)}">
          <input semantic="VERTEX" source="#{name}-vertices" offset="0"/>
          <input semantic="NORMAL" source="#{name}-normals" offset="1"/>
          <input semantic="TEXCOORD" source="#{name}-uvs" offset="2" set="0"/>
          <p>{" ".join(str(i) for i in p)}</p>
        </triangles>
      </mesh>
    </geometry>
"""


def spikes(name):
    """Nine four-sided spikes in a 3 x 3 bed, 0.45 high on bases 0.16 across, each turned a
    little so that the bed does not look ruled."""
    triangles = []
    for i, x in enumerate((-0.25, 0.0, 0.25)):
        for j, z in enumerate((-0.25, 0.0, 0.25)):
            turn = 0.3 * (i + 2 * j)
            tip = (x, 0.45, z)
            base = [(x + 0.08 * math.cos(turn + 0.5 * math.pi * k), 0.0, z - 0.08 * math.sin(turn + 0.5 * math.pi * k))
                    for k in range(4)]
            for k in range(4):
                triangles.append((base[k], base[(k + 1) % 4], tip))
    return triangles_geometry(name, triangles)


def matrix(position, yaw=0.0, pitch=0.0, roll=0.0, scale=1.0):
    """Row-major 4 x 4 (Collada's order): scale, then roll about Z, pitch about X, yaw about Y,
    then the move."""
    cy, sy = math.cos(yaw), math.sin(yaw)
    cp, sp = math.cos(pitch), math.sin(pitch)
    cr, sr = math.cos(roll), math.sin(roll)
    rz = [[cr, -sr, 0], [sr, cr, 0], [0, 0, 1]]
    rx = [[1, 0, 0], [0, cp, -sp], [0, sp, cp]]
    ry = [[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]
    mul = lambda a, b: [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    r = mul(ry, mul(rx, rz))
    rows = [[r[i][0] * scale, r[i][1] * scale, r[i][2] * scale, position[i]] for i in range(3)]
    return rows + [[0, 0, 0, 1]]


def rest(name):
    return next(p for p in PARTS if p[0] == name)[3]


def moved(name, offset=(0, 0, 0), **turns):
    r = rest(name)
    return matrix(tuple(r[i] + offset[i] for i in range(3)), **turns)


def visual_scene(with_geometry):
    nodes = []
    for name, _, _, position in PARTS:
        m = " ".join(fmt(x) for row in matrix(position) for x in row)
        geometry = (f'<instance_geometry url="#{name}-mesh"><bind_material><technique_common>'
                    f'<instance_material symbol="{name}-material" target="#{name}-material"/>'
                    f'</technique_common></bind_material></instance_geometry>') if with_geometry else ""
        nodes.append(f'        <node id="{name}" name="{name}" sid="{name}" type="NODE">'
                     f'<matrix sid="transform">{m}</matrix>{geometry}</node>')
    identity = " ".join(fmt(x) for row in matrix((0, 0, 0)) for x in row)
    return (f"""  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="player" name="player" sid="player" type="NODE"><matrix sid="transform">{identity}</matrix>
""" + "\n".join(nodes) + """
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
""")


HEADER = """<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
"""


def write_model():
    effects = "".join(
        f'    <effect id="{n}-effect"><profile_COMMON><technique sid="common"><lambert><diffuse>'
        f'<color sid="diffuse">{fmt(c[0])} {fmt(c[1])} {fmt(c[2])} 1</color></diffuse></lambert></technique>'
        f'</profile_COMMON></effect>\n' for n, c, _, _ in PARTS)
    materials = "".join(f'    <material id="{n}-material" name="{n}"><instance_effect url="#{n}-effect"/></material>\n'
                        for n, _, _, _ in PARTS)
    geometries = "".join(box_geometry(n, s) for n, _, s, _ in PARTS)
    text = (HEADER + "  <library_effects>\n" + effects + "  </library_effects>\n  <library_materials>\n" + materials +
            "  </library_materials>\n  <library_geometries>\n" + geometries + "  </library_geometries>\n" +
            visual_scene(True) + "</COLLADA>\n")
    (OUT / "player.dae").write_text(text)


# The player's poses. A pose gives some parts a matrix; the others keep their rest place. The bow
# rides on the back unless the pose holds it.
BOW_ON_BACK = {"bow": moved("bow", (0.5, 0.05, -0.45), yaw=math.pi / 2, roll=0.4)}
BOW_HELD = {"bow": moved("bow", (0.05, 0.0, 0.25))}


def pose(parts, bow):
    full = {name: matrix(position) for name, _, _, position in PARTS}
    full.update(BOW_HELD if bow else BOW_ON_BACK)
    full.update(parts)
    return full


def idle(bow, t):
    bob = 0.03 * math.sin(2 * math.pi * t)
    return pose({"body": moved("body", (0, bob, 0)), "head": moved("head", (0, 1.3 * bob, 0)),
                 "belt": moved("belt", (0, bob, 0))}, bow)


def run(bow, t):
    swing = math.sin(2 * math.pi * t)
    lift = abs(math.cos(2 * math.pi * t))
    return pose({"body": moved("body", (0, 0.05 * lift, 0), pitch=0.2),
                 "head": moved("head", (0, 0.05 * lift, 0.08), pitch=0.1),
                 "belt": moved("belt", (0, 0.05 * lift, 0)),
                 "foot_l": moved("foot_l", (0, 0.08 * max(0.0, swing), 0.2 * swing)),
                 "foot_r": moved("foot_r", (0, 0.08 * max(0.0, -swing), -0.2 * swing))}, bow)


def dash(bow, t):
    lean = math.sin(math.pi * min(1.0, t * 1.5))
    return pose({"body": moved("body", (0, -0.05 * lean, 0.1 * lean), pitch=0.6 * lean),
                 "head": moved("head", (0, -0.15 * lean, 0.3 * lean), pitch=0.3 * lean),
                 "belt": moved("belt", (0, -0.03 * lean, 0.05 * lean), pitch=0.5 * lean),
                 "foot_l": moved("foot_l", (0, 0.05 * lean, -0.25 * lean)),
                 "foot_r": moved("foot_r", (0, 0.1 * lean, -0.3 * lean))}, bow)


def attack(kind):
    # Three swings: right to left, left to right, and an overhead chop.
    def make(bow, t):
        k = math.sin(0.5 * math.pi * min(1.0, t * 1.3))
        if kind == 0:
            yaw = 1.2 - 2.6 * k
            sword = matrix((0.55 * math.sin(yaw + 0.6), -0.05, 0.55 * math.cos(yaw + 0.6)), yaw=yaw)
            body = moved("body", yaw=-0.5 * k)
        elif kind == 1:
            yaw = -1.4 + 2.6 * k
            sword = matrix((0.55 * math.sin(yaw - 0.6), -0.05, 0.55 * math.cos(yaw - 0.6)), yaw=yaw)
            body = moved("body", yaw=0.5 * k)
        else:
            pitch = -1.4 + 2.2 * k
            sword = matrix((0.35, 0.3 * math.cos(pitch + 1.0), 0.55 * math.sin(pitch + 1.6)), pitch=pitch)
            body = moved("body", (0, 0, 0.05 * k), pitch=0.3 * k)
        return pose({"sword": sword, "body": body, "head": moved("head", (0, 0, 0.05 * k))}, bow)

    return make


def bow_shot(bow, t):
    pull = math.sin(math.pi * t)
    return pose({"bow": moved("bow", (0.35, 0.15, 0.4), roll=math.pi / 2),
                 "sword": moved("sword", (-0.1, 0, -0.5), pitch=0.3),
                 "body": moved("body", yaw=0.3 * pull), "head": moved("head", (0, 0, 0.05))}, True)


def vine(bow, t):
    reach = math.sin(0.5 * math.pi * min(1.0, 2 * t))
    return pose({"body": moved("body", (0, 0, 0.08 * reach), pitch=0.25 * reach),
                 "head": moved("head", (0, 0.05 * reach, 0.1 * reach), pitch=-0.2 * reach),
                 "foot_l": moved("foot_l", (0, 0.1 * reach, 0.1 * reach)),
                 "foot_r": moved("foot_r", (0, 0.1 * reach, -0.1 * reach))}, bow)


# The 15 animations in the order the player's code numbers them, each with its length in seconds.
ANIMATIONS = [
    ("dash", dash, False, 0.4), ("dash bow", dash, True, 0.4),
    ("attack 1", attack(0), False, 0.4), ("attack 2", attack(1), False, 0.4), ("attack 3", attack(2), False, 0.5),
    ("attack 1 bow", attack(0), True, 0.4), ("attack 2 bow", attack(1), True, 0.4),
    ("attack 3 bow", attack(2), True, 0.5),
    ("idle", idle, False, 2.0), ("idle bow", idle, True, 2.0),
    ("run", run, False, 0.6), ("run bow", run, True, 0.6),
    ("bow shot", bow_shot, True, 0.5),
    ("vine", vine, False, 0.6), ("vine bow", vine, True, 0.6),
]
KEYS = 9


def write_animation(number, name, make, bow, length):
    times = [length * k / (KEYS - 1) for k in range(KEYS)]
    poses = [make(bow, k / (KEYS - 1)) for k in range(KEYS)]
    channels = []
    for part, _, _, _ in PARTS:
        out = " ".join(fmt(x) for p in poses for row in p[part] for x in row)
        channels.append(f"""      <animation id="{part}-move">
        <source id="{part}-time"><float_array id="{part}-time-array" count="{KEYS}">{" ".join(fmt(t) for t in times)}</float_array>
          <technique_common><accessor source="#{part}-time-array" count="{KEYS}" stride="1"><param name="TIME" type="float"/></accessor></technique_common></source>
        <source id="{part}-output"><float_array id="{part}-output-array" count="{16 * KEYS}">{out}</float_array>
          <technique_common><accessor source="#{part}-output-array" count="{KEYS}" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
        <source id="{part}-interpolation"><Name_array id="{part}-interpolation-array" count="{KEYS}">{" ".join(["LINEAR"] * KEYS)}</Name_array>
          <technique_common><accessor source="#{part}-interpolation-array" count="{KEYS}" stride="1"><param name="INTERPOLATION" type="name"/></accessor></technique_common></source>
        <sampler id="{part}-sampler"><input semantic="INPUT" source="#{part}-time"/><input semantic="OUTPUT" source="#{part}-output"/><input semantic="INTERPOLATION" source="#{part}-interpolation"/></sampler>
        <channel source="#{part}-sampler" target="{part}/transform"/>
      </animation>
""")
    text = (HEADER + f'  <library_animations>\n    <animation id="clip" name="{name}">\n' + "".join(channels) +
            "    </animation>\n  </library_animations>\n" + visual_scene(False) + "</COLLADA>\n")
    (OUT / ("player.anim.%02d %s.dae" % (number, name))).write_text(text)


# ---- Level objects ----------------------------------------------------------------------------

# The animated level objects, each a model of boxes as nodes like the player's, with its
# animations in files of their own: name, parts (name, colour, box size, rest position; the
# model's origin on the ground), and the animations in their model's order (name, pose maker of
# the time from 0 to 1, number of keys: at the model's 24 frames per second the last pose shows
# at key count - 2).
def sign_pose(t):
    # The board turns from edge-on to facing the player and rises on its post.
    k = math.sin(0.5 * math.pi * t)
    return {"board": matrix((0.0, 1.05 + 0.25 * k, 0.05), yaw=0.5 * math.pi * (1.0 - k))}


def chest_idle(t):
    # The lid lifts a little and falls back, as if something moved inside.
    lift = 0.06 * math.sin(math.pi * t)
    return {"lid": matrix((0.0, 0.72 + lift, 0.0), pitch=-0.25 * lift)}


def chest_open(t):
    # The lid turns back about its hinge at the back edge.
    a = -1.9 * math.sin(0.5 * math.pi * t)
    hinge_y, hinge_z = 0.6, -0.35
    # The lid's centre relative to the hinge is (0, 0.12, 0.35) at rest.
    cy = 0.12 * math.cos(a) - 0.35 * math.sin(a)
    cz = 0.12 * math.sin(a) + 0.35 * math.cos(a)
    return {"lid": matrix((0.0, hinge_y + cy, hinge_z + cz), pitch=a),
            "lock": matrix((0.0, hinge_y + cy - 0.05, hinge_z + cz + 0.37), pitch=a)}


def target_fall(t):
    # The face tips backwards off its post and lies on the ground.
    k = t * t
    return {"face": matrix((0.0, 1.1 - 0.95 * k, -0.6 * k), pitch=-0.5 * math.pi * k)}


def thorns_retract(t):
    # The spikes sink a whole unit, below the ground the bed lies on.
    return {"spikes": matrix((0.0, 0.05 - t, 0.0))}


def thorns_come_out(t):
    return {"spikes": matrix((0.0, 0.05 - (1.0 - t), 0.0))}


# A part's size is a box's (x, y, z) or a function that makes the part's geometry from its name.
LEVEL_OBJECTS = [
    ("sign", [("post", (0.45, 0.3, 0.15), (0.15, 1.2, 0.15), (0.0, 0.6, 0.0)),
              ("board", (0.8, 0.62, 0.38), (1.2, 0.6, 0.08), (0.0, 1.05, 0.05))],
     [("unfold", sign_pose, 17)]),
    ("chest", [("base", (0.55, 0.33, 0.15), (1.0, 0.6, 0.7), (0.0, 0.3, 0.0)),
               ("lid", (0.62, 0.4, 0.18), (1.0, 0.25, 0.7), (0.0, 0.72, 0.0)),
               ("lock", (0.95, 0.8, 0.3), (0.16, 0.2, 0.06), (0.0, 0.67, 0.37))],
     [("idle", chest_idle, 13), ("open", chest_open, 13)]),
    ("target", [("post", (0.45, 0.3, 0.15), (0.12, 0.7, 0.12), (0.0, 0.35, -0.1)),
                ("face", (0.9, 0.85, 0.8), (0.9, 0.9, 0.12), (0.0, 1.1, 0.0))],
     [("fall", target_fall, 17)]),
    # The thorns' hitbox slides one unit down and up in step with these two animations.
    ("thorns", [("bed", (0.35, 0.25, 0.2), (0.9, 0.05, 0.9), (0.0, 0.025, 0.0)),
                ("spikes", (0.45, 0.3, 0.35), spikes, (0.0, 0.05, 0.0))],
     [("retract", thorns_retract, 13), ("come out", thorns_come_out, 13)]),
]


def object_scene(root, parts, with_geometry):
    nodes = []
    for name, _, _, position in parts:
        m = " ".join(fmt(x) for row in matrix(position) for x in row)
        geometry = (f'<instance_geometry url="#{name}-mesh"><bind_material><technique_common>'
                    f'<instance_material symbol="{name}-material" target="#{name}-material"/>'
                    f'</technique_common></bind_material></instance_geometry>') if with_geometry else ""
        nodes.append(f'        <node id="{name}" name="{name}" sid="{name}" type="NODE">'
                     f'<matrix sid="transform">{m}</matrix>{geometry}</node>')
    identity = " ".join(fmt(x) for row in matrix((0, 0, 0)) for x in row)
    return (f"""  <library_visual_scenes>
    <visual_scene id="scene" name="scene">
      <node id="{root}" name="{root}" sid="{root}" type="NODE"><matrix sid="transform">{identity}</matrix>
""" + "\n".join(nodes) + """
      </node>
    </visual_scene>
  </library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
""")


def write_level_object(root, parts, animations):
    effects = "".join(
        f'    <effect id="{n}-effect"><profile_COMMON><technique sid="common"><lambert><diffuse>'
        f'<color sid="diffuse">{fmt(c[0])} {fmt(c[1])} {fmt(c[2])} 1</color></diffuse></lambert></technique>'
        f'</profile_COMMON></effect>\n' for n, c, _, _ in parts)
    materials = "".join(f'    <material id="{n}-material" name="{n}"><instance_effect url="#{n}-effect"/></material>\n'
                        for n, _, _, _ in parts)
    geometries = "".join(s(n) if callable(s) else box_geometry(n, s) for n, _, s, _ in parts)
    (OUT / (root + ".dae")).write_text(
        HEADER + "  <library_effects>\n" + effects + "  </library_effects>\n  <library_materials>\n" + materials +
        "  </library_materials>\n  <library_geometries>\n" + geometries + "  </library_geometries>\n" +
        object_scene(root, parts, True) + "</COLLADA>\n")
    for number, (name, make, keys) in enumerate(animations):
        times = [k / 24.0 for k in range(keys)]
        poses = []
        for k in range(keys):
            full = {n: matrix(position) for n, _, _, position in parts}
            full.update(make(k / (keys - 2) if k < keys - 1 else 1.0))
            poses.append(full)
        channels = []
        for part, _, _, _ in parts:
            out = " ".join(fmt(x) for p in poses for row in p[part] for x in row)
            channels.append(f"""      <animation id="{part}-move">
        <source id="{part}-time"><float_array id="{part}-time-array" count="{keys}">{" ".join(fmt(t) for t in times)}</float_array>
          <technique_common><accessor source="#{part}-time-array" count="{keys}" stride="1"><param name="TIME" type="float"/></accessor></technique_common></source>
        <source id="{part}-output"><float_array id="{part}-output-array" count="{16 * keys}">{out}</float_array>
          <technique_common><accessor source="#{part}-output-array" count="{keys}" stride="16"><param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>
        <source id="{part}-interpolation"><Name_array id="{part}-interpolation-array" count="{keys}">{" ".join(["LINEAR"] * keys)}</Name_array>
          <technique_common><accessor source="#{part}-interpolation-array" count="{keys}" stride="1"><param name="INTERPOLATION" type="name"/></accessor></technique_common></source>
        <sampler id="{part}-sampler"><input semantic="INPUT" source="#{part}-time"/><input semantic="OUTPUT" source="#{part}-output"/><input semantic="INTERPOLATION" source="#{part}-interpolation"/></sampler>
        <channel source="#{part}-sampler" target="{part}/transform"/>
      </animation>
""")
        (OUT / ("%s.anim.%02d %s.dae" % (root, number, name))).write_text(
            HEADER + f'  <library_animations>\n    <animation id="clip" name="{name}">\n' + "".join(channels) +
            "    </animation>\n  </library_animations>\n" + object_scene(root, parts, False) + "</COLLADA>\n")


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    write_vine()
    write_model()
    for number, (name, make, bow, length) in enumerate(ANIMATIONS):
        write_animation(number, name, make, bow, length)
    for root, parts, animations in LEVEL_OBJECTS:
        write_level_object(root, parts, animations)
