#!/usr/bin/env python3
"""Fails when a file under engine/ (outside engine/data, the generated registration) includes a
file under game/, directly or by a bare name that the include folders of the build resolve into
game/. Quoted includes are resolved as the compiler does: the including file's folder first,
then the source root, then the bare-name folders (engine/data, engine/registration, engine/core
and every folder under engine/components, game/components, engine/nodes and game/nodes)."""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
include_line = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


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

game = os.path.join(root, "game") + os.sep
failures = []
for current, subfolders, files in os.walk(os.path.join(root, "engine")):
    subfolders.sort()
    if os.path.relpath(current, root).split(os.sep)[:2] == ["engine", "data"]:
        subfolders[:] = []
        continue
    for name in sorted(files):
        if not name.endswith((".h", ".hpp", ".cpp", ".inl")):
            continue
        path = os.path.join(current, name)
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = include_line.match(line)
                if not match:
                    continue
                included = match.group(1)
                for folder in [current] + search:
                    candidate = os.path.normpath(os.path.join(folder, included))
                    if os.path.isfile(candidate):
                        if candidate.startswith(game):
                            failures.append("%s:%d: includes %s" % (os.path.relpath(path, root), number,
                                                                    os.path.relpath(candidate, root)))
                        break

for failure in failures:
    print("engine includes the game: " + failure, file=sys.stderr)
sys.exit(1 if failures else 0)
