#!/usr/bin/env python3
"""Builds the fuzz corpus of the level, archetype and session loaders from the shipped files.

Run from the repository root: python3 tests/engine/core/fuzz_corpus/make_corpus.py
Each loader gets the seed (the shipped document; the archetype seed is the shipped level's
"cameras" tree), truncations of it, single-byte mutations (fixed random seed) and hand-written
inputs that once crashed or probe a fault. Inputs found by fuzzing by hand are added beside these.
"""
import json
import os
import random

random.seed(10)
base = 'tests/engine/core/fuzz_corpus'
level = open('resources/levels/default.level', 'rb').read()
session = open('resources/sessions/default.session_data', 'rb').read()
table = json.loads(level)['Level'][1]
by_key = {e['Key']: e for e in table}
cameras = [e for e in table if e['Value']['ID'] == 'Object' and e['Value']['Value'].get('Name') == 'cameras'][0]


def referenced_keys(value):
    """Every table key that a JSON value mentions (identities are unsigned numbers)."""
    if isinstance(value, dict):
        return [k for v in value.values() for k in referenced_keys(v)]
    if isinstance(value, list):
        return [k for v in value for k in referenced_keys(v)]
    if isinstance(value, int) and not isinstance(value, bool) and value in by_key:
        return [value]
    return []


# The "cameras" tree with everything it references (children, components, their owners).
keys = [cameras['Key']]
pending = list(keys)
while pending:
    key = pending.pop()
    for found in referenced_keys(by_key[key]['Value']):
        if found not in keys:
            keys.append(found)
            pending.append(found)
arch_table = [json.loads(json.dumps(by_key[k])) for k in keys]
arch_table[0]['Value']['Value']['Parent'] = 0
archetype = json.dumps([cameras['Key'], arch_table], indent='\t').encode()

seeds = {'level': level, 'archetype': archetype, 'session': session}
hand = {
    'level': [
        b'{}', b'[]',
        b'{"version": 1, "Level": [{"Value": {"Version": 1.0, "Objects": {"Value": {"Objects": [5]}}}, "ID": "Scene"}, null]}',
        b'{"Registry": {"Level": {"fuzz.level": true}}, "Level": [{"Value": {"Version": 0}}, []]}',
        b'{"version": 1, "Level": [{"Value": {"Version": 1.0, "Objects": {"Value": {"Objects": [1]}}}}, '
        b'[{"Key": 1, "Value": {"ID": "Object", "Value": {"Children": [1]}}}]]}',
        b'[' * 3000,
    ],
    'archetype': [
        b'[0, null]',
        b'[1, [{"Key": 1, "Value": {"ID": "Object", "Value": {"Children": [2]}}}, '
        b'{"Key": 2, "Value": {"ID": "Object", "Value": {"Children": [1]}}}]]',
        b'[1, [{"Key": 1, "Value": {"ID": "Scene", "Value": {}}}]]', b'{"a": 1}', b'{' * 3000,
    ],
    'session': [
        b'{}', b'{"Levels": [["a.level", "a.level", "b.level", 7], null], "Current Level": "zzz"}',
        b'{"Resources": {"SessionDataResource": {"fuzz.session_data": false}, "Level": {"a.level": 0, "b.level": "x"}}, '
        b'"Levels": [["b.level"], null]}',
        b'{"Levels": [["a.level"], [{"Key": 1, "Value": {"ID": "Object", "Value": {}}}]], '
        b'"Properties": [1, [{"Key": 1, "Value": {"ID": "SessionProperties", "Value": {}}}]]}',
        b'{"Physics": [{"Value": {"ItCount": -4, "Gravity": [1, "x"], "CollisionTableRes": {"Resource Name": []}}}, null], '
        b'"Graphics": [{"Value": {"m_ssao_kernel_size": 1e40}}, null]}',
        b'[' * 3000,
    ],
}
for kind, seed in seeds.items():
    folder = os.path.join(base, kind)
    os.makedirs(folder, exist_ok=True)
    files = {'seed': seed}
    for fraction in (0.1, 0.3, 0.5, 0.7, 0.9, 0.99):
        files['truncated-%d' % int(fraction * 100)] = seed[:int(len(seed) * fraction)]
    for i in range(12):
        data = bytearray(seed)
        data[random.randrange(len(data))] = random.randrange(256)
        files['mutated-%02d' % i] = bytes(data)
    for i, data in enumerate(hand[kind]):
        files['hand-%02d' % i] = data
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as out:
            out.write(data)
