#!/usr/bin/env python3
"""The folders depend one way: every #include "..." of the tree, relative ones included, is
resolved to the file it names, and the folder of that file must be one the including folder may
use. Each include that does not resolve, or goes the wrong way, is named by file and line.

Inside a folder the files depend one way too: no file reaches, through the includes of the
folder, back to itself. A header and its sources count as one file here, since a source is
what its header promises: a source whose first include is a header of its folder goes with it
(x.cpp with x.h, a kind's label.cpp with the widgets.h that declares it). Each cycle is named
with the include, file and line, of every step round it. The model's folder is let off
(CYCLES_ALLOWED).

    check_includes.py [--root DIR]

Exit status 0 when every include is allowed and none closes a cycle, 1 otherwise. It reads
only the sources, so it works whatever compiler builds them.
"""
import argparse
import os
import re
import sys

# Folder: the folders its files may include from (its own always).
ALLOWED = {
    "runtime": set(),
    "qt": {"runtime", "assets"},
    "forms": {"runtime", "assets"},
    "game": {"forms", "runtime"},
    "program": {"game", "forms", "qt", "runtime"},
    "tests/support": {"program", "game", "forms", "runtime"},
    "tests": {"tests/support", "program", "game", "forms", "qt", "runtime", "assets"},
    "fuzz": {"tests", "tests/support", "program", "game", "forms", "qt", "runtime"},
    "bench": set(),
}
# Folders whose files may know each other both ways: the model's objects do (a form holds its
# controls and each control reaches its form; the application loads the forms that end it).
CYCLES_ALLOWED = {"runtime"}
# Made by the build from a source beside it: game/config.h from game/config.h.in.
GENERATED = {"game/config.h": "game/config.h.in"}
SOURCES = (".cpp", ".h", ".h.in")
# The trees planted with faults for this check to find: checked on their own, not as the tree's.
PLANTED = os.path.join("tests", "layering", "planted")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]')


def folder(path):
    """The layer a file of the tree belongs to, or None outside every layer."""
    parts = path.split("/")
    if parts[0] == "tests":
        return "tests/support" if len(parts) > 2 and parts[1] == "support" else "tests"
    return parts[0] if parts[0] in ALLOWED or parts[0] == "assets" else None


def resolve(root, including, name):
    """The included file as a path from the root: beside the including file first, then from
    the root, then among the files the build generates; None if it is nowhere."""
    for candidate in (os.path.join(os.path.dirname(including), name), name):
        path = os.path.normpath(candidate)
        if not path.startswith("..") and os.path.isfile(os.path.join(root, path)):
            return path
    generated = GENERATED.get(os.path.normpath(name))
    if generated and os.path.isfile(os.path.join(root, generated)):
        return generated
    return None


def sources(root):
    for layer in sorted({key.split("/")[0] for key in ALLOWED}):
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, layer)):
            dirnames[:] = sorted(d for d in dirnames
                                 if os.path.relpath(os.path.join(dirpath, d), root) != PLANTED)
            for name in sorted(filenames):
                if name.endswith(SOURCES):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def check(root):
    faults = []
    for path in sources(root):
        own = folder(path)
        with open(os.path.join(root, path), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(1)
                target = resolve(root, path, name)
                where = f'{path}:{number}: #include "{name}"'
                if target is None:
                    faults.append(f"{where}: no such file beside it or from the root")
                    continue
                theirs = folder(target)
                if theirs != own and theirs not in ALLOWED[own]:
                    faults.append(f"{where}: {own}/ may not use {theirs}/ ({target})")
    return faults


def unit(root, path, first):
    """The header a file counts as one with: its first include if that is a header of its
    folder, else the file itself. `first` is the name of that include, None if it is a
    system header or there is none."""
    if path.endswith(".cpp") and first is not None:
        target = resolve(root, path, first)
        if target and os.path.dirname(target) == os.path.dirname(path) and target != path:
            return target
    return path


def cycles(root):
    """Each cycle of includes among the files of one folder, as the includes round it."""
    includes = {}  # file: [(line, name, target)] of its includes "..."
    units = {}  # file: the header it counts as one with
    for path in sources(root):
        if os.path.dirname(path) in CYCLES_ALLOWED:
            continue
        with open(os.path.join(root, path), encoding="utf-8") as source:
            lines = source.readlines()
        found = [(n, m.group(1)) for n, m in
                 ((n, INCLUDE.match(line)) for n, line in enumerate(lines, 1)) if m]
        includes[path] = [(n, name, resolve(root, path, name)) for n, name in found]
        first = next((m for m in map(ANY_INCLUDE.match, lines) if m), None)
        units[path] = unit(root, path, first.group(2) if first and first.group(1) == '"' else None)
    # Between the units of one folder: the first include that makes each step.
    steps = {}
    for path, found in includes.items():
        for number, name, target in found:
            if target is None or os.path.dirname(target) != os.path.dirname(path):
                continue
            ours, theirs = units[path], units.get(target, target)
            if ours != theirs:
                steps.setdefault(ours, {}).setdefault(theirs, (path, number, name))

    def path_back(start):
        """The shortest road of steps from a unit back to itself, or None."""
        came = {start: None}
        queue = [start]
        for here in queue:
            for there in sorted(steps.get(here, {})):
                if there == start:
                    road = [(here, there)]
                    while came[here] is not None:
                        road.insert(0, (came[here], here))
                        here = came[here]
                    return road
                if there not in came:
                    came[there] = here
                    queue.append(there)
        return None

    found, named = [], set()
    for start in sorted(steps):
        if start in named:
            continue
        road = path_back(start)
        if road is None:
            continue
        named.update(a for a, _ in road)
        faults = [f'{p}:{n}: #include "{m}"' for p, n, m in (steps[a][b] for a, b in road)]
        folder_name = os.path.dirname(start)
        round_it = " -> ".join([a for a, _ in road] + [start])
        found.append(f"include cycle in {folder_name}/: {round_it} ({'; '.join(faults)})")
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    root = os.path.abspath(parser.parse_args().root)
    faults = check(root)
    loops = cycles(root)
    for fault in faults + loops:
        print(fault)
    print(f"{len(faults)} include(s) against the layering" if faults else "every include allowed")
    print(f"{len(loops)} include cycle(s) inside a folder" if loops else "no include cycle")
    return 1 if faults or loops else 0


if __name__ == "__main__":
    sys.exit(main())
