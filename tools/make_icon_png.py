#!/usr/bin/env python3
"""Draws doc/orvantikus.png from the rectangles of doc/orvantikus.svg (48 x 48).

The icon is only axis-aligned rectangles, so a PNG writer of a few lines (zlib and
struct of the standard library) draws it exactly; no SVG renderer is needed.
Usage: tools/make_icon_png.py doc/orvantikus.svg doc/orvantikus.png
"""
import re
import struct
import sys
import zlib

svg, png = sys.argv[1], sys.argv[2]
size = 48
pixels = [[(0, 0, 0, 0)] * size for _ in range(size)]
for m in re.finditer(r'<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"', open(svg).read()):
    x, y, w, h = (int(v) for v in m.groups()[:4])
    rgb = bytes.fromhex(m.group(5))
    for row in range(y, y + h):
        for col in range(x, x + w):
            pixels[row][col] = (rgb[0], rgb[1], rgb[2], 255)
raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


with open(png, "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
              chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
