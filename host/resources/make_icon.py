#!/usr/bin/env python3
"""Draws the application icon and writes it as a Windows icon file.

Usage: make_icon.py OUTPUT.ico

The icon holds ten images: 256x256 at 32 bits per pixel stored as PNG with alpha, and
48x48, 32x32 and 16x16 each at 4 bits (16 colours), 8 bits (256 colours) and 32 bits per
pixel. The artwork (a white "T" on a round teal-to-blue badge) is drawn here from a few
shapes, so the build needs nothing but Python's standard library.
"""

import struct
import sys
import zlib

SUPERSAMPLE = 4  # samples per pixel side for smooth edges


def shade(u, v):
    """Colour and coverage (r, g, b, a in 0..1) of the artwork at the point (u, v) of the unit square."""
    dx, dy = u - 0.5, v - 0.5
    if dx * dx + dy * dy > 0.47 * 0.47:
        return (0.0, 0.0, 0.0, 0.0)
    in_bar = 0.25 <= u <= 0.75 and 0.26 <= v <= 0.39
    in_stem = 0.435 <= u <= 0.565 and 0.26 <= v <= 0.76
    if in_bar or in_stem:
        return (0.97, 0.96, 0.92, 1.0)
    top, bottom = (0.11, 0.60, 0.58), (0.09, 0.22, 0.45)
    return tuple(t + (b - t) * v for t, b in zip(top, bottom)) + (1.0,)


def render(size):
    """Rows of (r, g, b, a) bytes, top row first, with straight (not premultiplied) alpha."""
    rows = []
    n = SUPERSAMPLE
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = shade((x + (sx + 0.5) / n) / size, (y + (sy + 0.5) / n) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            alpha = acc[3] / (n * n)
            if acc[3] > 0:
                colour = [round(255 * c / acc[3]) for c in acc[:3]]
            else:
                colour = [0, 0, 0]
            row.append((colour[0], colour[1], colour[2], round(255 * alpha)))
        rows.append(row)
    return rows


def png(rows):
    size = len(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


# The 16 colours of the classic Windows palette.
PALETTE_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# A 6x6x6 colour cube followed by 40 greys.
PALETTE_256 = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PALETTE_256 += [(round(i * 255 / 39),) * 3 for i in range(40)]


def nearest(palette, colour):
    return min(range(len(palette)),
               key=lambda i: sum((p - c) ** 2 for p, c in zip(palette[i], colour)))


def bmp(rows, bits):
    """An icon image in the DIB form: header, palette, colour rows and the 1-bit mask, bottom-up."""
    size = len(rows)
    palette = {4: PALETTE_16, 8: PALETTE_256}.get(bits, [])
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0, 0, 0, 0, len(palette), 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    colour_rows = []
    mask_rows = []
    cache = {}
    for row in reversed(rows):
        if bits == 32:
            data = b"".join(struct.pack("<BBBB", b, g, r, a) for r, g, b, a in row)
        else:
            indices = []
            for r, g, b, a in row:
                key = (r, g, b) if a >= 128 else None
                if key not in cache:
                    cache[key] = nearest(palette, key) if key else 0
                indices.append(cache[key])
            if bits == 8:
                data = bytes(indices)
            else:
                data = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2))
        colour_rows.append(data + b"\x00" * (-len(data) % 4))
        mask = bytearray((size + 7) // 8)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                mask[x // 8] |= 0x80 >> (x % 8)
        mask_rows.append(bytes(mask) + b"\x00" * (-len(mask) % 4))
    return header + table + b"".join(colour_rows) + b"".join(mask_rows)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_icon.py OUTPUT.ico")
    renders = {size: render(size) for size in (256, 48, 32, 16)}
    images = [(256, 32, png(renders[256]))]
    for size in (48, 32, 16):
        for bits in (4, 8, 32):
            images.append((size, bits, bmp(renders[size], bits)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, bits, data in images:
        colours = 16 if bits == 4 else 0
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(data),
                               offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + entries + b"".join(data for _, _, data in images))


if __name__ == "__main__":
    main()
