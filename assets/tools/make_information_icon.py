#!/usr/bin/env python3
"""Draws assets/information32.xpm: the message boxes' information sign, a white "i" on a
blue disc outlined in black, 32 x 32, in the 16-colour palette, transparent outside."""
from pathlib import Path

SIZE = 32
CENTRE = (SIZE - 1) / 2
RADIUS = 15.5


def pixel(x, y):
    d = ((x - CENTRE) ** 2 + (y - CENTRE) ** 2) ** 0.5
    if d > RADIUS:
        return " "
    if d > RADIUS - 1.3:
        return "."
    # The dot of the "i", then its stem with a foot.
    if ((x - 15.5) ** 2 + (y - 8.5) ** 2) ** 0.5 <= 2.3:
        return "w"
    if 13 <= x <= 18 and 13 <= y <= 24:
        return "w"
    if 12 <= x <= 19 and 23 <= y <= 24:
        return "w"
    if 12 <= x <= 13 and y == 13:
        return "w"
    return "b"


rows = ["".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE)]
lines = [f'"{SIZE} {SIZE} 4 1"', '"  c None"', '". c #000000"', '"b c #0000FF"', '"w c #FFFFFF"']
lines += [f'"{row}"' for row in rows]
text = ("/* XPM */\n/* VelMora picture, drawn by assets/tools/make_information_icon.py */\n"
        "static const char *const information32_xpm[] = {\n" + ",\n".join(lines) + "};\n")
Path(__file__).resolve().parent.parent.joinpath("information32.xpm").write_text(text)
