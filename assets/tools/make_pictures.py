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
LGREY, RED, YELLOW, WHITE, BLUE = "g", "r", "y", "w", "b"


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
# Each band is (outer radius, colour), from the outside inwards, measured
# from the picture's centre to a pixel's centre.  The edges sit a little
# inside the half-pixel steps so that no ring grows a one-pixel spike.
TARGET_BANDS = {
    32: [(16.0, BLACK), (14.9, YELLOW), (11.4, BLACK), (10.4, RED),
         (7.4, BLACK), (6.4, YELLOW), (3.95, BLACK), (3.0, RED)],
    48: [(24.0, BLACK), (23.0, YELLOW), (17.4, BLACK), (16.4, RED),
         (11.4, BLACK), (10.4, YELLOW), (5.9, BLACK), (4.9, RED)],
}

# At 16 x 16 every ring is one pixel wide, and the rings are laid by hand:
# the top left quarter, which is mirrored into the other three.
TARGET16_QUARTER = [
    "     ...",
    "   ..yyy",
    "  .yy...",
    " .yy.rrr",
    " .y.rr..",
    ".y.rr.yy",
    ".y.r.y..",
    ".y.r.y.r",
]


def target(size):
    if size == 16:
        q = TARGET16_QUARTER
        top = [row + row[::-1] for row in q]
        return [list(r) for r in top + top[::-1]]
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
SPANNER = {
    32: dict(head=(22.5, 9.5, 8.5), end=(5.5, 26.5), handle_w=2.8,
             slot_w=2.9, slot_base=0.8, shade=2.0, neck=9.5, glint=(0.3, 0.9)),
}


def small_spanner():
    """The 16 x 16 spanner, drawn on whole pixels: at this size an area
    sampled outline breaks up, so the head, the jaw and the handle are laid
    out along the diagonals s = x + y (across) and d = x - y (along)."""
    cx, cy, hr = 11.0, 5.0, 4.1     # head: centre on a pixel corner
    img = blank(16, 16)
    for y in range(16):
        for x in range(16):
            s, d = x + y, x - y
            head = math.hypot(x + 0.5 - cx, y + 0.5 - cy) <= hr
            handle = 14 <= s <= 16 and -11 <= d <= 6 and \
                not (d == -11 and s != 15)          # rounded end
            if not (head or handle):
                continue
            if 13 <= s <= 17 and d >= 6:             # the jaw opening
                continue
            if head:
                shade = s > 15 and \
                    math.hypot(x + 1.4 - cx, y + 1.4 - cy) > hr
                img[y][x] = LGREY if shade else WHITE
            else:
                img[y][x] = RED
    return outline(img)


def spanner(size):
    if size == 16:
        return small_spanner()
    p = SPANNER[size]
    r2 = math.sqrt(2.0)
    hx, hy, head_r = p["head"]
    ex, ey = p["end"]
    handle_w, slot_w, slot_base = p["handle_w"], p["slot_w"], p["slot_base"]
    length = math.hypot(hx - ex, hy - ey)

    def fn(px, py):
        # coordinates along the spanner: u towards the jaw, v across it
        # (v > 0 on the lower right side)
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
        if u > -p["neck"]:
            # steel head: white, shaded light grey on the lower right,
            # where it falls outside the same circle moved up and left
            d = p["shade"] / r2
            if math.hypot(px - hx + d, py - hy + d) > head_r and v > 0:
                return LGREY
            if in_handle and not in_head and v > 0:
                return LGREY
            return WHITE
        # red grip with a white glint along its upper left side
        g = p["glint"]
        if g and g[0] * handle_w < -v < g[1] * handle_w and \
                -length + 2.5 < u < -p["neck"] - 1.5:
            return WHITE
        return RED

    img = sample(size, size, fn)
    img = outline(img)
    return img


# ---------------------------------------------------------------------------
# Splash logo of the maker, Kivra.
# ---------------------------------------------------------------------------
FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"


def text_mask(text, pointsize, font=FONT):
    """Renders text with ImageMagick, trimmed to its ink; returns rows of
    booleans (True where the letters are)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "text.pgm")
        subprocess.run(["convert", "-background", "black", "-fill", "white",
                        "-font", font, "-pointsize", str(pointsize),
                        "label:" + text, "-trim", "+repage",
                        "-colorspace", "Gray", "-depth", "8", out],
                       check=True)
        data = open(out, "rb").read()
    # binary PGM: "P5" width height maxval, then one byte a pixel
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    w, h = int(fields[1]), int(fields[2])
    px = data[pos:pos + w * h]
    return [[px[y * w + x] >= 128 for x in range(w)] for y in range(h)]


def grow(mask, rad):
    """The mask widened by a disc of radius rad."""
    h, w = len(mask), len(mask[0])
    offs = [(dx, dy) for dy in range(-rad, rad + 1)
            for dx in range(-rad, rad + 1)
            if dx * dx + dy * dy <= rad * rad + rad]
    out = [[False] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if mask[y][x]:
                for dx, dy in offs:
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < w and 0 <= yy < h:
                        out[yy][xx] = True
    return out


def paint(img, mask, key):
    for y, row in enumerate(mask):
        for x, on in enumerate(row):
            if on:
                img[y][x] = key


def logo_dart(W, H, tx, ty, scale):
    """A dart whose point is at (tx, ty), lying up-left to down-right, as
    a colour map (None outside the dart)."""
    r2 = math.sqrt(2.0)
    L = 126.0 * scale
    fig = [[None] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            px, py = x + 0.5 - tx, y + 0.5 - ty
            u = (px + py) / r2 / scale       # along the dart
            v = (px - py) / r2 / scale       # across it
            av = abs(v)
            if u < 0 or u * scale > L:
                continue
            k = None
            if u < 20:                                   # steel point
                if av <= 0.6 + u * 0.1:
                    k = LGREY if v > 0.9 else BLACK
            elif u < 54:                                 # knurled barrel
                hw = min(7.5, 2.6 + (u - 20) * 1.1, 3.0 + (54 - u) * 1.3)
                if av <= hw:
                    k = BLACK if int((u - 20) / 5) % 2 else \
                        (LGREY if v < -hw * 0.45 else WHITE)
            elif u < 104:                                # shaft
                if av <= 3.0:
                    k = RED if v > -1.2 else DKRED
            if k is None and 80 <= u:                    # flights
                hw = 3.0 + (24.0 - 3.0) * min(1.0, (u - 80) / 24.0)
                if av <= hw and u <= 126 - 0.4 * av:
                    if av <= 1.2:
                        k = BLACK                        # the flights' spine
                    elif av < hw * 0.5:
                        k = WHITE
                    else:
                        k = YELLOW
            fig[y][x] = k
    return fig


def logo():
    W, H = 431, 216
    img = blank(W, H, NAVY)

    # a double frame: teal outside, blue inside
    for y in range(H):
        for x in range(W):
            e = min(x, y, W - 1 - x, H - 1 - y)
            if e in (4, 5):
                img[y][x] = TEAL
            elif e == 8:
                img[y][x] = BLUE

    # the emblem: a target of yellow and red rings ...
    cx, cy, R = 96.0, 100.0, 80.0
    bands = [(1.00, BLACK), (0.965, YELLOW), (0.78, BLACK), (0.745, RED),
             (0.56, BLACK), (0.525, YELLOW), (0.34, BLACK), (0.305, RED)]
    for y in range(H):
        for x in range(W):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / R
            for r, k in bands:
                if d <= r:
                    img[y][x] = k
    # ... with a dart in its centre, flights out to the lower right
    fig = logo_dart(W, H, cx, cy, 1.04)
    ink = [[k is not None for k in row] for row in fig]
    paint(img, grow(ink, 2), BLACK)
    for y in range(H):
        for x in range(W):
            if fig[y][x] is not None:
                img[y][x] = fig[y][x]

    # the name, "Kivra": yellow letters outlined in black over a dark red
    # drop shadow, centred in the space right of the emblem
    left, right = 192, W - 16
    size = 120
    while True:            # the largest lettering that fits
        text = text_mask("Kivra", size)
        th, tw = len(text), len(text[0])
        if tw <= right - left - 10:
            break
        size -= 2
    x0 = left + (right - left - tw) // 2 - 3
    y0 = 96 - th // 2
    ink = [[False] * W for _ in range(H)]
    for y in range(th):
        for x in range(tw):
            if text[y][x]:
                ink[y0 + y][x0 + x] = True
    sh = 5
    shadow = [[False] * W for _ in range(H)]
    for y in range(H - sh):
        for x in range(W - sh):
            shadow[y + sh][x + sh] = ink[y][x]
    paint(img, grow(shadow, 2), BLACK)
    paint(img, shadow, DKRED)
    paint(img, grow(ink, 2), BLACK)
    paint(img, ink, YELLOW)

    # a red rule under the name
    ry = y0 + th + 16
    for y in range(ry, ry + 6):
        for x in range(x0 + 2, x0 + tw - 2):
            edge = y in (ry, ry + 5) or x in (x0 + 2, x0 + tw - 3)
            img[y][x] = BLACK if edge else RED
    return img


# ---------------------------------------------------------------------------
# The scalable desktop icon: the same target as filled discs, largest first.
# ---------------------------------------------------------------------------
SVG_DISCS = [(16.0, BLACK), (15.0, YELLOW), (11.5, BLACK), (10.5, RED),
             (7.5, BLACK), (6.5, YELLOW), (4.0, BLACK), (3.0, RED)]


def write_svg(path):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- VelMora: a target of yellow and red rings outlined in'
             ' black. Drawn by assets/tools/make_pictures.py -->',
             '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48"'
             ' viewBox="0 0 32 32">']
    for r, k in SVG_DISCS:
        lines.append('  <circle cx="16" cy="16" r="%g" fill="%s"/>'
                     % (r, RGB[k]))
    lines.append('</svg>')
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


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
    write_svg(os.path.join(ASSETS, "velmora.svg"))
    for n in (16, 32, 48):
        img = out["target%d" % n] if n != 48 else target(48)
        write_png(os.path.join(ASSETS, "icons", "%dx%d" % (n, n),
                               "velmora.png"), img)
    return 0


if __name__ == "__main__":
    sys.exit(main())
