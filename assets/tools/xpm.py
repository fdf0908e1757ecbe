"""The game's pictures as XPM files that are also C++ source, read and written by every Python
tool of the project (the picture generator and its checks, the end-to-end tests):

    /* XPM */
    static const char *const NAME_xpm[] = {
    "W H C 1",
    "  c None",
    ". c #000000",
    ...
    "row of W characters",
    ...
    };

Colours are #RRGGBB or None (transparent); anything else is refused rather than guessed.
"""

import os
import re
from pathlib import Path


class XpmError(ValueError):
    pass


class Xpm:
    """One picture: its array's name, its size, and for every character key its colour
    ("#RRGGBB", or None for transparent), with the rows as strings of keys (one a pixel)."""

    def __init__(self, name, width, height, colours, rows):
        self.name = name
        self.width = width
        self.height = height
        self.colours = colours
        self.rows = rows

    def used_colours(self):
        """The colours the rows use: "#RRGGBB", and None if any pixel is transparent."""
        return {self.colours[k] for row in self.rows for k in set(row)}

    def rgb(self):
        """The pixels as rows of (red, green, blue), or None where transparent."""
        value = {k: None if c is None else tuple(int(c[i:i + 2], 16) for i in (1, 3, 5))
                 for k, c in self.colours.items()}
        return [[value[k] for k in row] for row in self.rows]

    def rgba(self):
        """The pixels as rows of (red, green, blue, alpha); transparent is all zero."""
        return [[(0, 0, 0, 0) if p is None else p + (255,) for p in row] for row in self.rgb()]


def parse(text, where="XPM"):
    """The picture an XPM text holds; XpmError names what is wrong with it."""
    head = re.search(r"static\s+const\s+char\s*\*\s*const\s+(\w+)_xpm\s*\[\s*\]\s*=\s*\{", text)
    if not head:
        raise XpmError(f"{where}: no 'static const char *const NAME_xpm[] = {{'")
    body = text[head.end():]
    if not body.rstrip().endswith("};"):
        raise XpmError(f"{where}: does not end with '}};'")
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', body)
    try:
        width, height, count, per_pixel = (int(v) for v in strings[0].split())
    except (IndexError, ValueError):
        raise XpmError(f"{where}: the first string is not 'WIDTH HEIGHT COLOURS 1'") from None
    if per_pixel != 1:
        raise XpmError(f"{where}: {per_pixel} characters a pixel, not 1")
    colours = {}
    for line in strings[1:1 + count]:
        match = re.fullmatch(r"(.) c (None|#[0-9A-Fa-f]{6})", line)
        if not match:
            raise XpmError(f"{where}: colour line {line!r} is not 'K c #RRGGBB' or 'K c None'")
        key, value = match.groups()
        if key in colours:
            raise XpmError(f"{where}: key {key!r} is defined twice")
        colours[key] = None if value == "None" else value.upper()
    rows = strings[1 + count:]
    if len(rows) != height:
        raise XpmError(f"{where}: {len(rows)} rows, not {height}")
    for y, row in enumerate(rows):
        if len(row) != width:
            raise XpmError(f"{where}: row {y} is {len(row)} wide, not {width}")
        unknown = set(row) - colours.keys()
        if unknown:
            raise XpmError(f"{where}: row {y} uses undefined {sorted(unknown)}")
    return Xpm(head.group(1), width, height, colours, rows)


def read(path):
    path = Path(path)
    return parse(path.read_text(encoding="ascii"), path.name)


def write(path, name, rows, colours, generator):
    """Writes rows of keys with their colours (key: "#RRGGBB" or None), listing the colours in
    the order given and only those the rows use."""
    used = {k for row in rows for k in row}
    keys = [k for k in colours if k in used]
    lines = ["/* XPM */",
             "/* VelMora picture, drawn by %s */" % generator,
             "static const char *const %s_xpm[] = {" % name,
             '"%d %d %d 1",' % (len(rows[0]), len(rows), len(keys))]
    for k in keys:
        lines.append('"%s c %s",' % (k, "None" if colours[k] is None else colours[k]))
    for i, row in enumerate(rows):
        lines.append('"%s"%s' % ("".join(row), "," if i < len(rows) - 1 else ""))
    lines.append("};")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")
