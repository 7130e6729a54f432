#!/usr/bin/env python3
"""Writes PDF files whose cross-reference streams hold millions of rows that
keep nothing, for timing the reader against zlib alone:

  in-use  a chain of ten streams of one-byte rows marked in use (/W [1 0 0],
          type 1), eight Index pairs keeping every row within the object
          numbers, the table's bound of plain entries long full
  free    the same rows, free (type 0)
  png0    a chain of ten streams of two-byte rows under the PNG predictor
  png4    (filter byte 0, or 4: Paeth), numbered past the object numbers with
          a later pair within them, so that every row is undone
  raw     one stream of the in-use rows as written (no filter), 32 MiB
  defined the in-use chain's rows numbered 1 to 1,000,000 again and again,
          under a newest section that defines those numbers (the bound of
          plain entries never reached)
  type2   the in-use chain's rows of type 2, with no field to name a stream
  index   one stream of 64 MiB of free rows in two Index pairs, 65 KB
  index10 ten such streams in a Prev chain, padded to 20.6 MB
  pairs   one stream whose Index holds 2,097,152 pairs of one row each
  w120    a chain of ten streams of 64 MiB of rows in all, /W [1 2 0], all
  w140    in use (the plain bound full after the first few thousand), or of
          /W [1 4 0]
  alternate  the same of one-byte rows, free and in use in turn

Usage: make_xref_shapes.py <folder> [shape ...]"""
import os
import sys
import zlib

MIB = 1 << 20
LIMIT = 8388607


def deflate(raw):
    c = zlib.compressobj(9)
    return c.compress(raw) + c.flush()


def chain(rows, index, extra, data, filtered=True, sections=10, padding=0, newest=None, w=b"1 0 0"):
    s = bytearray(b"%PDF-1.5\n")
    if padding:
        s += b"%" + b" " * padding + b"\n"
    prev = 0
    for k in range(1, sections + 1 + (1 if newest else 0)):
        if k == sections + 1:
            index, data = newest
        at = len(s)
        d = b"<< /Type /XRef /Size %d /W [%s] /Index [%s] %s" % (LIMIT + 1, w, index.encode(), extra.encode())
        if prev:
            d += b" /Prev %d" % prev
        d += b" /Length %d%s >>" % (len(data), b" /Filter /FlateDecode" if filtered else b"")
        s += b"%d 0 obj\n" % k + d + b"\nstream\n" + data + b"\nendstream\nendobj\n"
        prev = at
    s += b"startxref\n%d\n%%%%EOF\n" % prev
    return bytes(s)


def pairs_within(rows):
    per = (LIMIT + 1)
    out, left = [], rows
    while left:
        n = min(per, left)
        out.append("0 %d" % n)
        left -= n
    return " ".join(out)


def shape(name):
    rows = 64 * MIB
    if name in ("in-use", "free", "raw"):
        raw = (b"\x01" if name != "free" else b"\x00") * rows
        if name == "raw":
            # As written on disk: one section of 32 MiB, within what one
            # section's text may hold.
            raw = raw[: rows // 2]
            return chain(rows // 2, pairs_within(rows // 2), "", raw, filtered=False, sections=1)
        return chain(rows, pairs_within(rows), "", deflate(raw), padding=21_000_000)
    if name == "defined":
        numbers = 1000000
        pairs = " ".join(["1 %d" % numbers] * (rows // numbers))
        data = deflate(b"\x01" * (rows // numbers * numbers))
        return chain(rows, pairs, "", data, padding=21_000_000,
                     newest=("1 %d" % numbers, deflate(b"\x01" * numbers)))
    if name == "type2":
        return chain(rows, pairs_within(rows), "", deflate(b"\x02" * rows), padding=21_000_000)
    if name in ("index", "index10"):
        # As the benchmarks' IndexPairsPDF writes them.
        data = deflate(b"\x00" * rows)
        sections, padding = (1, 0) if name == "index" else (10, 20_000_000)
        return chain(rows, "0 %d 0 1" % (rows - 1), "", data, sections=sections, padding=padding)
    if name == "pairs":
        count = 2_097_152
        index = " ".join("%d 1" % (4 * k) for k in range(count))
        return chain(count, index, "", deflate(b"\x01" * count), sections=1)
    if name in ("png0", "png4"):
        count = rows // 2
        row = (b"\x00\x01" if name == "png0" else b"\x04\x01")
        raw = row * count
        index = "%d %d 0 1" % (LIMIT + 1, count - 1)
        return chain(count, index, "/DecodeParms << /Predictor 12 /Columns 1 >>", deflate(raw), padding=20_000_000)
    if name in ("w120", "w140", "alternate"):
        # 64 MiB of rows in all, within the least inflate budget unpadded;
        # the in-use rows point at offset 16.
        pattern, w = {"w120": (b"\x01\x00\x10", b"1 2 0"), "w140": (b"\x01\x00\x00\x00\x10", b"1 4 0"),
                      "alternate": (b"\x00\x01", b"1 0 0")}[name]
        raw = pattern * (64 * MIB // 10 // len(pattern))
        count = len(raw) // sum(int(x) for x in w.split())
        return chain(count, pairs_within(count), "", deflate(raw), w=w)
    raise SystemExit("unknown shape " + name)


def main():
    folder = sys.argv[1]
    names = sys.argv[2:] or ["in-use", "free", "png0", "png4", "raw", "defined", "type2", "index", "index10", "pairs", "w120",
                              "w140", "alternate"]
    for name in names:
        path = os.path.join(folder, name + ".pdf")
        with open(path, "wb") as f:
            f.write(shape(name))
        print(path, os.path.getsize(path))


if __name__ == "__main__":
    main()
