#!/usr/bin/env python3
"""Draws VelMora's pictures and writes them under assets/.

Every picture is computed here from simple geometry (distances, lines and
polygons) in the classic 16-colour VGA palette, then written as an XPM file
that is also valid C++ source (see xpm.py).  The pictures the program shows
are drawn for screens of one, two and three device pixels to the layout's
pixel from the same geometry: NAME.xpm, NAME_2x.xpm and NAME_3x.xpm.

The desktop icons (PNG, and the scalable SVG) are drawn from the target's
geometry too, and ImageMagick (`convert`) writes the Windows icon from
them; it also renders the splash logo's lettering from a font installed on
the machine, which is then composed here.

Usage:  python3 assets/tools/make_pictures.py [FOLDER]
        writes into FOLDER, assets/ by default (from anywhere)
Needs:  python3 (standard library only); ImageMagick `convert` and
        fonts-liberation for the logo's lettering.
"""

import functools
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

import xpm

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GENERATOR = "assets/tools/make_pictures.py"
# The densities the program's pictures are drawn for, in device pixels to the layout's pixel.
DENSITIES = (1, 2, 3)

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
    colours = {k: None if k == NONE else RGB[k] for k in ORDER}
    xpm.write(path, name, img, colours, GENERATOR)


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


def outline(img, protect=(), k=1):
    """Turns every transparent pixel that touches the figure into black: at
    1x the four neighbours of a pixel, at a density k those within k pixels,
    so that the outline is one pixel of the 1x picture wide at every
    density."""
    h, w = len(img), len(img[0])
    out = [row[:] for row in img]
    nb = [(dx, dy) for dy in range(-k, k + 1) for dx in range(-k, k + 1)
          if 0 < dx * dx + dy * dy <= k * k]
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
# from the picture's centre to a pixel's centre.  The edges are the
# scalable icon's circles (SVG_DISCS below), set a little inside the
# half-pixel steps so that no ring grows a one-pixel spike; the denser
# pictures and the large icons are the 32-pixel bands scaled.  At 48 pixels
# every outline is one pixel wide.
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


def target(size, k=1):
    """The target of `size` pixels at 1x, drawn k times as dense."""
    if size == 16:
        assert k == 1
        q = TARGET16_QUARTER
        top = [row + row[::-1] for row in q]
        return [list(r) for r in top + top[::-1]]
    return discs(size * k, [(r * k, key) for r, key in TARGET_BANDS[size]])


def small_target(size):
    """A target for the icon sizes between 16 and 32: the scalable icon's
    circles scaled, each black outline one pixel wide."""
    s = size / 32.0
    bands = []
    for i in range(0, len(SVG_DISCS), 2):
        outer = SVG_DISCS[i][0] * s - (0 if i == 0 else 0.1)
        bands += [(outer, BLACK), (outer - 1.0, SVG_DISCS[i + 1][1])]
    return discs(size, bands)


def discs(size, bands):
    """Bands of (outer radius, colour) around the picture's centre, from the
    outside inwards, each pixel coloured by where its centre lies."""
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
# The parts are given in whole steps of a and b at 1x; a denser picture
# takes steps of 1/k, each part reaching halfway to the next 1x step.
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


def dart(size, k=1):
    """The dart of `size` pixels at 1x, drawn k times as dense; its point is
    in pixel (1, 1) of the 1x picture, which the program puts on the bull."""
    p = DART[size]
    n = size * k
    img = blank(n, n)
    needle = set()

    def along(part, a):
        return part[0] - 0.5 <= a < part[1] + 0.5

    def across(half_width, b):
        return abs(b) <= half_width + 0.5

    for y in range(n):
        for x in range(n):
            # a and b of the pixel's centre, in steps of the 1x picture
            a, b = (x + y + 1) / k - 1, (x - y) / k
            px, py = (x + 0.5) / k, (y + 0.5) / k
            # flights: the upper wing (b > 0) and its mirror image
            wing = p["wing"]
            if b > 0 and point_in_poly(px, py, wing) or \
                    b < 0 and point_in_poly(py, px, wing):
                # white towards the dart's middle, yellow outside
                tip = max(q[0] - q[1] for q in wing)
                inner = abs(b) <= p["wing_split"] * tip
                img[y][x] = p.get("wing_inner", WHITE) if inner else YELLOW
            if along(p["needle"], a) and across(0, b):
                img[y][x] = BLACK
                needle.add((x, y))
            elif along(p["barrel"], a):
                hw = p["barrel_taper"].get(math.floor(a + 0.5), p["barrel_hw"])
                if across(hw, b):
                    black = any(along(ring, a) for ring in p["rings"])
                    img[y][x] = BLACK if black else WHITE
            elif along(p["shaft"], a) and across(p["shaft_hw"], b):
                img[y][x] = RED
            elif along(p["spine"], a) and across(0, b):
                img[y][x] = p.get("spine_colour", BLACK)
    img = outline(img, protect=needle, k=k)
    # nothing beyond the point
    for y in range(n):
        for x in range(n):
            if (x + y + 1) / k - 1 < p["needle"][0] - 0.5:
                img[y][x] = NONE
    assert img[k + k // 2][k + k // 2] == BLACK and img[0][0] == NONE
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


def spanner(size, k=1):
    """The spanner of `size` pixels at 1x, drawn k times as dense."""
    if size == 16:
        assert k == 1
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

    img = sample(size * k, size * k, lambda x, y: fn(x / k, y / k))
    img = outline(img, k=k)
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


def grow(mask, rad, k=1):
    """The mask widened by a disc of radius rad (in pixels of the 1x
    picture, at a density k): every pixel within that reach of the mask."""
    h, w = len(mask), len(mask[0])
    reach2 = (rad * rad + rad) * k * k
    reach = math.isqrt(reach2)
    # each row as the bits of an integer, widened along the row by as far as
    # the disc reaches at that distance above or below
    rows = [int("".join("1" if on else "0" for on in reversed(row)), 2)
            for row in mask]
    out = [0] * h
    for dy in range(-reach, reach + 1):
        dx = math.isqrt(reach2 - dy * dy)
        for y in range(max(0, dy), min(h, h + dy)):
            r = rows[y - dy]
            if r:
                wide = r
                for i in range(1, dx + 1):
                    wide |= (r << i) | (r >> i)
                out[y] |= wide
    full = (1 << w) - 1
    return [[bool((out[y] & full) >> x & 1) for x in range(w)]
            for y in range(h)]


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


LOGO_W, LOGO_H = 431, 216
# the space for the name, right of the emblem, at 1x
NAME_LEFT, NAME_RIGHT = 192, LOGO_W - 16


@functools.cache
def lettering_size():
    """The largest point size at which the name's lettering fits its space,
    10 pixels to spare, at 1x."""
    size = 120
    while len(text_mask("Kivra", size)[0]) > NAME_RIGHT - NAME_LEFT - 10:
        size -= 2
    return size


def logo(k=1, size=None):
    """The splash logo, drawn k times as dense; `size` is the lettering's
    point size at 1x (found when not given)."""
    W, H = LOGO_W * k, LOGO_H * k
    img = blank(W, H, NAVY)

    # a double frame: teal outside, blue inside
    for y in range(H):
        for x in range(W):
            e = min(x, y, W - 1 - x, H - 1 - y)
            if 4 * k <= e < 6 * k:
                img[y][x] = TEAL
            elif 8 * k <= e < 9 * k:
                img[y][x] = BLUE

    # the emblem: a target of yellow and red rings ...
    cx, cy, R = 96.0 * k, 100.0 * k, 80.0 * k
    bands = [(1.00, BLACK), (0.965, YELLOW), (0.78, BLACK), (0.745, RED),
             (0.56, BLACK), (0.525, YELLOW), (0.34, BLACK), (0.305, RED)]
    for y in range(H):
        for x in range(W):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / R
            for r, key in bands:
                if d <= r:
                    img[y][x] = key
    # ... with a dart in its centre, flights out to the lower right
    fig = logo_dart(W, H, cx, cy, 1.04 * k)
    ink = [[key is not None for key in row] for row in fig]
    paint(img, grow(ink, 2, k), BLACK)
    for y in range(H):
        for x in range(W):
            if fig[y][x] is not None:
                img[y][x] = fig[y][x]

    # the name, "Kivra": yellow letters outlined in black over a dark red
    # drop shadow, centred in the space right of the emblem
    left, right = NAME_LEFT * k, NAME_RIGHT * k
    if size is None:
        size = lettering_size()
    text = text_mask("Kivra", size * k)
    th, tw = len(text), len(text[0])
    x0 = left + (right - left - tw) // 2 - 3 * k
    y0 = 96 * k - th // 2
    ink = [[False] * W for _ in range(H)]
    for y in range(th):
        for x in range(tw):
            if text[y][x]:
                ink[y0 + y][x0 + x] = True
    sh = 5 * k
    shadow = [[False] * W for _ in range(H)]
    for y in range(H - sh):
        for x in range(W - sh):
            shadow[y + sh][x + sh] = ink[y][x]
    paint(img, grow(shadow, 2, k), BLACK)
    paint(img, shadow, DKRED)
    paint(img, grow(ink, 2, k), BLACK)
    paint(img, ink, YELLOW)

    # a red rule under the name, outlined in black
    ry = y0 + th + 16 * k
    for y in range(ry, ry + 6 * k):
        for x in range(x0 + 2 * k, x0 + tw - 2 * k):
            edge = not (ry + k <= y < ry + 5 * k and
                        x0 + 3 * k <= x < x0 + tw - 3 * k)
            img[y][x] = BLACK if edge else RED
    return img


# ---------------------------------------------------------------------------
# The message boxes' information sign: a white "i" on a blue disc outlined
# in black, transparent outside.
# ---------------------------------------------------------------------------
def information(k=1):
    size, centre, radius = 32, 15.5, 15.5
    img = blank(size * k, size * k)

    def within(v, lo, hi):          # v in the whole pixels lo..hi at 1x
        return lo - 0.5 <= v < hi + 0.5

    for yy in range(size * k):
        for xx in range(size * k):
            # the pixel's centre, in pixels of the 1x picture counted from
            # the centre of its pixel 0
            x, y = (xx + 0.5) / k - 0.5, (yy + 0.5) / k - 0.5
            d = math.hypot(x - centre, y - centre)
            if d > radius:
                continue
            if d > radius - 1.3:
                key = BLACK
            # the dot of the "i", then its stem with a foot and a serif
            elif math.hypot(x - 15.5, y - 8.5) <= 2.3 or \
                    within(x, 13, 18) and within(y, 13, 24) or \
                    within(x, 12, 19) and within(y, 23, 24) or \
                    within(x, 12, 13) and within(y, 13, 13):
                key = WHITE
            else:
                key = BLUE
            img[yy][xx] = key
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
# The desktop icons: the target at every size a desktop asks for, and the
# Windows icon, which ImageMagick writes from some of them.
# ---------------------------------------------------------------------------
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
WINDOWS_ICON_SIZES = (16, 24, 32, 48, 256)


def icon(size):
    if size in (16, 32, 48):
        return target(size)
    if size < 32:
        return small_target(size)
    assert size % 32 == 0
    return target(32, size // 32)


def icon_path(folder, size):
    return os.path.join(folder, "icons", "%dx%d" % (size, size), "velmora.png")


def write_ico(path, pngs):
    """The Windows icon, one image for each PNG: ImageMagick keeps each
    one's transparency, and stores the 256-pixel one as a PNG, as Windows
    reads it."""
    subprocess.run(["convert", *pngs, "+set", "date:create",
                    "+set", "date:modify", "-define",
                    "png:exclude-chunks=date,time", path], check=True)


# ---------------------------------------------------------------------------
# The pictures: this list is the one that names them.  check_pictures.py
# checks what it finds here; the program compiles each in under its name
# (forms/pictures.cpp, and the message boxes' sign in qt/qtruntime.cpp).
# ---------------------------------------------------------------------------
# The pictures the program shows, each drawn at every density: its size at
# 1x, and its drawing at k device pixels to the pixel.
SHOWN = {
    "target32": ((32, 32), lambda k: target(32, k)),
    "spanner32": ((32, 32), lambda k: spanner(32, k)),
    "dart32": ((32, 32), lambda k: dart(32, k)),
    "information32": ((32, 32), information),
    "kivra_logo": ((LOGO_W, LOGO_H), lambda k: logo(k, lettering_size())),
}
# The windows' small icons, drawn once.
SMALL = {
    "target16": ((16, 16), lambda: target(16)),
    "spanner16": ((16, 16), lambda: spanner(16)),
    "dart16": ((16, 16), lambda: dart(16)),
}


def density_name(name, k):
    """The name of a picture's drawing at density k: NAME, NAME_2x, NAME_3x."""
    return name if k == 1 else "%s_%dx" % (name, k)


def main(argv):
    folder = argv[1] if len(argv) > 1 else ASSETS
    out = {name: draw() for name, (_, draw) in SMALL.items()}
    for name, (_, draw) in SHOWN.items():
        for k in DENSITIES:
            out[density_name(name, k)] = draw(k)
    for name, img in out.items():
        write_xpm(os.path.join(folder, name + ".xpm"), name, img)
    write_svg(os.path.join(folder, "velmora.svg"))
    for n in ICON_SIZES:
        write_png(icon_path(folder, n), icon(n))
    write_ico(os.path.join(folder, "velmora.ico"),
              [icon_path(folder, n) for n in WINDOWS_ICON_SIZES])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
