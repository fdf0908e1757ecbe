#!/usr/bin/env python3
"""Writes a Windows icon file (.ico) from XPM pictures: one image per picture, each a 32-bit
bitmap with its transparency mask, the form Windows has read since XP.

Usage: make_ico.py OUT.ico PICTURE.xpm...
"""
import re
import struct
import sys


def read_xpm(path):
    """The picture as rows of (red, green, blue, alpha)."""
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, count, chars = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + count]:
        key, fields = line[:chars], line[chars:].split()
        value = fields[fields.index("c") + 1]
        if value.lower() == "none":
            colours[key] = (0, 0, 0, 0)
        else:
            colours[key] = (int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
    rows = strings[1 + count:1 + count + height]
    return width, height, [[colours[row[x * chars:(x + 1) * chars]] for x in range(width)]
                           for row in rows]


def bitmap(width, height, pixels):
    """The image as an icon stores it: a header, the colours bottom row first, then the mask
    (a set bit is transparent), each mask row padded to 32 bits."""
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(struct.pack("<BBBB", b, g, r, a)
                       for row in reversed(pixels) for (r, g, b, a) in row)
    stride = (width + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + colours + bytes(mask)


def main():
    out, pictures = sys.argv[1], sys.argv[2:]
    images = [read_xpm(path) for path in pictures]
    blobs = [bitmap(*image) for image in images]
    offset = 6 + 16 * len(images)
    data = struct.pack("<HHH", 0, 1, len(images))
    for (width, height, _), blob in zip(images, blobs):
        data += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(out, "wb") as f:
        f.write(data + b"".join(blobs))


if __name__ == "__main__":
    main()
