#!/usr/bin/python3
"""Writes a tree of COUNT files for the whole-program benchmark.

usage: make_file_tree.py FOLDER COUNT

About 37 files per folder in two folder levels (27,000 folders for a million
files), named the way cameras, music collections and offices name them; a
quarter of the files hold 1 to 199 bytes, the others are empty. The same
count always gives the same tree.
"""
import os
import sys

FILES_PER_FOLDER = 37
FOLDERS_PER_PARENT = 100
TITLES = ["Café Budget", "Night Drive", "Überfahrt", "Les Étoiles", "Blue Hour", "Año Nuevo", "Small Talk"]
KINDS = ["Live", "Remastered", "Demo", "Radio Edit"]


def file_name(i):
    kind = i % 5
    if kind in (0, 1):
        day, second = i // 86400, i % 86400
        return "IMG_2019%02d%02d_%02d%02d%02d.jpg" % (day // 28 % 12 + 1, day % 28 + 1, second // 3600,
                                                       second // 60 % 60, second % 60)
    if kind == 2:
        return "%02d - %s - %s.mp3" % (i % 99 + 1, TITLES[i // 7 % len(TITLES)], KINDS[i // 11 % len(KINDS)])
    if kind == 3:
        return "Report %d (final).pdf" % i
    return "notes_%07d.txt" % i


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    root, count = sys.argv[1], int(sys.argv[2])
    folder = None
    for i in range(count):
        if i % FILES_PER_FOLDER == 0:
            n = i // FILES_PER_FOLDER
            folder = os.path.join(root, "Album %03d" % (n // FOLDERS_PER_PARENT), "Disc %02d" % (n % FOLDERS_PER_PARENT))
            os.makedirs(folder, exist_ok=True)
        # The index keeps names unique where the pattern repeats.
        name = file_name(i)
        stem, ext = os.path.splitext(name)
        path = os.path.join(folder, "%s %d%s" % (stem, i, ext) if i % 5 == 2 else name)
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        if i % 4 == 0:
            os.write(fd, b"x" * (i % 199 + 1))
        os.close(fd)


if __name__ == "__main__":
    main()
