#!/usr/bin/env python3
"""The folders depend one way: every #include "..." of the tree, relative ones included, is
resolved to the file it names, and the folder of that file must be one the including folder may
use. Each include that does not resolve, or goes the wrong way, is named by file and line.

    check_includes.py [--root DIR]

Exit status 0 when every include is allowed, 1 otherwise. It reads only the sources, so it
works whatever compiler builds them.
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
# Made by the build from a source beside it: game/config.h from game/config.h.in.
GENERATED = {"game/config.h": "game/config.h.in"}
SOURCES = (".cpp", ".h", ".h.in")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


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
            dirnames.sort()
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


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    root = os.path.abspath(parser.parse_args().root)
    faults = check(root)
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) against the layering" if faults else "every include allowed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
