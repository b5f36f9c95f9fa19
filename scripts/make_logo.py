#!/usr/bin/env python3
"""Draws the agent's own logo "IMG_POKANI" of the printer test page.

Usage: scripts/make_logo.py [output.png]  (default: Agent/Print/ui/images/IMG_POKANI.png)

White letters of a 5x7 dot font, four pixels a dot, on an orange plate
with cut corners. Only the standard library is used.
"""
import struct
import sys
import zlib

GLYPHS = {
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "o": ["00000", "00000", "01110", "10001", "10001", "10001", "01110"],
    "k": ["10000", "10000", "10010", "10100", "11000", "10100", "10010"],
    "a": ["00000", "00000", "01110", "00001", "01111", "10001", "01111"],
    "n": ["00000", "00000", "10110", "11001", "10001", "10001", "10001"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
}
TEXT = "Pokani"
SCALE = 4
PAD = 10
PLATE = (255, 106, 19)
INK = (255, 255, 255)


def draw():
    width = PAD * 2 + len(TEXT) * 6 * SCALE - SCALE
    height = PAD * 2 + 7 * SCALE
    rows = [[PLATE for _ in range(width)] for _ in range(height)]
    cut = 6
    for y in range(height):
        for x in range(width):
            dx = min(x, width - 1 - x)
            dy = min(y, height - 1 - y)
            if dx + dy < cut:
                rows[y][x] = (255, 255, 255)
    for index, letter in enumerate(TEXT):
        for gy, line in enumerate(GLYPHS[letter]):
            for gx, dot in enumerate(line):
                if dot != "1":
                    continue
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        x = PAD + (index * 6 + gx) * SCALE + sx
                        y = PAD + gy * SCALE + sy
                        rows[y][x] = INK
    return width, height, rows


def png(width, height, rows):
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "Agent/Print/ui/images/IMG_POKANI.png"
    with open(target, "wb") as out:
        out.write(png(*draw()))


if __name__ == "__main__":
    main()
