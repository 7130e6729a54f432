#!/usr/bin/python3
# Draws the two 250 x 300 start pictures (English and German): the program's
# name in block letters over a sheet of list rows, told apart by the flag
# stripe and the word below it. Run here to write the PNGs.
import struct
import zlib


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(name, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# 5 x 7 block letters, one string per row.
GLYPHS = {
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "G": ["01111", "10000", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    " ": ["00000"] * 7,
}


def text_hit(text, left, top, scale, x, y):
    """True when (x, y) lies on a lit cell of the text drawn at (left, top)."""
    if y < top or y >= top + 7 * scale or x < left:
        return False
    col = (x - left) // scale
    glyph, cell = divmod(col, 6)
    if glyph >= len(text) or cell == 5:
        return False
    return GLYPHS[text[glyph]][(y - top) // scale][cell] == "1"


def text_left(text, scale, width):
    return (width - (len(text) * 6 - 1) * scale) // 2


FLAGS = {
    "en": [(0x1F, 0x3F, 0x8F), (0xFF, 0xFF, 0xFF), (0xC8, 0x10, 0x2E)],
    "de": [(0x00, 0x00, 0x00), (0xDD, 0x00, 0x00), (0xFF, 0xCE, 0x00)],
}
WORDS = {"en": "LOADING", "de": "LADE"}


def splash(lang):
    top, bottom = (0x2A, 0x4D, 0x8C), (0x54, 0x72, 0xB5)
    word = WORDS[lang]

    def pixel(x, y):
        c = mix(top, bottom, y / 299)
        if text_hit("OMBRIX", text_left("OMBRIX", 6, 250), 28, 6, x, y):
            c = (0xFF, 0xFF, 0xFF)
        # A sheet of list rows: what the program makes.
        if 55 <= x < 195 and 100 <= y < 220:
            c = (0xF4, 0xF6, 0xFA)
            if 67 <= x < 183 and 112 <= y < 210 and (y - 112) % 14 < 6:
                c = (0x54, 0x72, 0xB5) if x < 87 else (0xA8, 0xB8, 0xD8)
        if 55 <= x < 195 and 236 <= y < 248:
            c = FLAGS[lang][min(2, (x - 55) * 3 // 140)]
        if text_hit(word, text_left(word, 3, 250), 262, 3, x, y):
            c = (0xFF, 0xFF, 0xFF)
        if x < 2 or y < 2 or x >= 248 or y >= 298:
            c = (0x1A, 0x33, 0x66)
        return bytes(c)
    return pixel


write_png("splash_en.png", 250, 300, splash("en"))
write_png("splash_de.png", 250, 300, splash("de"))
