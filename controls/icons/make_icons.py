#!/usr/bin/python3
# Draws the two 16 x 16 button glyphs of the dialogs built in code: a green
# tick (OK, Yes) and a red cross (Cancel, No). Run here to write the PNGs.
import math
import struct
import zlib

SIZE = 16


def coverage(x, y, segments, half_width):
    # Share of the pixel (sampled 4 x 4) within half_width of any segment.
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            for (ax, ay), (bx, by) in segments:
                dx, dy = bx - ax, by - ay
                t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
                if math.hypot(px - (ax + t * dx), py - (ay + t * dy)) <= half_width:
                    hits += 1
                    break
    return hits / 16


def write_png(name, segments, half_width, rgb):
    rows = b""
    for y in range(SIZE):
        row = b"\x00"
        for x in range(SIZE):
            alpha = round(255 * coverage(x, y, segments, half_width))
            row += bytes(rgb) + bytes([alpha])
        rows += row
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(name, "wb") as f:
        f.write(png)


write_png("icon_ok_small.png", [((2.5, 8.5), (6.5, 12.5)), ((6.5, 12.5), (13.5, 3.5))], 1.4, (0x2E, 0x8B, 0x3A))
write_png("icon_cancel_small.png", [((3.5, 3.5), (12.5, 12.5)), ((12.5, 3.5), (3.5, 12.5))], 1.4, (0xC6, 0x28, 0x28))
