#!/usr/bin/env python3
"""Checks VelMora's pictures under assets/.

For every XPM file: it has the C++ form
    static const char *const NAME_xpm[] = { "W H C 1", ... };
declares its expected size, has exactly that many rows of that width,
lists at most 16 colours plus None, uses only the 16 VGA colours, and uses
only characters it defines.  The dart's point is the black pixel (1,1),
with (0,0) transparent.  The 16 and 32 pixel PNG icons carry the same
pixels as the target XPMs (checked with ImageMagick's `convert`, when it
is there), and a C++ file that includes every XPM compiles with
`g++ -Wall -Werror` (when g++ is there).

Usage:  python3 assets/tools/check_pictures.py     exits 1 on any failure
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
VGA = {"#000000", "#800000", "#008000", "#808000", "#000080", "#800080",
       "#008080", "#C0C0C0", "#808080", "#FF0000", "#00FF00", "#FFFF00",
       "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"}
PICTURES = {  # name: (width, height)
    "target32": (32, 32), "target16": (16, 16),
    "spanner32": (32, 32), "spanner16": (16, 16),
    "dart32": (32, 32), "dart16": (16, 16),
    "kivra_logo": (431, 216),
}

failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL:", msg)


def read_xpm(name):
    path = os.path.join(ASSETS, name + ".xpm")
    text = open(path).read()
    head = "static const char *const %s_xpm[] = {" % name
    if head not in text:
        fail("%s: does not declare '%s'" % (name, head))
    if not text.rstrip().endswith("};"):
        fail("%s: does not end with '};'" % name)
    strings = re.findall(r'"([^"]*)"', text[text.find(head):])
    w, h, ncol, cpp = (int(v) for v in strings[0].split())
    want = PICTURES[name]
    if (w, h) != want:
        fail("%s: declares %dx%d, expected %dx%d" % (name, w, h, *want))
    if cpp != 1:
        fail("%s: %d characters a pixel, expected 1" % (name, cpp))
    if ncol > 17:
        fail("%s: %d colours" % (name, ncol))
    colours = {}
    for line in strings[1:1 + ncol]:
        ch, c, value = line[0], line[2], line[4:]
        if line[1] != " " or c != "c":
            fail("%s: odd colour line %r" % (name, line))
        colours[ch] = value
    solid = [v.upper() for v in colours.values() if v != "None"]
    if len(solid) > 16 or len(set(solid)) != len(solid):
        fail("%s: %d solid colours (repeats?)" % (name, len(solid)))
    for v in solid:
        if v not in VGA:
            fail("%s: colour %s is not in the VGA palette" % (name, v))
    rows = strings[1 + ncol:]
    if len(rows) != h:
        fail("%s: %d rows, expected %d" % (name, len(rows), h))
    for i, row in enumerate(rows):
        if len(row) != w:
            fail("%s: row %d is %d wide" % (name, i, len(row)))
        for ch in row:
            if ch not in colours:
                fail("%s: row %d uses undefined %r" % (name, i, ch))
                break
    return colours, rows


def pixels(path):
    """RGBA bytes of a picture, through ImageMagick; transparent pixels all
    read as zero."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"],
                         check=True, capture_output=True).stdout
    out = bytearray()
    for i in range(0, len(raw), 4):
        px = raw[i:i + 4]
        out += b"\0\0\0\0" if px[3] == 0 else px
    return bytes(out)


def main():
    xpms = {}
    for name in PICTURES:
        colours, rows = read_xpm(name)
        xpms[name] = (colours, rows)
        used = {ch for row in rows for ch in row}
        print("%-11s %dx%d  %d colours%s" % (
            name, len(rows[0]), len(rows),
            len([c for c in used if colours[c] != "None"]),
            " + None" if any(colours[c] == "None" for c in used) else ""))

    for name in ("dart32", "dart16"):
        colours, rows = xpms[name]
        if colours.get(rows[1][1], "").upper() != "#000000":
            fail("%s: pixel (1,1) is not black" % name)
        if colours.get(rows[0][0]) != "None":
            fail("%s: pixel (0,0) is not transparent" % name)
    for name in ("target32", "target16", "spanner32", "spanner16",
                 "dart32", "dart16"):
        colours, rows = xpms[name]
        for x, y in ((0, 0), (len(rows) - 1, 0), (0, len(rows) - 1)):
            if name.startswith("target") and colours[rows[y][x]] != "None":
                fail("%s: corner (%d,%d) is not transparent" % (name, x, y))

    for n in (16, 32, 48):
        if not os.path.exists(os.path.join(ASSETS, "icons", "%dx%d" % (n, n),
                                           "velmora.png")):
            fail("icons/%dx%d/velmora.png is missing" % (n, n))
    if not os.path.exists(os.path.join(ASSETS, "velmora.svg")):
        fail("velmora.svg is missing")

    if shutil.which("convert"):
        for n in (16, 32):
            png = os.path.join(ASSETS, "icons", "%dx%d" % (n, n),
                               "velmora.png")
            xpm = os.path.join(ASSETS, "target%d.xpm" % n)
            if pixels(png) != pixels(xpm):
                fail("icons/%dx%d/velmora.png differs from target%d.xpm"
                     % (n, n, n))
        size = subprocess.run(
            ["identify", "-format", "%wx%h",
             os.path.join(ASSETS, "icons", "48x48", "velmora.png")],
            check=True, capture_output=True, text=True).stdout
        if size != "48x48":
            fail("icons/48x48/velmora.png is %s" % size)

    if shutil.which("g++"):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "all_pictures.cpp")
            with open(src, "w") as f:
                for name in PICTURES:
                    f.write('#include "%s.xpm"\n' % name)
                f.write("int main() {\n    return 0")
                for name in PICTURES:
                    f.write("\n        + %s_xpm[0][0]" % name)
                f.write(";\n}\n")
            r = subprocess.run(["g++", "-std=c++20", "-fsyntax-only",
                                "-Wall", "-Wextra", "-Werror",
                                "-I", ASSETS, src],
                               capture_output=True, text=True)
            if r.returncode != 0:
                fail("g++ rejects the XPM files:\n" + r.stderr)

    print("OK" if not failures else "%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
