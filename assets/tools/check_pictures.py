#!/usr/bin/env python3
"""Checks VelMora's pictures under assets/.

For every picture make_pictures.py names, at every density it is drawn at,
its XPM file: it reads as our XPM (see xpm.py) under its own name,
has the size it is drawn at, and uses at most the 16 VGA colours and None.
The pictures drawn for denser screens are their 1x picture's size times
their density, in the same colours, and not that picture with each pixel
repeated: their edges fall between any two device pixels.  The dart's
point is the black pixel (1,1) at 1x, and lies in the same place at every
density, with the corner beyond it transparent.  The PNG icons are the
sizes a desktop asks for, and no other (the package installs every one), the 16, 32 and 64 pixel ones with the very pixels
of the target's pictures, and the Windows icon holds the PNGs of its sizes,
pixel for pixel (both checked with ImageMagick's `convert`, when it is
there).  No other XPM file lies beside them.  A C++ file that includes every XPM compiles with
`g++ -Wall -Werror` (when g++ is there).

Usage:  python3 assets/tools/check_pictures.py [FOLDER]
        checks FOLDER, assets/ by default; exits 1 on any failure
"""

import os
import shutil
import subprocess
import sys
import tempfile

import xpm
from make_pictures import (DENSITIES, ICON_SIZES, SHOWN, SMALL, WINDOWS_ICON_SIZES,
                           density_name)

VGA = {"#000000", "#800000", "#008000", "#808000", "#000080", "#800080",
       "#008080", "#C0C0C0", "#808080", "#FF0000", "#00FF00", "#FFFF00",
       "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"}

failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL:", msg)


def expected_sizes():
    sizes = {name: size for name, (size, _) in SMALL.items()}
    for name, ((w, h), _) in SHOWN.items():
        for k in DENSITIES:
            sizes[density_name(name, k)] = (w * k, h * k)
    return sizes


def read(folder, name, size):
    try:
        picture = xpm.read(os.path.join(folder, name + ".xpm"))
    except (OSError, xpm.XpmError) as e:
        fail(str(e))
        return None
    if picture.name != name:
        fail("%s: declares %s_xpm" % (name, picture.name))
    if (picture.width, picture.height) != size:
        fail("%s: is %dx%d, expected %dx%d" % (name, picture.width, picture.height, *size))
    solid = [c for c in picture.colours.values() if c is not None]
    if len(set(solid)) != len(solid):
        fail("%s: a colour is defined twice" % name)
    for c in solid:
        if c not in VGA:
            fail("%s: colour %s is not in the VGA palette" % (name, c))
    return picture


def repeats_pixels(rows, k):
    """Whether every k x k block of device pixels (one pixel of the 1x picture) is one colour."""
    for y in range(0, len(rows), k):
        for x in range(0, len(rows[0]), k):
            first = rows[y][x]
            if any(rows[y + j][x + i] != first for j in range(k) for i in range(k)):
                return False
    return True


def check_densities(pictures):
    for name in SHOWN:
        base = pictures.get(name)
        for k in DENSITIES[1:]:
            dense = pictures.get(density_name(name, k))
            if base is None or dense is None:
                continue
            label = density_name(name, k)
            if dense.used_colours() != base.used_colours():
                fail("%s: colours %s, at 1x %s" % (label, sorted(map(str, dense.used_colours())),
                                                   sorted(map(str, base.used_colours()))))
            if repeats_pixels(dense.rgb(), k):
                fail("%s: is the 1x picture with each pixel repeated, not drawn at %dx"
                     % (label, k))


def check_dart(pictures):
    """The program puts pixel (1,1) of the 1x dart on the bull: at k, the device pixels of that
    pixel hold the point, and every pixel nearer the corner than it is transparent."""
    for name, k in [("dart16", 1)] + [(density_name("dart32", k), k) for k in DENSITIES]:
        dart = pictures.get(name)
        if dart is None:
            continue
        rgb = dart.rgb()
        point = [(x, y) for y in range(k, 2 * k) for x in range(k, 2 * k)
                 if rgb[y][x] == (0, 0, 0)]
        if not point:
            fail("%s: no black point in the device pixels of pixel (1,1)" % name)
        nearer = [(x, y) for y in range(2 * k) for x in range(2 * k)
                  if x + y < min(px + py for px, py in point or [(k, k)])
                  and rgb[y][x] is not None]
        if nearer or rgb[0][0] is not None:
            fail("%s: pixels %s lie beyond the point" % (name, nearer or [(0, 0)]))


def pixels(path):
    """RGBA bytes of a picture, through ImageMagick; transparent pixels all read as zero."""
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"],
                         check=True, capture_output=True).stdout
    out = bytearray()
    for i in range(0, len(raw), 4):
        px = raw[i:i + 4]
        out += b"\0\0\0\0" if px[3] == 0 else px
    return bytes(out)


def icon_path(folder, n):
    return os.path.join(folder, "icons", "%dx%d" % (n, n), "velmora.png")


def check_icons(folder):
    missing = [path for path in [icon_path(folder, n) for n in ICON_SIZES] +
               [os.path.join(folder, "velmora.svg"), os.path.join(folder, "velmora.ico")]
               if not os.path.exists(path)]
    for path in missing:
        fail("%s is missing" % os.path.relpath(path, folder))
    drawn = {"%dx%d" % (n, n) for n in ICON_SIZES}
    icons = os.path.join(folder, "icons")
    for size in sorted(set(os.listdir(icons) if os.path.isdir(icons) else ()) - drawn):
        fail("icons/%s: make_pictures.py draws no icon of that size" % size)
    if missing or not shutil.which("convert"):
        return
    for n in ICON_SIZES:
        size = subprocess.run(["identify", "-format", "%wx%h", icon_path(folder, n)],
                              check=True, capture_output=True, text=True).stdout
        if size != "%dx%d" % (n, n):
            fail("icons/%dx%d/velmora.png is %s" % (n, n, size))
    for n, picture in ((16, "target16"), (32, "target32"), (64, "target32_2x")):
        if pixels(icon_path(folder, n)) != pixels(os.path.join(folder, picture + ".xpm")):
            fail("icons/%dx%d/velmora.png differs from %s.xpm" % (n, n, picture))
    ico = os.path.join(folder, "velmora.ico")
    sizes = subprocess.run(["identify", "-format", "%w ", ico],
                           check=True, capture_output=True, text=True).stdout.split()
    if sizes != [str(n) for n in WINDOWS_ICON_SIZES]:
        fail("velmora.ico holds sizes %s, expected %s" % (sizes, list(WINDOWS_ICON_SIZES)))
        return
    for i, n in enumerate(WINDOWS_ICON_SIZES):
        if pixels("%s[%d]" % (ico, i)) != pixels(icon_path(folder, n)):
            fail("velmora.ico's %d-pixel image differs from icons/%dx%d/velmora.png" % (n, n, n))


def check_compiles(folder, names):
    if not shutil.which("g++"):
        return
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "all_pictures.cpp")
        with open(src, "w") as f:
            for name in names:
                f.write('#include "%s.xpm"\n' % name)
            f.write("int main() {\n    return 0")
            for name in names:
                f.write("\n        + %s_xpm[0][0]" % name)
            f.write(";\n}\n")
        r = subprocess.run(["g++", "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror",
                            "-I", folder, src], capture_output=True, text=True)
        if r.returncode != 0:
            fail("g++ rejects the XPM files:\n" + r.stderr)


def main(argv):
    folder = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.abspath(__file__)))
    pictures = {}
    for name, size in expected_sizes().items():
        picture = read(folder, name, size)
        if picture is None:
            continue
        pictures[name] = picture
        used = picture.used_colours()
        print("%-19s %dx%d  %d colours%s" % (
            name, picture.width, picture.height, len([c for c in used if c is not None]),
            " + None" if None in used else ""))
    for name in ("target32", "target16"):
        picture = pictures.get(name)
        if picture is not None:
            rows = picture.rgb()
            n = picture.width
            for x, y in ((0, 0), (n - 1, 0), (0, n - 1), (n - 1, n - 1)):
                if rows[y][x] is not None:
                    fail("%s: corner (%d,%d) is not transparent" % (name, x, y))
    for name in sorted(os.listdir(folder)):
        if name.endswith(".xpm") and name[:-len(".xpm")] not in expected_sizes():
            fail("%s: make_pictures.py draws no such picture" % name)
    check_densities(pictures)
    check_dart(pictures)
    check_icons(folder)
    check_compiles(folder, sorted(pictures))
    print("OK" if not failures else "%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
