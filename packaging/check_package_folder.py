#!/usr/bin/python3
"""Checks which folders scripts/package builds into: a new one anywhere, inside the tree or not,
or one it made before, made anew; never an existing one it did not make (the tree's po/, a
folder of someone's files, an empty one), which it refuses, saying why, with nothing in it
touched. Each case runs the real script from a scratch tree of its own (the script, the
package lists, the changelog), so the real tree is never at stake; the scratch tree has no
debian/rules, so a build that was let start ends quickly.

check_package_folder.py SOURCE_DIR SCRATCH

Exit status 0 passed, 1 failed.
"""

import os
import shutil
import subprocess
import sys
from pathlib import Path

MARK = ".made-by-velmora-package"


def lay_out(scratch, source):
    """The scratch tree, and someone's folders beside and inside it."""
    tree = scratch / "tree"
    for name in ("scripts/package", "scripts/deps.sh", "debian/changelog"):
        (tree / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source / name, tree / name)
    (tree / "po").mkdir()
    (tree / "po" / "de.po").write_text("msgid \"\"\nmsgstr \"\"\n")
    (scratch / "notes").mkdir()
    (scratch / "notes" / "todo.txt").write_text("not yet saved anywhere else\n")
    (scratch / "empty").mkdir()
    (scratch / "made").mkdir()
    (scratch / "made" / MARK).write_text("")
    (scratch / "made" / "velmora_0.1_amd64.deb").write_text("an older build's\n")
    return tree


def snapshot(folder):
    """Every path under `folder` with its contents, to tell that nothing was touched."""
    if not folder.is_dir():
        return None
    return {str(p.relative_to(folder)): (p.read_bytes() if p.is_file() else None)
            for p in sorted(folder.rglob("*"))}


# (name, the folder as given, run from, whether it is refused); a folder named from inside the
# tree is relative to it.
CASES = [
    ("the tree's own po folder", "po", "tree", True),
    ("a folder of someone's files outside the tree", "{scratch}/notes", "tree", True),
    ("an empty folder that exists", "{scratch}/empty", "tree", True),
    ("a folder it made before", "{scratch}/made", "tree", False),
    ("a new folder outside the tree", "{scratch}/new", "tree", False),
    ("a new folder inside the tree, named from there", "out", "tree", False),
    ("a new folder named from another folder", "elsewhere-out", "{scratch}", False),
]


def check(scratch, tree, name, given, cwd, refused):
    given = given.format(scratch=scratch)
    cwd = Path(cwd.format(scratch=scratch)) if cwd != "tree" else tree
    folder = (cwd / given).resolve()
    before = snapshot(folder)
    env = dict(os.environ, GIT_CEILING_DIRECTORIES=str(scratch), LC_ALL="C.UTF-8")
    done = subprocess.run([str(tree / "scripts" / "package"), given], cwd=cwd, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
    said = done.stderr
    wrong = []
    if refused:
        if done.returncode == 0:
            wrong.append("it built, where it should have refused")
        if f"{folder} already exists and was not made by scripts/package" not in said:
            wrong.append(f"it did not say why it refused: {said!r}")
        if snapshot(folder) != before:
            wrong.append("the folder was changed")
    else:
        if "already exists" in said:
            wrong.append(f"it refused: {said!r}")
        if not (folder / MARK).is_file():
            wrong.append(f"{folder} has no {MARK}")
        sources = list(folder.glob("velmora-*"))
        if len(sources) != 1 or not (sources[0] / "debian" / "changelog").is_file():
            wrong.append(f"no copy of the sources in {folder}: {sources}")
        if (folder / "velmora_0.1_amd64.deb").exists():
            wrong.append("the older build's package is still there")
        for copy in sources:
            if (copy / given).exists() and not Path(given).is_absolute():
                wrong.append("the folder was copied into itself")
    return [f"{name}: {w}" for w in wrong]


def main():
    source, scratch = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve()
    if scratch.exists():
        shutil.rmtree(scratch)
    scratch.mkdir(parents=True)
    tree = lay_out(scratch, source)
    failures = []
    for name, given, cwd, refused in CASES:
        print(f"-- {name}", flush=True)
        failures += check(scratch, tree, name, given, cwd, refused)
    # Whatever was refused or built, the tree's own files are all there.
    if not (tree / "po" / "de.po").is_file():
        failures.append("po/de.po is gone")
    for failure in failures:
        print(f"FAIL {failure}")
    print("package_folder: " + ("passed" if not failures else f"{len(failures)} problem(s)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
