#!/usr/bin/env python3
"""mkpng.py: turns a one-character-per-pixel XPM icon source into a PNG.

usage: mkpng.py <in.xpm> <out.png>
Colours are '#RRGGBB' or 'None' (transparent); the output is 8-bit RGBA.
"""
import re
import struct
import sys
import zlib


def read_xpm(path):
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"([^"]*)"', f.read())
    width, height, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
    if cpp != 1:
        sys.exit(f"{path}: only one character per pixel is supported")
    palette = {}
    for entry in strings[1:1 + ncolors]:
        key, rest = entry[0], entry[1:].split()
        colour = rest[rest.index("c") + 1]
        if colour.lower() == "none":
            palette[key] = (0, 0, 0, 0)
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", colour):
            palette[key] = (int(colour[1:3], 16), int(colour[3:5], 16), int(colour[5:7], 16), 255)
        else:
            sys.exit(f"{path}: colour {colour!r} is not #RRGGBB or None")
    rows = strings[1 + ncolors:1 + ncolors + height]
    if len(rows) != height or any(len(r) != width for r in rows):
        sys.exit(f"{path}: pixel rows do not match {width}x{height}")
    try:
        return width, height, [[palette[c] for c in r] for r in rows]
    except KeyError as e:
        sys.exit(f"{path}: pixel {e} has no colour")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write_png(sys.argv[2], *read_xpm(sys.argv[1]))
