#!/usr/bin/env python3
"""Writes the seeds of the fuzz corpora in tests/fuzz/corpus/<loader>/ from the shipped files.

Run from the repository root: python3 tests/fuzz/corpus/make_seeds.py
Each loader gets its seeds ("seed-*": shipped files, or small documents in the engine's own
layout where nothing is shipped), truncations of the first seed and single-byte mutations (fixed
random seed). Inputs found by fuzzing ("found-*") are added beside these and kept.
"""
import json
import os
import random
import struct
import zlib

random.seed(20)
base = 'tests/fuzz/corpus'


def shipped(path):
    return open(path, 'rb').read()


def bmp(rows):
    """A 24-bit BMP of rows of RGB triples, top row first (rows are stored bottom-up)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = b''
    for row in reversed(rows):
        line = b''.join(bytes((b, g, r)) for r, g, b in row)
        pixels += line + b'\0' * (stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(pixels), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def png(rows):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rows)
    ihdr = struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')


G, W, D, H, V, T = (0, 255, 0), (0, 0, 0), (255, 0, 0), (0, 0, 255), (200, 0, 200), (80, 80, 80)
room = [[W, W, W, W, W, W], [W, G, G, G, G, W], [W, G, H, V, G, W], [W, G, G, G, D, W], [W, T, W, W, W, W]]


def pointer(value):
    return [value, None]


def layout_entry(identity, parent, children, x):
    node = {'Position': [x, 0.0], 'ID': {'Value': {'val': identity}},
            'ParentNode': {'Value': {'val': parent}},
            'ChildNodes': [{'Value': {'val': c}} for c in children]}
    return {'Key': {'Value': {'val': identity}}, 'Value': {'Value': node}}


def text(value):
    return json.dumps(value, indent='\t').encode()


table_rows = [[(i + j) % 4 for j in range(8)] for i in range(8)]
obj_cube = shipped('resources/meshes/cube.obj')
collada = b'''<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<library_geometries><geometry id="g"><mesh>
<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 0 1 0</float_array>
<technique_common><accessor source="#pa" count="3" stride="3"><param name="X" type="float"/>
<param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1 2</p></triangles>
</mesh></geometry></library_geometries>
<library_visual_scenes><visual_scene id="s"><node id="n"><instance_geometry url="#g"/></node></visual_scene>
</library_visual_scenes><scene><instance_visual_scene url="#s"/></scene></COLLADA>
'''
md5mesh = b'''MD5Version 10
commandline ""
numJoints 1
numMeshes 1
joints {
\t"root" -1 ( 0 0 0 ) ( 0 0 0 )
}
mesh {
\tshader "m"
\tnumverts 3
\tvert 0 ( 0 0 ) 0 1
\tvert 1 ( 1 0 ) 1 1
\tvert 2 ( 0 1 ) 2 1
\tnumtris 1
\ttri 0 0 1 2
\tnumweights 3
\tweight 0 0 1 ( 0 0 0 )
\tweight 1 0 1 ( 1 0 0 )
\tweight 2 0 1 ( 0 1 0 )
}
'''

seeds = {
    'tree': [shipped('resources/blueprints/upgrade shop.tree'),
             text({'Variables': {'a': 'int', 'b': 'bool'}, 'Visibility': [[True, False], None],
                   'Tree': [5, [{'Key': 5, 'Value': {'ID': 'SequenceNode', 'Value': {'NodeProperties':
                                 {'Nodes_Composite': [6]}}}}, {'Key': 6, 'Value': {'ID': 'InverterNode',
                                                                                  'Value': None}}]],
                   'Free Trees': [[7], [{'Key': 7, 'Value': {'ID': 'SelectorNode', 'Value': None}}]]})],
    'table': [text([{'Value': {'CollisionTable': table_rows}, 'ID': 'CollisionTable'}, None])],
    'biome': [shipped('resources/biome_data/master.biome')],
    'tile_map': [bmp(room), png(room), bmp([[G]])],
    'level_obj': [shipped('resources/meshes/level_piece.obj'), obj_cube, shipped('resources/meshes/showroom.obj')],
    'mesh': [b'\0' + obj_cube, b'\2' + collada, b'\4' + md5mesh, b'\0' + shipped('resources/meshes/showroom.obj')],
    'font': [shipped('resources/fonts/Roboto-Regular.ttf')],
    'bank': [shipped('resources/banks/Music.bank'), shipped('resources/banks/Ambience.bank'),
             text({'events': [{'path': 'event:/UI/Click', '3d': True,
                               'parameters': [{'name': 'Near', 'minimum': 0, 'maximum': 2, 'default': 1}],
                               'layers': [{'sound': '../sounds/click.wav', 'loop': False, 'volume': 0.5,
                                           'volume_by': {'parameter': 'Near', 'at_minimum': 1,
                                                         'at_maximum': 0}}]}]})],
    'editor_settings': [shipped('resources/blueprints/editor/EditorSettings.stt')],
    'editor_layout': [text({'HeadTree': [[layout_entry(1, 0, [2], 0.0), layout_entry(2, 1, [3, 4], 10.0),
                                          layout_entry(3, 2, [], 15.0), layout_entry(4, 2, [], 20.0)], None],
                            'FreeTrees': [[[layout_entry(40, 0, [], 5.0)]], None],
                            'CamOffset': [[3.0, 4.0], None], 'CamZoom': [2.0, None]})],
    'animation': [text({'KeyPos': [[{'Key': 0, 'Value': [0, 0, 0]}, {'Key': 1, 'Value': [1, 2, 3]}], None],
                        'KeySc': [[{'Key': 0.5, 'Value': [1, 1, 1]}], None],
                        'KeyRot': [[{'Key': 1, 'Value': [0.5, 0.5, 0.5]}], None],
                        'KeyPosS': [[], None], 'KeyScS': [[], None], 'KeyRotS': [[], None]})],
    'config': [b'default.session_data\n', b'default.session_data\r\nmore', b'missing.session_data', b''],
}

for loader, files in seeds.items():
    folder = os.path.join(base, loader)
    os.makedirs(folder, exist_ok=True)
    written = {}
    first = files[0]
    if loader == 'font':
        # Fonts are large: the fuzzing run takes the shipped fonts as seeds (tests/fuzz/run.sh);
        # the corpus keeps their heads, whole and mutated.
        first = first[:len(first) // 10]
        fractions = (0.01, 1.0)
        mutations = 4
    else:
        for i, data in enumerate(files):
            written['seed-%d' % i] = data
        fractions = (0.1, 0.5, 0.9)
        mutations = 12
    for fraction in fractions:
        written['truncated-%d' % int(fraction * 100)] = first[:int(len(first) * fraction)]
    for i in range(mutations):
        data = bytearray(first)
        if data:
            data[random.randrange(len(data))] = random.randrange(256)
        written['mutated-%02d' % i] = bytes(data)
    for name, data in written.items():
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(data)
