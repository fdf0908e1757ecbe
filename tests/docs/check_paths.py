#!/usr/bin/env python3
"""A document about the code names only files and folders that exist: every `span` of a
Markdown file that reads as a path (it has a slash, or ends like one of the tree's files) must
be found from the root, a bare file name anywhere in the tree; every link's target (a picture's
too) from the document's own folder, as a Markdown viewer follows it. Each one that is not is
named with its line.

    check_paths.py --root DIR [DOCUMENT...]

With no document, the notes of the tree: README.md and every docs/*.md, as they are when it runs.

Exit status 0 when every name is found, 1 otherwise.
"""
import argparse
import fnmatch
import glob
import os
import re
import sys

SPAN = re.compile(r"`([^`\s]+)`")
LINK = re.compile(r"\]\(([^)\s#]+)(?:#[^)\s]*)?\)")
ENDINGS = (".cpp", ".h", ".in", ".py", ".md", ".cmake", ".json", ".xpm", ".sh", ".nsi",
           ".conf", ".supp", ".txt")
# Folders the build or a run makes, and never the tree's own.
SKIPPED = ("build", ".git", "__pycache__")
# Files the build writes into its folder or into the Windows zip, and the folder an install
# writes under its prefix, named by the notes for what they hold.
BUILT = {"layout.json", "game/config.h", "LICENSE.txt", "licenses/qt-SOURCE.txt",
         "share/doc/velmora"}


def looks_like_path(span):
    if "://" in span or span.startswith(("/", "~", "$", "-")) or span.startswith(SKIPPED):
        return False
    return "/" in span or span.endswith(ENDINGS)


def tree_files(root):
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(SKIPPED)]
        rel = os.path.relpath(dirpath, root)
        found += [os.path.normpath(os.path.join(rel, name)) for name in filenames]
    return found


def exists(root, files, span):
    if span in BUILT:
        return True
    if span.endswith("/"):
        return os.path.isdir(os.path.join(root, span))
    path = span
    if "/" in path:
        if any(c in path for c in "*?["):
            return any(fnmatch.fnmatch(f, path) for f in files)
        return os.path.exists(os.path.join(root, path))
    return any(os.path.basename(f) == path for f in files)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("documents", nargs="*")
    args = parser.parse_args()
    documents = args.documents or [os.path.join(args.root, "README.md"),
                                   *sorted(glob.glob(os.path.join(args.root, "docs", "*.md")))]
    files = tree_files(args.root)
    missing = 0
    for document in documents:
        with open(document, encoding="utf-8") as text:
            for number, line in enumerate(text, 1):
                where = f"{os.path.relpath(document, args.root)}:{number}"
                for span in SPAN.findall(line):
                    span = span.strip('"')
                    if looks_like_path(span) and not exists(args.root, files, span):
                        print(f"{where}: `{span}` names nothing in the tree")
                        missing += 1
                for target in LINK.findall(line):
                    if ":" not in target and not os.path.exists(
                            os.path.join(os.path.dirname(document), target)):
                        print(f"{where}: the link to {target} leads nowhere")
                        missing += 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
