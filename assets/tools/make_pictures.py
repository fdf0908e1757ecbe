#!/usr/bin/env python3
"""Draws VelMora's pictures and writes them under assets/.

Every picture is computed here from simple geometry (distances, lines and
polygons) in the classic 16-colour VGA palette, then written as an XPM file
that is also valid C++ source:

    static const char *const NAME_xpm[] = { "W H C 1", ... };

The desktop icons (PNG) are written from the very same pixels, and the
splash logo's lettering is rendered with ImageMagick (`convert`) from a
font installed on the machine, then composed here.

Usage:  python3 assets/tools/make_pictures.py      (from anywhere)
Needs:  python3 (standard library only); ImageMagick `convert` and
        fonts-liberation for the logo's lettering.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------------------
# Palette: the 16 VGA colours, each with the character used for it in XPM.
# ---------------------------------------------------------------------------
PALETTE = [
    # key  rgb hex
    (".", "#000000"),  # black
    ("R", "#800000"),  # dark red
    ("E", "#008000"),  # dark green
    ("O", "#808000"),  # olive
    ("N", "#000080"),  # navy
    ("P", "#800080"),  # purple
    ("T", "#008080"),  # teal
    ("g", "#C0C0C0"),  # light grey
    ("G", "#808080"),  # dark grey
    ("r", "#FF0000"),  # red
    ("e", "#00FF00"),  # green
    ("y", "#FFFF00"),  # yellow
    ("b", "#0000FF"),  # blue
    ("m", "#FF00FF"),  # magenta
    ("c", "#00FFFF"),  # cyan
    ("w", "#FFFFFF"),  # white
]
NONE = " "
RGB = {k: v for k, v in PALETTE}
ORDER = [NONE] + [k for k, _ in PALETTE]

BLACK, DKRED, NAVY, TEAL = ".", "R", "N", "T"
LGREY, DGREY, RED, YELLOW, WHITE, BLUE = "g", "G", "r", "y", "w", "b"


def blank(w, h, key=NONE):
    return [[key] * w for _ in range(h)]


# ---------------------------------------------------------------------------
# Writers
# ---------------------------------------------------------------------------
def write_xpm(path, name, img):
    h, w = len(img), len(img[0])
    used = {k for row in img for k in row}
    keys = [k for k in ORDER if k in used]
    lines = ["/* XPM */",
             "/* VelMora picture, drawn by assets/tools/make_pictures.py */",
             "static const char *const %s_xpm[] = {" % name,
             '"%d %d %d 1",' % (w, h, len(keys))]
    for k in keys:
        lines.append('"%s c %s",' % (k, "None" if k == NONE else RGB[k]))
    for i, row in enumerate(img):
        lines.append('"%s"%s' % ("".join(row), "," if i < h - 1 else ""))
    lines.append("};")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_png(path, img):
    """Writes an 8-bit RGBA PNG (standard library only)."""
    h, w = len(img), len(img[0])
    raw = bytearray()
    for row in img:
        raw.append(0)  # filter: none
        for k in row:
            if k == NONE:
                raw += b"\0\0\0\0"
            else:
                c = RGB[k]
                raw += bytes((int(c[1:3], 16), int(c[3:5], 16),
                              int(c[5:7], 16), 255))

    def chunk(tag, data):
        body = tag + data
        return (struct.pack(">I", len(data)) + body
                + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
           + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------
# Helpers
# ---------------------------------------------------------------------------
def sample(w, h, fn, n=4):
    """Colours each pixel with the most frequent value of fn over an n x n
    grid of points inside it (fn returns a palette key or NONE)."""
    img = blank(w, h)
    for y in range(h):
        for x in range(w):
            votes = {}
            for j in range(n):
                for i in range(n):
                    k = fn(x + (i + 0.5) / n, y + (j + 0.5) / n)
                    votes[k] = votes.get(k, 0) + 1
            best = max(votes.values())
            # ties: prefer the key that comes first in ORDER after NONE
            for k in ORDER[1:] + [NONE]:
                if votes.get(k) == best:
                    img[y][x] = k
                    break
    return img


def outline(img, protect=(), diagonal=False):
    """Turns every transparent pixel that touches the figure into black."""
    h, w = len(img), len(img[0])
    out = [row[:] for row in img]
    nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        nb += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    for y in range(h):
        for x in range(w):
            if img[y][x] != NONE:
                continue
            for dx, dy in nb:
                xx, yy = x + dx, y + dy
                if 0 <= xx < w and 0 <= yy < h and img[yy][xx] != NONE \
                        and img[yy][xx] != BLACK and (xx, yy) not in protect:
                    out[y][x] = BLACK
                    break
    return out


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


# ---------------------------------------------------------------------------
# Target: yellow, red, yellow rings and a red centre, black outlines.
# ---------------------------------------------------------------------------
# Band edges as fractions of the radius, from the outside inwards:
# (outer radius of band, colour).
TARGET_BANDS = {
    16: [(8.0, BLACK), (7.05, YELLOW), (5.6, BLACK), (4.65, RED),
         (3.45, BLACK), (2.6, YELLOW), (1.95, BLACK), (1.2, RED)],
    32: [(16.0, BLACK), (15.0, YELLOW), (11.0, BLACK), (10.0, RED),
         (7.0, BLACK), (6.0, YELLOW), (3.6, BLACK), (2.7, RED)],
    48: [(24.0, BLACK), (22.6, YELLOW), (16.6, BLACK), (15.2, RED),
         (10.6, BLACK), (9.2, YELLOW), (5.6, BLACK), (4.2, RED)],
}


def target(size):
    bands = TARGET_BANDS[size]
    c = size / 2.0
    img = blank(size, size)
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            key = NONE
            for r, k in bands:
                if d <= r:
                    key = k
            img[y][x] = key
    return img


# ---------------------------------------------------------------------------
# Dart: point at pixel (1,1), pointing up-left; barrel, shaft, flights.
# ---------------------------------------------------------------------------
# The dart lies on the diagonal x == y.  It is drawn pixel by pixel in the
# coordinates a = x + y (along the dart, from the point) and b = x - y
# (across it): every pixel with the same a lies on one line square to the
# dart, so the barrel's rings and the shaft come out clean at 45 degrees.
DART = {
    32: dict(needle=(2, 11), barrel=(12, 31), barrel_hw=2,
             barrel_taper={12: 1},
             rings=[(16, 17), (21, 22), (26, 27), (31, 31)],
             shaft=(32, 44), shaft_hw=1, spine=(45, 58), spine_colour=BLACK,
             wing=[(18.6, 18.6), (30.6, 21.4), (30.6, 29.0), (28.4, 29.0)],
             wing_split=0.42, wing_inner=WHITE),
    16: dict(needle=(2, 5), barrel=(6, 14), barrel_hw=1, barrel_taper={},
             rings=[(8, 9), (12, 12)],
             shaft=(15, 19), shaft_hw=1, spine=(20, 27), spine_colour=WHITE,
             wing=[(9.6, 9.6), (14.6, 10.0), (14.6, 12.6), (12.6, 12.6)],
             wing_split=0.0, wing_inner=WHITE),
}


def point_in_poly(px, py, poly):
    inside = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            xc = x1 + (py - y1) * (x2 - x1) / (y2 - y1)
            if px < xc:
                inside = not inside
    return inside


def dart(size):
    p = DART[size]
    img = blank(size, size)
    needle = set()
    for y in range(size):
        for x in range(size):
            a, b = x + y, x - y
            px, py = x + 0.5, y + 0.5
            # flights: the upper wing (b > 0) and its mirror image
            wing = p["wing"]
            if b > 0 and point_in_poly(px, py, wing) or \
                    b < 0 and point_in_poly(py, px, wing):
                # white towards the dart's middle, yellow outside
                tip = max(q[0] - q[1] for q in wing)
                inner = abs(b) <= p["wing_split"] * tip
                img[y][x] = p.get("wing_inner", WHITE) if inner else YELLOW
            if p["needle"][0] <= a <= p["needle"][1] and b == 0:
                img[y][x] = BLACK
                needle.add((x, y))
            elif p["barrel"][0] <= a <= p["barrel"][1]:
                hw = p["barrel_taper"].get(a, p["barrel_hw"])
                if abs(b) <= hw:
                    black = any(r0 <= a <= r1 for r0, r1 in p["rings"])
                    img[y][x] = BLACK if black else WHITE
            elif p["shaft"][0] <= a <= p["shaft"][1] and abs(b) <= p["shaft_hw"]:
                img[y][x] = RED
            elif p["spine"][0] <= a <= p["spine"][1] and b == 0:
                img[y][x] = p.get("spine_colour", BLACK)
    img = outline(img, protect=needle)
    img[0][0] = img[0][1] = img[1][0] = NONE   # nothing beyond the point
    assert img[1][1] == BLACK and img[0][0] == NONE
    return img


# ---------------------------------------------------------------------------
# Spanner: open jaw at the top right, handle to the bottom left.
# ---------------------------------------------------------------------------
def spanner(size):
    s = size / 32.0
    r2 = math.sqrt(2.0)
    hx, hy = 21.8 * s, 10.2 * s       # centre of the head
    head_r = 8.6 * s
    ex, ey = 5.6 * s, 26.4 * s        # centre of the handle's end
    handle_w = 3.1 * s
    slot_w = 3.0 * s                  # half-width of the jaw opening
    slot_base = 1.0 * s               # where the opening's round bottom is

    def fn(px, py):
        # coordinates along the spanner: u towards the jaw, v across it
        u = ((px - hx) - (py - hy)) / r2
        v = ((px - hx) + (py - hy)) / r2
        in_head = math.hypot(px - hx, py - hy) <= head_r
        in_handle = seg_dist(px, py, hx, hy, ex, ey) <= handle_w
        if not (in_head or in_handle):
            return NONE
        # the jaw opening, with a rounded bottom
        if (u >= slot_base and abs(v) <= slot_w) or \
                math.hypot(u - slot_base, v) <= slot_w:
            return NONE
        if in_head and not (in_handle and u < -head_r * 0.55):
            # steel head: white, shaded light grey on the lower right
            return LGREY if v > 0.25 * head_r else WHITE
        # red handle with a white glint along its upper edge
        if -v > handle_w * 0.25 and -v < handle_w * 0.75 and u < -head_r - 1.5 * s \
                and u > -((hx - ex) * r2) + 2.0 * s:
            return WHITE
        return RED

    img = sample(size, size, fn)
    img = outline(img)
    return img


# ---------------------------------------------------------------------------
# Splash logo of the maker, Kivra.
# ---------------------------------------------------------------------------
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"


def text_mask(w, h, text, pointsize, x, y, font=FONT):
    """Renders text with ImageMagick; returns a w x h list of 0..255."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "text.pgm")
        subprocess.run(["convert", "-size", "%dx%d" % (w, h), "xc:black",
                        "-font", font, "-pointsize", str(pointsize),
                        "-fill", "white", "-gravity", "NorthWest",
                        "-annotate", "+%d+%d" % (x, y), text,
                        "-colorspace", "Gray", "-depth", "8", out],
                       check=True)
        data = open(out, "rb").read()
    # parse binary PGM (P5)
    parts, pos = [], 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        parts.append(data[start:pos])
    pos += 1
    pw, ph = int(parts[1]), int(parts[2])
    assert (pw, ph) == (w, h)
    px = data[pos:pos + w * h]
    return [[px[yy * w + xx] for xx in range(w)] for yy in range(h)]


def logo():
    W, H = 431, 216
    img = blank(W, H, NAVY)

    # background: a navy field with a thin teal frame
    for y in range(H):
        for x in range(W):
            if x in (4, W - 5) or y in (4, H - 5):
                if 4 <= x <= W - 5 and 4 <= y <= H - 5:
                    img[y][x] = TEAL

    # emblem: a target with a dart in its centre
    cx, cy, R = 104.0, 108.0, 84.0
    bands = [(1.00, BLACK), (0.96, YELLOW), (0.80, BLACK), (0.76, RED),
             (0.58, BLACK), (0.54, YELLOW), (0.36, BLACK), (0.32, RED)]
    for y in range(H):
        for x in range(W):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / R
            for r, k in bands:
                if d <= r:
                    img[y][x] = k
    # a big dart stuck in the centre, its flights out to the lower right
    r2 = math.sqrt(2.0)
    tx, ty = cx, cy                                  # the point
    L = 118.0
    ux, uy = 1 / r2, 1 / r2                          # from point to flights

    def dart_fn(px, py):
        u = (px - tx) * ux + (py - ty) * uy
        v = (px - tx) * ux - (py - ty) * uy
        av = abs(v)
        if u < 0 or u > L:
            return None
        if u < 14:
            return BLACK if av <= 1.0 + u * 0.08 else None
        if u < 46:
            hw = min(6.5, 2.2 + (u - 14) * 0.9, 2.5 + (46 - u) * 1.2)
            if av <= hw:
                return BLACK if int((u - 14) / 4) % 2 else WHITE
            return None
        if u < 96 and av <= 2.6:
            return RED
        fs, ff, fe = 76.0, 98.0, L
        if fs <= u:
            hw = 2.6 + (22.0 - 2.6) * min(1.0, (u - fs) / (ff - fs))
            if av <= hw and u <= fe - 0.35 * av:
                if av <= 2.6:
                    return RED if u < 96 else BLACK
                inner = av < hw * 0.55
                if v > 0:
                    return WHITE if inner else YELLOW
                return YELLOW if inner else WHITE
        return None

    # draw the dart, outlined: first a black silhouette grown by 2 px
    fig = [[None] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            fig[y][x] = dart_fn(x + 0.5, y + 0.5)
    for y in range(H):
        for x in range(W):
            if fig[y][x] is not None:
                img[y][x] = fig[y][x]
                continue
            hit = False
            for dy in (-2, -1, 0, 1, 2):
                for dx in (-2, -1, 0, 1, 2):
                    if abs(dx) + abs(dy) > 3:
                        continue
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < W and 0 <= yy < H and fig[yy][xx] is not None:
                        hit = True
            if hit:
                img[y][x] = BLACK

    # lettering: "Kivra" in yellow with a black outline and a red shadow
    tx0, ty0, ps = 206, 44, 100
    m = text_mask(W, H, "Kivra", ps, tx0, ty0)
    ink = [[m[y][x] >= 128 for x in range(W)] for y in range(H)]

    def grow(mask, rad):
        out = [[False] * W for _ in range(H)]
        offs = [(dx, dy) for dy in range(-rad, rad + 1)
                for dx in range(-rad, rad + 1) if dx * dx + dy * dy <= rad * rad + rad]
        for y in range(H):
            for x in range(W):
                if mask[y][x]:
                    for dx, dy in offs:
                        xx, yy = x + dx, y + dy
                        if 0 <= xx < W and 0 <= yy < H:
                            out[yy][xx] = True
        return out

    sh = 6
    shadow = [[(0 <= y - sh and 0 <= x - sh and ink[y - sh][x - sh])
               for x in range(W)] for y in range(H)]
    shadow_o = grow(shadow, 3)
    ink_o = grow(ink, 3)
    for y in range(H):
        for x in range(W):
            if shadow_o[y][x]:
                img[y][x] = BLACK
    for y in range(H):
        for x in range(W):
            if shadow[y][x]:
                img[y][x] = DKRED
    for y in range(H):
        for x in range(W):
            if ink_o[y][x]:
                img[y][x] = BLACK
    for y in range(H):
        for x in range(W):
            if ink[y][x]:
                img[y][x] = YELLOW

    # an underline rule below the name
    for y in range(162, 168):
        for x in range(214, 414):
            img[y][x] = BLACK if y in (162, 167) or x in (214, 413) else RED
    return img


# ---------------------------------------------------------------------------
def main():
    out = {}
    for n in (16, 32):
        out["target%d" % n] = target(n)
        out["spanner%d" % n] = spanner(n)
        out["dart%d" % n] = dart(n)
    out["kivra_logo"] = logo()
    for name, img in out.items():
        write_xpm(os.path.join(ASSETS, name + ".xpm"), name, img)
    for n in (16, 32, 48):
        img = out["target%d" % n] if n != 48 else target(48)
        write_png(os.path.join(ASSETS, "icons", "%dx%d" % (n, n),
                               "velmora.png"), img)
    return 0


if __name__ == "__main__":
    sys.exit(main())
