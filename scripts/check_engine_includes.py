#!/usr/bin/env python3
"""Checks the layer order of the engine's and the game's folders (README, Layout).

Every folder of engine/ and game/ (a header folder and its source/ together) has a layer in the
tables below, from the bottom up. A file may include files of its own folder and of the layers
below its own; an include of a file in a higher layer, or in another folder of the same layer
(unless the pair is in SAME_LAYER_USES), fails. The game's folders sit above every engine layer
and may include any of them; nothing under engine/ includes the game (directly or by a bare name
that the build's include folders resolve into game/). The generated registration sources of
engine/data are not checked.

Quoted includes are resolved as the compiler does: the including file's folder first, then the
source root, then the bare-name folders (engine/data, engine/registration, engine/core and every
folder under engine/components, game/components, engine/nodes and game/nodes).

A file in a folder no table names fails too: a new folder gets its place in a table."""
import os
import re
import sys

# The engine's layers, bottom up: (name, folders). A folder stands for itself, its source/ and
# every sub-folder not named in a table itself.
ENGINE_LAYERS = [
    ("base", ["engine/base"]),
    ("pools", ["engine/pools"]),
    ("reflection", ["engine/reflection"]),
    ("utils", ["engine/utils"]),
    ("serialization", ["engine/serialization"]),
    ("audio backend", ["engine/audio/backend"]),
    ("platform", ["engine/platform"]),
    ("resources", ["engine/resources"]),
    ("audio", ["engine/audio"]),
    ("graphics", ["engine/graphics"]),
    ("physics", ["engine/physics"]),
    ("level data", ["engine/level_data"]),
    ("objects", ["engine/core"]),
    ("behaviour trees", ["engine/behaviour_trees"]),
    ("components", ["engine/components"]),
    ("physics world", ["engine/physics_world"]),
    ("nodes", ["engine/nodes"]),
    ("level generation", ["engine/level_generation"]),
    ("editor", ["engine/editor"]),
    ("renderer", ["engine/renderer"]),
    ("registration", ["engine/registration"]),
    ("application", ["engine/application"]),
]

# The game's layers, bottom up, above every engine layer. "game" is the program's own files.
GAME_LAYERS = [
    ("game core", ["game/core"]),
    ("game gameplay", ["game/gameplay"]),
    ("game components", ["game/components"]),
    ("game nodes", ["game/nodes"]),
    ("game systems", ["game/systems"]),
    ("game editor", ["game/editor"]),
    ("game application", ["game/application"]),
    ("game program", ["game"]),
]

# Folders of one layer that may include each other's files in the direction given: (including
# folder, included folder).
SAME_LAYER_USES = set()

# Not checked: generated from the component and node headers.
UNCHECKED = ["engine/data"]

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
include_line = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')

layer_of = {}
for index, (name, folders) in enumerate(ENGINE_LAYERS + GAME_LAYERS):
    for folder in folders:
        layer_of[folder] = (index, name)
# Longest folder first, so engine/audio/backend is found before engine/audio.
known_folders = sorted(layer_of, key=len, reverse=True)


def folder_of(relative):
    """The table folder holding a file (relative to the root, with '/'), or None."""
    for folder in known_folders:
        if relative.startswith(folder + "/"):
            # "game" stands for the files of game/ itself (the program's main), not its folders.
            if "/" not in folder and "/" in relative[len(folder) + 1:]:
                continue
            return folder
    return None


def folders_under(relative):
    top = os.path.join(root, relative)
    found = []
    if not os.path.isdir(top):
        return found
    found.append(top)
    for current, subfolders, _ in os.walk(top):
        subfolders.sort()
        for name in subfolders:
            if name != "source":
                found.append(os.path.join(current, name))
    return found


search = [root] + [os.path.join(root, f) for f in ("engine/data", "engine/registration", "engine/core")]
for relative in ("engine/components", "game/components", "engine/nodes", "game/nodes"):
    search += folders_under(relative)


def resolve(current, included):
    for folder in [current] + search:
        candidate = os.path.normpath(os.path.join(folder, included))
        if os.path.isfile(candidate):
            return candidate
    return None


def describe(folder):
    index, name = layer_of[folder]
    return "%s (layer %d, %s)" % (folder, index, name)


failures = []
unplaced = set()
for top in ("engine", "game"):
    for current, subfolders, files in os.walk(os.path.join(root, top)):
        subfolders.sort()
        here = os.path.relpath(current, root).replace(os.sep, "/")
        if any(here == u or here.startswith(u + "/") for u in UNCHECKED):
            subfolders[:] = []
            continue
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".inl")):
                continue
            path = os.path.join(current, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            own = folder_of(relative)
            if own is None:
                unplaced.add(os.path.dirname(relative))
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = include_line.match(line)
                    if not match:
                        continue
                    found = resolve(current, match.group(1))
                    if found is None:
                        continue
                    target = os.path.relpath(found, root).replace(os.sep, "/")
                    where = "%s:%d: includes %s" % (relative, number, target)
                    if top == "engine" and target.startswith("game/"):
                        failures.append("%s: the engine never includes the game" % where)
                        continue
                    other = folder_of(target)
                    if other is None or other == own:
                        continue
                    if layer_of[other][0] > layer_of[own][0]:
                        failures.append("%s: %s is above %s" % (where, describe(other), describe(own)))
                    elif layer_of[other][0] == layer_of[own][0] and (own, other) not in SAME_LAYER_USES:
                        failures.append("%s: %s and %s are one layer; neither includes the other" %
                                        (where, describe(other), describe(own)))

for folder in sorted(unplaced):
    print("check_engine_includes: %s has no layer: add it to a table of scripts/check_engine_includes.py" %
          folder, file=sys.stderr)
for failure in failures:
    print("check_engine_includes: " + failure, file=sys.stderr)
if failures:
    print("check_engine_includes: %d includes break the layer order (README, Layout)" % len(failures),
          file=sys.stderr)
sys.exit(1 if failures or unplaced else 0)
