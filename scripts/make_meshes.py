#!/usr/bin/env python3
"""Writes the game's own meshes into resources/meshes/: the vine's segments (OBJ, triangulated,
with positions, three-number texture coordinates and normals) and the player's animated model
(Collada): "player.dae" with its parts as nodes, and one file per animation,
"player.anim.NN name.dae", that moves those nodes. The mesh reader lists the animation files of a
mesh in name order, so the numbers give the player's 15 animations their order. The level objects,
the enemies (with their wake and walk), the boss, the seeds, the pick-ups and the arena's bell and
sap are models of the same kind. Run from the repository folder; the output is the same on every
run."""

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


def geometry_xml(name, positions, normals, uvs, p):
    """A Collada geometry of triangles: p holds, per corner, its position, normal and texture
    coordinate indices."""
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
          <float_array id="{name}-uvs-array" count="{2 * len(uvs)}">{flat(uvs)}</float_array>
          <technique_common><accessor source="#{name}-uvs-array" count="{len(uvs)}" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common>
        </source>
        <vertices id="{name}-vertices"><input semantic="POSITION" source="#{name}-positions"/></vertices>
        <triangles material="{name}-material" count="{len(p) // 9}">
          <input semantic="VERTEX" source="#{name}-vertices" offset="0"/>
          <input semantic="NORMAL" source="#{name}-normals" offset="1"/>
          <input semantic="TEXCOORD" source="#{name}-uvs" offset="2" set="0"/>
          <p>{" ".join(str(i) for i in p)}</p>
        </triangles>
      </mesh>
    </geometry>
"""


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
    return geometry_xml(name, corners, normals, uvs, p)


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
    return geometry_xml(name, positions, normals, [(0, 0), (1, 0), (0, 1)], p)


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


def rest_matrix(rest):
    """A part's rest place: a position, or a whole matrix (four rows)."""
    return rest if len(rest) == 4 else matrix(rest)


def object_scene(root, parts, with_geometry):
    nodes = []
    for name, _, _, position in parts:
        m = " ".join(fmt(x) for row in rest_matrix(position) for x in row)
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
            full = {n: rest_matrix(position) for n, _, _, position in parts}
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


# ---- Characters and pick-ups ------------------------------------------------------------------

# The enemies, the boss, the seeds, the pick-ups and the arena's bell and sap, as models of parts
# like the level objects'. A part's geometry is made of the triangle lists below, in the part's
# own frame, so that a part turns about its own origin (a shoulder, a hip). The enemies' models
# fill the unit sphere their collider is (the origin in its middle, the ground at y = -0.5, the
# face looking along +Z); their first part is the body, whose material the hurt blinks tint.


def mul4(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def apply(m, point):
    return tuple(sum(m[i][k] * point[k] for k in range(3)) + m[i][3] for i in range(3))


def placed(triangles, position=(0, 0, 0), **turns):
    """The triangles turned (and scaled) about the origin, then moved to position."""
    m = matrix(position, **turns)
    return [tuple(apply(m, corner) for corner in t) for t in triangles]


def cuboid(size, centre=(0, 0, 0)):
    sx, sy, sz = (s / 2 for s in size)
    cx, cy, cz = centre
    c = [(cx + x, cy + y, cz + z) for x, y, z in
         ((-sx, -sy, -sz), (sx, -sy, -sz), (sx, sy, -sz), (-sx, sy, -sz),
          (-sx, -sy, sz), (sx, -sy, sz), (sx, sy, sz), (-sx, sy, sz))]
    triangles = []
    for a, b, cc, d in ((4, 5, 6, 7), (1, 0, 3, 2), (5, 1, 2, 6), (0, 4, 7, 3), (7, 6, 2, 3), (0, 1, 5, 4)):
        triangles += [(c[a], c[b], c[cc]), (c[a], c[cc], c[d])]
    return triangles


def beam(p, q, width):
    """A square beam width across from point p to point q."""
    d = [q[i] - p[i] for i in range(3)]
    length = math.sqrt(sum(x * x for x in d))
    u = [x / length for x in d]
    other = (0, 0, 1) if abs(u[2]) < 0.9 else (1, 0, 0)
    v = [u[1] * other[2] - u[2] * other[1], u[2] * other[0] - u[0] * other[2], u[0] * other[1] - u[1] * other[0]]
    lv = math.sqrt(sum(x * x for x in v))
    v = [x / lv for x in v]
    w = [v[1] * u[2] - v[2] * u[1], v[2] * u[0] - v[0] * u[2], v[0] * u[1] - v[1] * u[0]]
    m = [[v[i], u[i], w[i], p[i]] for i in range(3)] + [[0, 0, 0, 1]]
    return [tuple(apply(m, c) for c in t) for t in cuboid((width, length, width), (0, length / 2, 0))]


def beams(points, width):
    """Square beams width across along the polyline through points."""
    triangles = []
    for p, q in zip(points, points[1:]):
        triangles += beam(p, q, width)
    return triangles


def area(t):
    u = [t[1][i] - t[0][i] for i in range(3)]
    v = [t[2][i] - t[0][i] for i in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    return math.sqrt(sum(x * x for x in n))


def lathe(profile, sides=8, centre=(0, 0, 0), turn=0.0):
    """The solid that the profile, (radius, height) pairs from the bottom up, sweeps about the Y
    axis in that many flat sides; a profile that starts or ends off the axis is closed by a cap."""
    cx, cy, cz = centre

    def ring(point, k):
        r, y = point
        a = turn + 2 * math.pi * k / sides
        return (cx + r * math.cos(a), cy + y, cz + r * math.sin(a))

    triangles = []
    for (p, q) in zip(profile, profile[1:]):
        for k in range(sides):
            a, b, c, d = ring(p, k), ring(p, k + 1), ring(q, k + 1), ring(q, k)
            triangles += [(a, d, c), (a, c, b)]
    bottom, top = profile[0], profile[-1]
    for k in range(sides):
        if bottom[0] > 0:
            triangles.append(((cx, cy + bottom[1], cz), ring(bottom, k), ring(bottom, k + 1)))
        if top[0] > 0:
            triangles.append(((cx, cy + top[1], cz), ring(top, k + 1), ring(top, k)))
    return [t for t in triangles if area(t) > 1e-9]


def ball(radius, centre=(0, 0, 0), sides=8, squash=1.0):
    rows = 4
    profile = [(radius * math.sin(math.pi * i / rows), -radius * squash * math.cos(math.pi * i / rows))
               for i in range(rows + 1)]
    return lathe(profile, sides, centre)


def crystal(radius, below, above, sides=4):
    """A double pyramid standing on the origin's level: its point above at height above."""
    return lathe([(0, -below), (radius, 0), (0, above)], sides)


def extrude(outline, depth, centre=(0, 0, 0)):
    """A slab of depth along Z whose face is the outline (points in the XY plane, counter-clockwise
    and each seen from the outline's mean point)."""
    cx, cy, cz = centre
    mx = sum(x for x, _ in outline) / len(outline)
    my = sum(y for _, y in outline) / len(outline)
    f, b = cz + depth / 2, cz - depth / 2
    triangles = []
    for (x0, y0), (x1, y1) in zip(outline, outline[1:] + outline[:1]):
        p0f, p1f = (cx + x0, cy + y0, f), (cx + x1, cy + y1, f)
        p0b, p1b = (cx + x0, cy + y0, b), (cx + x1, cy + y1, b)
        triangles += [((cx + mx, cy + my, f), p0f, p1f), ((cx + mx, cy + my, b), p1b, p0b),
                      (p0f, p0b, p1b), (p0f, p1b, p1f)]
    return [t for t in triangles if area(t) > 1e-9]


def mirrored(triangles):
    """The triangles mirrored in X (their corners reordered so that they still face outwards)."""
    return [tuple((-x, y, z) for x, y, z in (t[0], t[2], t[1])) for t in triangles]


def pair(triangles):
    return triangles + mirrored(triangles)


def geometry(*lists):
    triangles = [t for part in lists for t in part]
    return lambda name: triangles_geometry(name, triangles)


def eyes(y, z, spread, size=0.1):
    return geometry(pair(cuboid((size, size * 1.2, 0.06), (spread, y, z))))


def pupils(y, z, spread, size=0.05):
    return geometry(pair(cuboid((size, size * 1.3, 0.04), (spread, y, z + 0.03))))


def feet(size=(0.18, 0.12, 0.24)):
    """A foot standing on its part's origin."""
    return geometry(cuboid(size, (0, size[1] / 2, 0.03)))


WHITE, BLACK = (0.95, 0.95, 0.92), (0.08, 0.06, 0.08)


def moved_about(rest, offset=(0, 0, 0), scale=1.0, **turns):
    """Rest with the part turned (and scaled) about its own origin, then moved by offset."""
    m = mul4(rest, matrix((0, 0, 0), scale=scale, **turns))
    for i in range(3):
        m[i][3] += offset[i]
    return m


def carried(carrier, rest):
    """A part riding on another: carrier's matrix (about the model's origin) after its rest."""
    return mul4(carrier, rest)


class Creature:
    """An enemy walking on two feet (or four legs): its parts, the body group that bobs and waddles
    together, and its wake and walk. The extra motions of a kind (arms, a fuse, a spark) come from
    its own functions of the rests and the walk's time or the waking's progress: they give parts
    other places on the body, which carries them."""

    def __init__(self, parts, feet=("foot_l", "foot_r"), bob=0.04, waddle=0.12, stride=0.14,
                 slump=0.12, extra_walk=None, extra_wake=None, hop=0.0):
        self.parts = parts
        self.rest = {name: rest_matrix(position) for name, _, _, position in parts}
        self.feet = feet
        self.upper = [name for name, _, _, _ in parts if name not in feet]
        self.bob, self.waddle, self.stride, self.slump, self.hop = bob, waddle, stride, slump, hop
        self.extra_walk = extra_walk or (lambda rest, t: {})
        self.extra_wake = extra_wake or (lambda rest, k: {})

    def body(self, carrier, local):
        """The upper parts on the carrier, each at its rest or at the place local gives it."""
        return {name: carried(carrier, local.get(name, self.rest[name])) for name in self.upper}

    def wake(self, t):
        # Slumped forward and sunk while asleep; it straightens with a little jump.
        k = math.sin(0.5 * math.pi * t)
        jump = 0.08 * math.sin(math.pi * t)
        carrier = matrix((0, -self.slump * (1 - k) + jump, 0.05 * (1 - k)), pitch=0.45 * (1 - k))
        return self.body(carrier, self.extra_wake(self.rest, k))

    def walk(self, t):
        a = 2 * math.pi * t
        lift = abs(math.sin(a))
        carrier = matrix((0, self.bob * lift + self.hop * lift, 0), roll=self.waddle * math.sin(a), pitch=0.06)
        pose = self.body(carrier, self.extra_walk(self.rest, t))
        for n, foot in enumerate(self.feet):
            side = 1 if n % 2 == 0 else -1
            if len(self.feet) == 4 and n >= 2:
                side = -side
            pose[foot] = moved_about(self.rest[foot], (0, 0.07 * max(0.0, side * math.cos(a)),
                                                       self.stride * side * math.sin(a)))
        return pose

    def animations(self):
        return [("wake", self.wake, 13), ("walk", self.walk, 25)]


def swing(rest, t, amount, phase=0.0, axis="pitch"):
    return moved_about(rest, **{axis: amount * math.sin(2 * math.pi * t + phase)})


# -- The minion: a round red imp with horns, stubby feet and big eyes.
MINION = Creature([
    ("body", (0.85, 0.2, 0.2), geometry(lathe([(0, -0.42), (0.3, -0.36), (0.42, -0.12), (0.4, 0.12),
                                                (0.28, 0.3), (0, 0.36)], 10)), (0, 0, 0)),
    ("horns", (0.35, 0.1, 0.1), geometry(pair(placed(lathe([(0.07, 0), (0.03, 0.12), (0, 0.2)], 5),
                                                       (0.17, 0.27, 0), roll=-0.5))), (0, 0, 0)),
    ("eyes", WHITE, eyes(0.1, 0.35, 0.12), (0, 0, 0)),
    ("pupils", BLACK, pupils(0.09, 0.35, 0.12), (0, 0, 0)),
    ("mouth", BLACK, geometry(cuboid((0.16, 0.04, 0.04), (0, -0.08, 0.39))), (0, 0, 0)),
    ("foot_l", (0.5, 0.12, 0.12), feet(), (-0.18, -0.5, 0)),
    ("foot_r", (0.5, 0.12, 0.12), feet(), (0.18, -0.5, 0)),
], extra_wake=lambda rest, k: {
    # Its eyes are shut while it sleeps: they open from inside the body.
    "eyes": matrix((0, 0.02 * (1 - k), -0.2 * (1 - k))),
    "pupils": matrix((0, 0.02 * (1 - k), -0.2 * (1 - k)))})


# -- The cactus: a ribbed green column with two arms, spines, a flower on top and root feet; it
# hops.
def cactus_arm():
    return cuboid((0.2, 0.11, 0.11), (0.1, 0, 0)) + cuboid((0.11, 0.24, 0.11), (0.16, 0.12, 0))


def cactus_spines():
    triangles = []
    for k in range(8):
        a = 2 * math.pi * (k + 0.5) / 8
        for y in (-0.2, 0.05, 0.28):
            if y > 0.2 and k % 2:
                continue
            r = 0.24
            triangles += placed(crystal(0.02, 0.0, 0.08, 3), (r * math.cos(a), y, r * math.sin(a)),
                                yaw=-a, roll=-0.5 * math.pi)
    return triangles


CACTUS_ARM_L = (-0.22, -0.02, 0)
CACTUS_ARM_R = (0.22, 0.06, 0)
CACTUS = Creature([
    ("body", (0.3, 0.65, 0.25), geometry(lathe([(0.2, -0.48), (0.25, -0.3), (0.25, 0.25), (0.19, 0.4),
                                                (0, 0.45)], 8, turn=math.pi / 8)), (0, 0, 0)),
    ("arm_l", (0.32, 0.6, 0.25), geometry(mirrored(cactus_arm())), CACTUS_ARM_L),
    ("arm_r", (0.32, 0.6, 0.25), geometry(cactus_arm()), CACTUS_ARM_R),
    ("spines", (0.95, 0.9, 0.6), geometry(cactus_spines()), (0, 0, 0)),
    ("flower", (0.95, 0.45, 0.7), geometry(lathe([(0, 0.42), (0.12, 0.47), (0.05, 0.5), (0, 0.52)], 5)), (0, 0, 0)),
    ("eyes", BLACK, eyes(0.12, 0.24, 0.08, 0.06), (0, 0, 0)),
    ("mouth", (0.15, 0.3, 0.1), geometry(cuboid((0.1, 0.03, 0.04), (0, 0.0, 0.25))), (0, 0, 0)),
    ("foot_l", (0.45, 0.3, 0.15), feet((0.14, 0.1, 0.2)), (-0.12, -0.5, 0)),
    ("foot_r", (0.45, 0.3, 0.15), feet((0.14, 0.1, 0.2)), (0.12, -0.5, 0)),
], bob=0.02, hop=0.1, waddle=0.05, stride=0.08, slump=0.08,
    extra_walk=lambda rest, t: {
        "arm_l": swing(rest["arm_l"], t, 0.3, 0.0, "roll"),
        "arm_r": swing(rest["arm_r"], t, 0.3, math.pi, "roll")},
    extra_wake=lambda rest, k: {
        # The arms hang down while it sleeps and rise as it wakes.
        "arm_l": moved_about(rest["arm_l"], (0, -0.08 * (1 - k), 0), roll=1.6 * (1 - k)),
        "arm_r": moved_about(rest["arm_r"], (0, -0.08 * (1 - k), 0), roll=-1.6 * (1 - k))})


# -- The ranged one: a violet pear with a spitting snout, one big eye and an antenna that senses
# from afar.
RANGED = Creature([
    ("body", (0.65, 0.35, 0.8), geometry(lathe([(0, -0.42), (0.3, -0.32), (0.36, -0.08), (0.28, 0.18),
                                               (0.12, 0.3), (0, 0.32)], 10)), (0, 0, 0)),
    ("snout", (0.5, 0.25, 0.62), geometry(placed(lathe([(0.1, 0), (0.08, 0.14), (0.11, 0.26), (0.13, 0.3)], 8),
                                                 pitch=0.5 * math.pi)), (0, -0.06, 0.26)),
    ("muzzle", BLACK, geometry(cuboid((0.14, 0.14, 0.02), (0, 0, 0.3))), (0, -0.06, 0.27)),
    ("eye", WHITE, geometry(ball(0.11, (0, 0.14, 0.25), 8)), (0, 0, 0)),
    ("pupil", BLACK, geometry(cuboid((0.07, 0.09, 0.04), (0, 0.14, 0.36))), (0, 0, 0)),
    ("antenna", (0.3, 0.2, 0.35), geometry(cuboid((0.03, 0.22, 0.03), (0, 0.11, 0))), (0, 0.3, -0.02)),
    ("bulb", (0.7, 1.0, 0.4), geometry(crystal(0.07, 0.06, 0.08, 5)), (0, 0.46, -0.02)),
    ("foot_l", (0.35, 0.18, 0.4), feet(), (-0.16, -0.5, 0)),
    ("foot_r", (0.35, 0.18, 0.4), feet(), (0.16, -0.5, 0)),
], extra_walk=lambda rest, t: {
    # The antenna sways behind the step and its bulb rides on it.
    "antenna": swing(rest["antenna"], t, 0.25, -1.0, "roll"),
    "bulb": carried(swing(rest["antenna"], t, 0.25, -1.0, "roll"), matrix((0, 0.16, 0)))},
    extra_wake=lambda rest, k: {
        "antenna": moved_about(rest["antenna"], (0, -0.12 * (1 - k), 0.05 * (1 - k)), pitch=1.2 * (1 - k)),
        "bulb": carried(moved_about(rest["antenna"], (0, -0.12 * (1 - k), 0.05 * (1 - k)), pitch=1.2 * (1 - k)),
                matrix((0, 0.16, 0), scale=0.4 + 0.6 * k))})


# -- The icy one: a faceted pale blue lump with a crown of ice crystals on its back.
def ice_crystals():
    triangles = []
    for (x, y, z, roll, pitch, size) in ((0, 0.22, -0.08, 0, -0.3, 1.0), (-0.2, 0.14, -0.1, 0.6, -0.2, 0.8),
                                         (0.2, 0.16, -0.1, -0.6, -0.2, 0.85), (-0.1, 0.05, -0.3, 0.3, -0.9, 0.7),
                                         (0.12, 0.02, -0.3, -0.3, -0.9, 0.75)):
        triangles += placed(crystal(0.07 * size, 0.05, 0.32 * size, 4), (x, y, z), roll=roll, pitch=pitch)
    return triangles


ICY = Creature([
    ("body", (0.55, 0.8, 1.0), geometry(lathe([(0, -0.42), (0.34, -0.32), (0.4, -0.02), (0.3, 0.22),
                                              (0, 0.3)], 6, turn=math.pi / 6)), (0, 0, 0)),
    ("crystals", (0.8, 0.95, 1.0), geometry(ice_crystals()), (0, 0, 0)),
    ("eyes", (0.1, 0.2, 0.45), eyes(0.06, 0.33, 0.12, 0.09), (0, 0, 0)),
    ("brow", (0.8, 0.95, 1.0), geometry(cuboid((0.34, 0.05, 0.08), (0, 0.15, 0.32))), (0, 0, 0)),
    ("foot_l", (0.4, 0.6, 0.8), feet((0.2, 0.12, 0.26)), (-0.2, -0.5, 0)),
    ("foot_r", (0.4, 0.6, 0.8), feet((0.2, 0.12, 0.26)), (0.2, -0.5, 0)),
], bob=0.02, waddle=0.16, stride=0.1, extra_wake=lambda rest, k: {
    # The crystals grow out of its back as it wakes.
    "crystals": matrix((0, -0.15 * (1 - k), 0.1 * (1 - k)), scale=0.3 + 0.7 * k)})


# -- The kamika: an orange bomb on legs with a burning fuse.
def fuse():
    triangles = []
    for k in range(3):
        triangles += placed(cuboid((0.04, 0.1, 0.04), (0, 0.05, 0)), (0.03 * k * k, 0.08 * k, -0.02 * k), roll=-0.35 * k)
    return triangles


KAMIKA_SPARK = (0.08, 0.5, -0.04)
KAMIKA = Creature([
    ("body", (0.95, 0.55, 0.1), geometry(ball(0.38, (0, -0.07, 0), 10)), (0, 0, 0)),
    ("cap", (0.3, 0.28, 0.3), geometry(lathe([(0.12, 0.27), (0.12, 0.35)], 8)), (0, 0, 0)),
    ("fuse", (0.75, 0.65, 0.45), geometry(fuse()), (0, 0.34, 0)),
    ("spark", (1.0, 0.9, 0.3), geometry(crystal(0.06, 0.06, 0.06, 4) + placed(crystal(0.06, 0.06, 0.06, 4), pitch=0.5 * math.pi)),
     KAMIKA_SPARK),
    ("eyes", WHITE, geometry(pair(placed(cuboid((0.12, 0.07, 0.05)), (0.11, 0.02, 0.34), roll=0.3))), (0, 0, 0)),
    ("pupils", BLACK, pupils(0.01, 0.35, 0.11, 0.04), (0, 0, 0)),
    ("foot_l", (0.3, 0.28, 0.3), feet((0.14, 0.12, 0.2)), (-0.15, -0.5, 0)),
    ("foot_r", (0.3, 0.28, 0.3), feet((0.14, 0.12, 0.2)), (0.15, -0.5, 0)),
], bob=0.06, waddle=0.18, stride=0.16, extra_walk=lambda rest, t: {
    # The spark flickers four times a step.
    "spark": moved_about(rest["spark"], yaw=8 * math.pi * t, scale=0.8 + 0.4 * abs(math.sin(8 * math.pi * t)))},
    extra_wake=lambda rest, k: {
        # The fuse catches fire as it wakes.
        "spark": moved_about(rest["spark"], scale=0.05 + 0.95 * k)})


# -- The beefy one: a broad brown brute with big fists on long arms and a small head.
def beefy_arm():
    return cuboid((0.12, 0.3, 0.12), (0, -0.15, 0)) + cuboid((0.22, 0.2, 0.22), (0, -0.36, 0.02))


BEEFY_SHOULDER_L = (-0.4, 0.12, 0.0)
BEEFY_SHOULDER_R = (0.4, 0.12, 0.0)
BEEFY = Creature([
    ("body", (0.55, 0.25, 0.15), geometry(lathe([(0.24, -0.35), (0.34, -0.2), (0.36, 0.12), (0.3, 0.22), (0.1, 0.26)], 6,
                                               turn=math.pi / 6)), (0, 0, 0)),
    ("belly", (0.8, 0.6, 0.45), geometry(cuboid((0.34, 0.3, 0.06), (0, -0.08, 0.3))), (0, 0, 0)),
    ("head", (0.5, 0.22, 0.13), geometry(cuboid((0.3, 0.22, 0.26), (0, 0.1, 0))), (0, 0.22, 0.08)),
    ("eyes", (1.0, 0.85, 0.2), geometry(pair(cuboid((0.06, 0.04, 0.03), (0.07, 0.12, 0.13)))), (0, 0.22, 0.08)),
    ("arm_l", (0.45, 0.2, 0.12), geometry(beefy_arm()), BEEFY_SHOULDER_L),
    ("arm_r", (0.45, 0.2, 0.12), geometry(beefy_arm()), BEEFY_SHOULDER_R),
    ("foot_l", (0.3, 0.15, 0.08), feet((0.2, 0.16, 0.26)), (-0.17, -0.5, 0)),
    ("foot_r", (0.3, 0.15, 0.08), feet((0.2, 0.16, 0.26)), (0.17, -0.5, 0)),
], bob=0.03, waddle=0.1, stride=0.12, extra_walk=lambda rest, t: {
    # The fists swing against the feet.
    "arm_l": swing(rest["arm_l"], t, -0.5),
    "arm_r": swing(rest["arm_r"], t, 0.5)},
    extra_wake=lambda rest, k: {
        # Asleep its knuckles rest on the ground before it.
        "arm_l": moved_about(rest["arm_l"], (0, -0.1 * (1 - k), 0.05 * (1 - k)), pitch=-0.9 * (1 - k)),
        "arm_r": moved_about(rest["arm_r"], (0, -0.1 * (1 - k), 0.05 * (1 - k)), pitch=-0.9 * (1 - k))})


# -- The maxion: a yellow ram on four legs whose great curled horns throw the player far.
def ram_horn():
    return (placed(cuboid((0.22, 0.1, 0.1), (0.11, 0, 0)), roll=0.3) +
            placed(cuboid((0.1, 0.1, 0.24), (0, 0, 0.1)), (0.2, 0.06, 0.02), yaw=0.3, pitch=0.4))


MAXION_HEAD = (0, 0.08, 0.3)
MAXION = Creature([
    ("body", (0.9, 0.85, 0.3), geometry(cuboid((0.5, 0.38, 0.6), (0, -0.04, -0.05))), (0, 0, 0)),
    ("wool", (0.98, 0.95, 0.75), geometry(cuboid((0.54, 0.12, 0.5), (0, 0.17, -0.07))), (0, 0, 0)),
    ("head", (0.75, 0.65, 0.25), geometry(cuboid((0.3, 0.28, 0.26), (0, 0, 0.08))), MAXION_HEAD),
    ("horns", (0.55, 0.4, 0.25), geometry(pair(placed(ram_horn(), (0.12, 0.1, 0.05)))), MAXION_HEAD),
    ("eyes", (0.8, 0.1, 0.1), geometry(pair(cuboid((0.05, 0.05, 0.03), (0.08, 0.04, 0.21)))), MAXION_HEAD),
    ("foot_l", (0.45, 0.35, 0.15), geometry(cuboid((0.12, 0.28, 0.12), (0, 0.14, 0))), (-0.16, -0.5, 0.16)),
    ("foot_r", (0.45, 0.35, 0.15), geometry(cuboid((0.12, 0.28, 0.12), (0, 0.14, 0))), (0.16, -0.5, 0.16)),
    ("hind_l", (0.45, 0.35, 0.15), geometry(cuboid((0.12, 0.28, 0.12), (0, 0.14, 0))), (-0.16, -0.5, -0.26)),
    ("hind_r", (0.45, 0.35, 0.15), geometry(cuboid((0.12, 0.28, 0.12), (0, 0.14, 0))), (0.16, -0.5, -0.26)),
], feet=("foot_l", "foot_r", "hind_l", "hind_r"), bob=0.03, waddle=0.04, stride=0.1, slump=0.1,
    extra_walk=lambda rest, t: {
        # It butts the air as it trots.
        name: swing(rest[name], t, 0.2, 0.0, "pitch") for name in ("head", "horns", "eyes")},
    extra_wake=lambda rest, k: {
        name: moved_about(rest[name], (0, -0.1 * (1 - k), 0), pitch=0.6 * (1 - k)) for name in ("head", "horns", "eyes")})


# -- The knockback one: a round blue bruiser with two red boxing gloves.
def glove():
    return cuboid((0.05, 0.05, 0.14), (0, 0, 0.07)) + cuboid((0.17, 0.17, 0.19), (0, 0, 0.2)) + \
        cuboid((0.07, 0.08, 0.08), (0.09, 0.02, 0.16))


KNOCK_GLOVE_L = (-0.3, -0.02, 0.14)
KNOCK_GLOVE_R = (0.3, -0.02, 0.14)
KNOCKBACK = Creature([
    ("body", (0.3, 0.4, 0.9), geometry(lathe([(0, -0.42), (0.28, -0.36), (0.38, -0.1), (0.36, 0.12),
                                             (0.24, 0.3), (0, 0.34)], 10)), (0, 0, 0)),
    ("glove_l", (0.9, 0.15, 0.15), geometry(mirrored(glove())), KNOCK_GLOVE_L),
    ("glove_r", (0.9, 0.15, 0.15), geometry(glove()), KNOCK_GLOVE_R),
    ("band", WHITE, geometry(lathe([(0.385, 0.0), (0.385, 0.07)], 10)), (0, 0, 0)),
    ("eyes", WHITE, eyes(0.16, 0.29, 0.1, 0.09), (0, 0, 0)),
    ("pupils", BLACK, pupils(0.15, 0.29, 0.1, 0.045), (0, 0, 0)),
    ("foot_l", (0.2, 0.25, 0.6), feet(), (-0.17, -0.5, 0)),
    ("foot_r", (0.2, 0.25, 0.6), feet(), (0.17, -0.5, 0)),
], extra_walk=lambda rest, t: {
    # The gloves jab in turn.
    "glove_l": moved_about(rest["glove_l"], (0, 0, 0.08 * max(0.0, math.sin(2 * math.pi * t)))),
    "glove_r": moved_about(rest["glove_r"], (0, 0, 0.08 * max(0.0, -math.sin(2 * math.pi * t))))},
    extra_wake=lambda rest, k: {
        # It raises its guard as it wakes.
        "glove_l": moved_about(rest["glove_l"], (0, -0.2 * (1 - k), -0.05 * (1 - k)), pitch=0.9 * (1 - k)),
        "glove_r": moved_about(rest["glove_r"], (0, -0.2 * (1 - k), -0.05 * (1 - k)), pitch=0.9 * (1 - k))})


ENEMIES = [("minion", MINION), ("cactus", CACTUS), ("ranged", RANGED), ("icy", ICY), ("kamika", KAMIKA),
           ("beefy", BEEFY), ("maxion", MAXION), ("knockback", KNOCKBACK)]


# -- The boss: a great dark seed pod with a crown of leaves, a toothed maw, glowing eyes and roots.
def boss_leaves():
    triangles = []
    for k in range(7):
        a = 2 * math.pi * k / 7
        base = (0.12 * math.cos(a), 0.36, 0.12 * math.sin(a))
        tip = (0.42 * math.cos(a), 0.62, 0.42 * math.sin(a))
        side = (-math.sin(a) * 0.09, 0, math.cos(a) * 0.09)
        left = tuple(0.5 * (base[i] + tip[i]) + side[i] for i in range(3))
        right = tuple(0.5 * (base[i] + tip[i]) - side[i] for i in range(3))
        for t in ((base, left, tip), (base, tip, right)):
            triangles += [t, (t[0], t[2], t[1])]
    return triangles


def boss_teeth():
    triangles = []
    for k in range(5):
        x = -0.16 + 0.08 * k
        triangles += placed(lathe([(0.03, 0), (0, -0.07)], 3), (x, 0.0, 0.42))
        triangles += placed(lathe([(0, 0), (0.03, 0.06)], 3), (x + 0.04, -0.18, 0.41))
    return triangles


def boss_roots():
    triangles = []
    for k in range(5):
        a = 2 * math.pi * (k + 0.3) / 5
        triangles += placed(lathe([(0.08, 0), (0.03, 0.3)], 5), (0.35 * math.cos(a), -0.42, 0.35 * math.sin(a)),
                            yaw=-a, roll=-1.1)
    return triangles


BOSS = [
    ("body", (0.35, 0.15, 0.4), geometry(lathe([(0, -0.5), (0.3, -0.46), (0.45, -0.22), (0.47, 0.04), (0.36, 0.26),
                                               (0.16, 0.38), (0, 0.4)], 12)), (0, 0, 0)),
    ("leaves", (0.25, 0.55, 0.2), geometry(boss_leaves()), (0, 0, 0)),
    ("maw", (0.12, 0.02, 0.08), geometry(cuboid((0.4, 0.2, 0.12), (0, -0.09, 0.38))), (0, 0, 0)),
    ("teeth", (0.95, 0.92, 0.8), geometry(boss_teeth()), (0, 0, 0)),
    ("eyes", (1.0, 0.8, 0.1), geometry(pair(placed(cuboid((0.12, 0.07, 0.06)), (0.15, 0.14, 0.4), roll=-0.25))), (0, 0, 0)),
    ("roots", (0.35, 0.22, 0.12), geometry(boss_roots()), (0, 0, 0)),
]

# -- The seed the boss throws: a brown egg with a band of the kind's colour and a sprout.
SEED = [
    ("shell", (0.45, 0.3, 0.15), geometry(lathe([(0, -0.45), (0.3, -0.36), (0.38, -0.1), (0.32, 0.2), (0.15, 0.4),
                                                (0, 0.45)], 8)), (0, 0, 0)),
    ("band", (0.85, 0.2, 0.2), geometry(lathe([(0.392, -0.15), (0.392, -0.02)], 8)), (0, 0, 0)),
    ("sprout", (0.3, 0.75, 0.25), geometry(cuboid((0.04, 0.16, 0.04), (0, 0.5, 0)),
                                           pair(placed(crystal(0.06, 0.0, 0.18, 3), (0.02, 0.55, 0), roll=-1.0))), (0, 0, 0)),
]


# -- The pick-ups, in the unit sphere of their collider, facing the camera (+Z).
def bow_limb():
    points = [(-0.2 + 0.42 * math.cos(a), 0.42 * math.sin(a), 0) for a in (-1.05 + 2.1 * k / 8 for k in range(9))]
    return beams(points, 0.09)


BOW = [
    ("limb", (0.6, 0.4, 0.2), geometry(bow_limb()), (0, 0, 0)),
    ("grip", (0.3, 0.18, 0.1), geometry(cuboid((0.1, 0.16, 0.1), (0.22, 0, 0))), (0, 0, 0)),
    ("string", (0.95, 0.92, 0.85), geometry(cuboid((0.015, 0.72, 0.015), (0.0, 0, 0))), (0, 0, 0)),
    ("tips", (0.85, 0.85, 0.9), geometry(cuboid((0.08, 0.06, 0.08), (0.01, 0.37, 0)), cuboid((0.08, 0.06, 0.08), (0.01, -0.37, 0))),
     (0, 0, 0)),
]


def arrows(part):
    # Three arrows side by side, slanting, their points up to the left.
    triangles = []
    for k in (-1, 0, 1):
        turn = 0.8 + 0.15 * k
        if part == "shafts":
            pieces = cuboid((0.06, 0.8, 0.06))
        elif part == "heads":
            pieces = placed(crystal(0.09, 0.03, 0.18, 4), (0, 0.4, 0))
        else:
            pieces = cuboid((0.16, 0.18, 0.025), (0, -0.32, 0)) + cuboid((0.025, 0.18, 0.16), (0, -0.32, 0))
        triangles += placed(pieces, (0.11 * k, 0.09 * k, 0.08 * k), roll=turn)
    return triangles


ARROWS = [
    ("shafts", (0.85, 0.75, 0.5), geometry(arrows("shafts")), (0, 0, 0)),
    ("heads", (0.75, 0.75, 0.8), geometry(arrows("heads")), (0, 0, 0)),
    ("fletching", (0.85, 0.2, 0.2), geometry(arrows("fletching")), (0, 0, 0)),
    ("band", (0.4, 0.25, 0.12), geometry(placed(cuboid((0.42, 0.1, 0.28)), roll=0.8 - 0.5 * math.pi)), (0, 0, 0)),
]


def heart_outline(size):
    points = []
    for k in range(24):
        t = 2 * math.pi * k / 24
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((size * x / 17, size * (y + 2) / 17))
    # Counter-clockwise from the notch at the top.
    return list(reversed(points))


HEART = [
    ("heart", (0.9, 0.15, 0.25), geometry(extrude(heart_outline(0.5), 0.35)), (0, 0, 0)),
    ("shine", (1.0, 0.75, 0.8), geometry(placed(cuboid((0.12, 0.08, 0.04)), (-0.2, 0.22, 0.18), roll=0.5)), (0, 0, 0)),
]

POTION = [
    ("flask", (0.8, 0.25, 0.8), geometry(lathe([(0, -0.45), (0.26, -0.42), (0.36, -0.2), (0.33, 0.02), (0.12, 0.14),
                                              (0.1, 0.28), (0.13, 0.3), (0.13, 0.33), (0, 0.33)], 10)), (0, 0, 0)),
    ("label", (0.95, 0.9, 0.75), geometry(lathe([(0.355, -0.22), (0.355, -0.08)], 10)), (0, 0, 0)),
    ("cork", (0.6, 0.42, 0.25), geometry(lathe([(0.085, 0.3), (0.1, 0.45)], 6)), (0, 0, 0)),
]


def star(points, outer, inner):
    return [((outer if k % 2 == 0 else inner) * math.cos(math.pi / 2 + math.pi * k / points),
             (outer if k % 2 == 0 else inner) * math.sin(math.pi / 2 + math.pi * k / points)) for k in range(2 * points)]


COIN = [
    ("coin", (0.95, 0.8, 0.15), geometry(extrude([(0.5 * math.cos(2 * math.pi * k / 16), 0.5 * math.sin(2 * math.pi * k / 16))
                                                  for k in range(16)], 0.7)), (0, 0, 0)),
    ("emblem", (1.0, 0.95, 0.6), geometry(extrude(star(5, 0.32, 0.14), 1.0)), (0, 0, 0)),
]

def vine_coil():
    # A stem that winds up around the middle in a loose spiral.
    points = [(0.24 * math.cos(0.6 * k), -0.42 + 0.055 * k, 0.24 * math.sin(0.6 * k)) for k in range(15)]
    return beams(points, 0.08)


VINE = [
    ("stem", (0.3, 0.8, 0.3), geometry(vine_coil()), (0, 0, 0)),
    ("leaves", (0.2, 0.6, 0.2), geometry(placed(crystal(0.1, 0.0, 0.3, 3), (0.15, 0.0, 0.15), roll=-1.0),
                                         placed(crystal(0.1, 0.0, 0.3, 3), (-0.18, 0.2, -0.05), roll=1.1)), (0, 0, 0)),
    ("flower", (0.95, 0.85, 0.3), geometry(lathe([(0, 0.36), (0.14, 0.42), (0.06, 0.46), (0, 0.48)], 5)), (0, 0, 0)),
]

# -- The arena's bell and the sap blobs.
# The bell hangs by a rope from a wooden yoke; its object is twice as tall as wide, so the model is
# drawn at half its height here.
def half_height(triangles):
    return [tuple((x, 0.5 * y, z) for x, y, z in t) for t in triangles]


BELL = [
    ("bell", (0.95, 0.75, 0.2), geometry(placed(half_height(lathe([(0.46, -0.42), (0.42, -0.36), (0.32, -0.12),
                                                                   (0.28, 0.14), (0.24, 0.3), (0.1, 0.36), (0, 0.37)],
                                                                  12)), (0, -0.25, 0))), (0, 0, 0)),
    ("rim", (0.7, 0.5, 0.12), geometry(placed(half_height(lathe([(0.48, -0.45), (0.48, -0.4)], 12)), (0, -0.25, 0))),
     (0, 0, 0)),
    ("clapper", (0.35, 0.3, 0.25), geometry(half_height(ball(0.1, (0, -0.9, 0), 6))), (0, 0, 0)),
    ("yoke", (0.45, 0.3, 0.15), geometry(cuboid((0.9, 0.08, 0.12), (0, 0.42, 0)), cuboid((0.1, 0.92, 0.1), (-0.45, -0.04, 0)),
                                         cuboid((0.1, 0.92, 0.1), (0.45, -0.04, 0))), (0, 0, 0)),
    ("rope", (0.85, 0.75, 0.55), geometry(cuboid((0.04, 0.5, 0.04), (0, 0.16, 0))), (0, 0, 0)),
]

SAP = [
    ("sap", (0.8, 0.55, 0.1), geometry(lathe([(0.46, -0.45), (0.5, -0.3), (0.42, 0.0), (0.24, 0.25), (0, 0.32)], 10)),
     (0, 0, 0)),
    ("bubbles", (1.0, 0.8, 0.35), geometry(ball(0.12, (0.18, 0.1, 0.2), 6), ball(0.08, (-0.2, 0.05, 0.15), 6),
                                           ball(0.1, (0.0, 0.24, -0.05), 6)), (0, 0, 0)),
]

# -- The hub's vendor: a round orange merchant in a wide hat, with a moustache and a money pouch, in
# the unit sphere of its collider (the ground at y = -0.5, looking along +Z towards the player).
VENDOR = [
    ("body", (0.95, 0.55, 0.15), geometry(lathe([(0, -0.42), (0.3, -0.38), (0.42, -0.18), (0.43, 0.04),
                                                (0.34, 0.22), (0.16, 0.3), (0, 0.31)], 10)), (0, 0, 0)),
    ("hat", (0.45, 0.28, 0.14), geometry(lathe([(0.46, 0.24), (0.46, 0.27), (0.22, 0.29), (0.2, 0.44),
                                               (0.14, 0.47), (0, 0.47)], 10)), (0, 0, 0)),
    ("band", (0.85, 0.2, 0.2), geometry(lathe([(0.232, 0.29), (0.222, 0.36)], 10)), (0, 0, 0)),
    ("eyes", WHITE, eyes(0.1, 0.37, 0.12), (0, 0, 0)),
    ("pupils", BLACK, pupils(0.09, 0.37, 0.12), (0, 0, 0)),
    ("moustache", (0.35, 0.2, 0.1), geometry(pair(placed(cuboid((0.16, 0.05, 0.05)), (0.08, -0.04, 0.41), roll=0.3))),
     (0, 0, 0)),
    ("pouch", (0.6, 0.42, 0.22), geometry(ball(0.1, (0.18, -0.2, 0.35), 6),
                                          lathe([(0.035, 0.0), (0.05, 0.05)], 6, (0.18, -0.11, 0.35))), (0, 0, 0)),
    ("feet", (0.55, 0.3, 0.1), geometry(pair(cuboid((0.18, 0.1, 0.24), (0.16, -0.45, 0.03)))), (0, 0, 0)),
]


# -- The bullet of the beefy enemy's burst: a glowing ball of spit with a tapering tail behind it,
# in the unit sphere of its collider; it flies along +Z, where it is turned when fired.
def bullet_sparks():
    triangles = []
    for k in range(5):
        a = 2 * math.pi * k / 5
        triangles += placed(crystal(0.07, 0.0, 0.16, 3), (0.26 * math.cos(a), 0.26 * math.sin(a), 0.06),
                            roll=a - 0.5 * math.pi)
    return triangles


BULLET = [
    ("core", (0.95, 0.35, 0.2), geometry(ball(0.32, (0, 0, 0.12), 8)), (0, 0, 0)),
    ("glow", (1.0, 0.8, 0.35), geometry(ball(0.2, (0, 0.03, 0.27), 6)), (0, 0, 0)),
    ("tail", (0.8, 0.22, 0.12), geometry(placed(lathe([(0.26, 0), (0.16, 0.2), (0.06, 0.4), (0, 0.5)], 8),
                                                (0, 0, 0.02), pitch=-0.5 * math.pi)), (0, 0, 0)),
    ("sparks", (1.0, 0.6, 0.25), geometry(bullet_sparks()), (0, 0, 0)),
]


# -- The rock that closes the hub's passage: a grey boulder of uneven facets filling the unit box of
# its collider (the ground at y = -0.5), a smaller stone leaning on it and moss on its top.
def boulder(radius, centre, sides, seed, squash=1.0):
    """A ball of few facets whose corners stand in and out by a fixed pattern, so that it looks
    hewn rather than turned."""
    rows = 4
    cx, cy, cz = centre
    rings = []
    for i in range(rows + 1):
        ring = []
        for k in range(sides):
            bump = 1.0 + 0.14 * math.sin(seed + 2.3 * i + 1.7 * k) if 0 < i < rows else 1.0
            r = radius * math.sin(math.pi * i / rows) * bump
            a = 2 * math.pi * (k + 0.5 * (i % 2)) / sides
            ring.append((cx + r * math.cos(a), cy - radius * squash * math.cos(math.pi * i / rows) * bump,
                         cz + r * math.sin(a)))
        rings.append(ring)
    triangles = []
    for lower, upper in zip(rings, rings[1:]):
        for k in range(sides):
            a, b = lower[k], lower[(k + 1) % sides]
            c, d = upper[(k + 1) % sides], upper[k]
            triangles += [(a, d, c), (a, c, b)]
    return [t for t in triangles if area(t) > 1e-9]


ROCK = [
    ("rock", (0.45, 0.42, 0.4), geometry(boulder(0.48, (0, -0.04, 0), 7, 0.4, squash=0.95)), (0, 0, 0)),
    ("stone", (0.38, 0.36, 0.35), geometry(boulder(0.2, (0.18, -0.32, 0.3), 6, 2.1, squash=0.85)), (0, 0, 0)),
    ("moss", (0.3, 0.5, 0.22), geometry(lathe([(0.24, 0.36), (0.2, 0.43), (0.1, 0.46), (0, 0.465)], 7,
                                              (0.04, 0, -0.04))), (0, 0, 0)),
]

STILL_MODELS = [("boss", BOSS), ("seed", SEED), ("bow", BOW), ("arrows", ARROWS), ("heart", HEART), ("potion", POTION),
                ("coin", COIN), ("vine", VINE), ("bell", BELL),
                ("sap", SAP), ("vendor", VENDOR), ("bullet", BULLET), ("rock", ROCK)]


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    write_vine()
    write_model()
    for number, (name, make, bow, length) in enumerate(ANIMATIONS):
        write_animation(number, name, make, bow, length)
    for root, parts, animations in LEVEL_OBJECTS:
        write_level_object(root, parts, animations)
    for root, creature in ENEMIES:
        write_level_object(root, creature.parts, creature.animations())
    for root, parts in STILL_MODELS:
        write_level_object(root, parts, [])
