#!/usr/bin/python3
# Draws the program's pictures: the program icon (a sheet of list rows on a
# blue tile, with transparent corners) in the sizes of an icon theme; the
# 500 x 80 header banner of the info window (the icon and the program's name;
# the German one carries a flag stripe); the donation pictures, one per
# language, told apart by a flag stripe; and the two 250 x 300 start pictures
# (the program's name in block letters over a sheet of list rows, a flag
# stripe and a word below). Run here to write the PNGs.
import struct
import zlib


def write_png(name, width, height, pixel, alpha=False):
    """pixel(x, y) gives 3 bytes (RGB), or 4 (RGBA) with alpha."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(name, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


FLAGS = {
    "en": [(0x1F, 0x3F, 0x8F), (0xFF, 0xFF, 0xFF), (0x1F, 0x3F, 0x8F)],
    "de": [(0x00, 0x00, 0x00), (0xDD, 0x00, 0x00), (0xFF, 0xCE, 0x00)],
    "es": [(0xAA, 0x15, 0x1B), (0xF1, 0xBF, 0x00), (0xAA, 0x15, 0x1B)],
    "fr": [(0x00, 0x23, 0x95), (0xFF, 0xFF, 0xFF), (0xED, 0x29, 0x39)],
}


BLUE_TOP, BLUE_BOTTOM = (0x2A, 0x4D, 0x8C), (0x54, 0x72, 0xB5)
SHEET = (0xF4, 0xF6, 0xFA)
ROW_DARK, ROW_LIGHT = (0x54, 0x72, 0xB5), (0xA8, 0xB8, 0xD8)
FOLD = (0xC8, 0xD2, 0xE6)


def icon_sample(u, v):
    """The icon at (u, v) in the unit square: an RGB colour, or None outside."""
    # A tile with rounded corners.
    m, r = 0.04, 0.18
    cu = min(max(u, m + r), 1 - m - r)
    cv = min(max(v, m + r), 1 - m - r)
    if u < m or v < m or u > 1 - m or v > 1 - m or (u - cu) ** 2 + (v - cv) ** 2 > r * r:
        return None
    c = mix(BLUE_TOP, BLUE_BOTTOM, (v - m) / (1 - 2 * m))
    # A light rim sets the tile off from a blue background.
    rim = 0.03
    inner = r - rim
    if (u < m + rim or v < m + rim or u > 1 - m - rim or v > 1 - m - rim
            or (u - cu) ** 2 + (v - cv) ** 2 > inner * inner):
        return mix(c, (0xFF, 0xFF, 0xFF), 0.4)
    # A sheet with a folded corner, holding list rows: what the program makes.
    left, top, right, bottom, fold = 0.24, 0.14, 0.76, 0.86, 0.16
    if left <= u < right and top <= v < bottom:
        if u >= right - fold and v < top + fold:
            d = (u - (right - fold)) - (v - top)
            if d > 0:
                return c
            return FOLD
        c = SHEET
        for i in range(4):
            y0 = 0.36 + i * 0.12
            if y0 <= v < y0 + 0.065:
                if 0.32 <= u < 0.41:
                    c = ROW_DARK
                elif 0.45 <= u < 0.68 - (0.08 if i % 2 else 0):
                    c = ROW_LIGHT
    return c


def icon_pixel(size, x, y, n=4):
    """Supersampled: (r, g, b, alpha) of pixel (x, y) of a size x size icon."""
    total = [0.0, 0.0, 0.0]
    hits = 0
    for j in range(n):
        for i in range(n):
            c = icon_sample((x + (i + 0.5) / n) / size, (y + (j + 0.5) / n) / size)
            if c is not None:
                hits += 1
                for k in range(3):
                    total[k] += c[k]
    if hits == 0:
        return (0, 0, 0, 0)
    return tuple(round(t / hits) for t in total) + (round(255 * hits / (n * n)),)


def icon(size):
    return lambda x, y: bytes(icon_pixel(size, x, y))


ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
for size in ICON_SIZES:
    write_png("icon_%d.png" % size, size, size, icon(size), alpha=True)


def header(lang):
    icon_size, icon_left, icon_top = 64, 14, 8
    name, scale = "Ombrix", 5
    name_left, name_top = 100, (80 - 7 * scale) // 2

    def pixel(x, y):
        c = mix(BLUE_TOP, BLUE_BOTTOM, y / 79)
        if icon_left <= x < icon_left + icon_size and icon_top <= y < icon_top + icon_size:
            *rgb, a = icon_pixel(icon_size, x - icon_left, y - icon_top)
            c = mix(c, rgb, a / 255)
        if text_hit(name, name_left, name_top, scale, x, y):
            c = (0xFF, 0xFF, 0xFF)
        # A thin line under the name.
        if name_left <= x < name_left + (len(name) * 6 - 1) * scale and name_top + 7 * scale + 6 <= y < name_top + 7 * scale + 8:
            c = mix(c, (0xFF, 0xFF, 0xFF), 0.45)
        # Away from the right edge: the stretched header repeats that column.
        if lang == "de" and 440 <= x < 476 and 16 <= y < 64:
            c = FLAGS["de"][min(2, (y - 16) // 16)]
        return bytes(c)
    return pixel


def donation(lang):
    def pixel(x, y):
        c = (0xFF, 0xFF, 0xFF)
        # A rounded button with a heart and the language's stripe.
        inside = 2 <= x < 158 and 2 <= y < 46
        if inside:
            c = mix((0xF7, 0xC9, 0x48), (0xE0, 0xA0, 0x10), y / 46)
        hx, hy = (x - 30) / 12, (y - 22) / 12
        if (hx * hx + hy * hy - 1) ** 3 - hx * hx * (-hy) ** 3 <= 0:
            c = (0xC8, 0x20, 0x3A)
        if 60 <= x < 150 and 14 <= y < 32:
            c = FLAGS[lang][min(2, (x - 60) // 30)]
        if not inside and (x < 160 and y < 48):
            c = (0x80, 0x60, 0x10)
        return bytes(c)
    return pixel


for lang in ("en", "de", "es", "fr"):
    write_png("don" + lang + ".png", 160, 48, donation(lang))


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
    "m": ["00000", "00000", "11010", "10101", "10101", "10101", "10101"],
    "b": ["10000", "10000", "10110", "11001", "10001", "10001", "11110"],
    "r": ["00000", "00000", "10110", "11001", "10000", "10000", "10000"],
    "i": ["00100", "00000", "01100", "00100", "00100", "00100", "01110"],
    "x": ["00000", "00000", "10001", "01010", "00100", "01010", "10001"],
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


SPLASH_FLAGS = {
    "en": [(0x1F, 0x3F, 0x8F), (0xFF, 0xFF, 0xFF), (0xC8, 0x10, 0x2E)],
    "de": FLAGS["de"],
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
            c = SPLASH_FLAGS[lang][min(2, (x - 55) * 3 // 140)]
        if text_hit(word, text_left(word, 3, 250), 262, 3, x, y):
            c = (0xFF, 0xFF, 0xFF)
        if x < 2 or y < 2 or x >= 248 or y >= 298:
            c = (0x1A, 0x33, 0x66)
        return bytes(c)
    return pixel


write_png("splash_en.png", 250, 300, splash("en"))
write_png("splash_de.png", 250, 300, splash("de"))
write_png("header_en.png", 500, 80, header("en"))
write_png("header_de.png", 500, 80, header("de"))
