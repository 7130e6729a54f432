#!/usr/bin/env python3
"""Turns the text tables in texts/data/<code>.txt into texts/SprTexts<CODE>.cpp,
and the English table into texts/SprTextIds.h, one named constant per text id.

Usage: tools/gen_texts.py           write the generated sources
       tools/gen_texts.py --check   exit 1 when a generated source is stale

Line format of a data file: `id "text"`; see the head of texts/data/en.txt.
The texts are checked here (id ranges, duplicates, empty texts, ids that the
English table does not have) so that a slip in a data file stops the build
of the sources instead of reaching the program.
"""
import os
import re
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_DIR = os.path.join(ROOT, "texts", "data")
OUT_DIR = os.path.join(ROOT, "texts")

# Languages with tables of their own, in language-id order; Serbian has none.
CODES = ["EN", "DE", "DA", "PTBR", "ES", "ZHSIMP", "FR", "RU", "NL", "IT", "JA", "PL", "AR"]

PROGRAM_TEXT_BASE = 897
TABLE_SIZE = 1115
# Ids written by code (fixed and derived texts) or never written at all.
NOT_IN_DATA = (
    {0}
    | set(range(400, 407)) | set(range(470, 479)) | {507}
    | set(range(816, 873)) | set(range(873, 887))
    | set(range(964, 1043)) | set(range(1043, 1055)) | set(range(1055, 1068))
)
ENGLISH_IDS = set(range(1, TABLE_SIZE)) - NOT_IN_DATA

# texts/SprTextIds.h names every text id "tx" plus the first NAME_WORDS words of
# its English text, each with a capital first letter ("Copy <X> to clipboard."
# -> txCopyXToClipboard); fixed and derived ids take the text from the `#=`
# lines of en.txt. A name may not change once code uses it, so two texts that
# would get the same name stop the generator until one of them is named here
# (as is a text without Latin letters or digits); the names then never depend
# on which other texts exist.
NAME_WORDS = 6
NAMES = {
    33: "UpdateVerb",
    62: "ChangeNoun",
    89: "FilterVerb",
    132: "LineBreakAtEachCharacter",
    133: "LineBreakAtEachCodePoint",
    137: "NewFieldAfterEachCharacter",
    138: "NewFieldAfterEachCodePoint",
    199: "ImportVerb",
    202: "ExportVerb",
    204: "ExportAsVerb",
    222: "PrintVerb",
    273: "NameOfFirstFolderFromAbove",
    274: "NameOfSecondFolderFromAbove",
    275: "NameOfThirdFolderFromAbove",
    276: "NameOfXthFolderFromAbove",
    305: "EncodingCannotRepresentC1AndC2",
    306: "EncodingCannotRepresentCAndOthers",
    307: "YesStoresWithoutTheCharacters",
    308: "YesStoresWithoutTheCharacter",
    357: "NumberCount",
    363: "AverageAdjective",
    400: "CapitalizeWordsExample",
    401: "FirstLetterUppercaseExample",
    402: "AllLettersUppercaseExample",
    403: "AllLettersLowercaseExample",
    404: "AllUppercaseExample",
    405: "AllLowercaseExample",
    406: "RandomlyMixedExample",
    408: "TrimLeft",
    409: "TrimRight",
    410: "TrimLeftEachLine",
    411: "TrimRightEachLine",
    470: "DigitsExample",
    471: "UppercaseLatinLettersExample",
    472: "LowercaseLatinLettersExample",
    473: "UppercaseLatinDiacriticsExample",
    474: "LowercaseLatinDiacriticsExample",
    475: "UppercaseCyrillicLettersExample",
    476: "LowercaseCyrillicLettersExample",
    477: "UppercaseGreekLettersExample",
    478: "LowercaseGreekLettersExample",
    500: "DragFilesOrAddFilesFolder",
    501: "DragFilesOrAddFilesSearchFolder",
    507: "ConfigureColumnsDots",
    523: "ProcessAllOrSelectedFiles",
    525: "ProcessAllOrSelectedFile",
    643: "NumberSerial",
    681: "SaveActionListChanges",
    682: "SaveActionList",
    733: "SpecifyContextMenuEntry",
    744: "SpecifyAutoStart",
    810: "ReportBugOrSuggestImprovement",
    874: "Ellinika",
    875: "EnglishOwnName",
    878: "Russkiy",
    880: "EllinikaGreek",
    881: "EnglishCaption",
    884: "RusskiyRussian",
    953: "SaveUnfinishedList",
    984: "PrintExport",
    1035: "YesLowerCase",
    1036: "NoLowerCase",
    1038: "FolderLevelColon",
    1073: "FilesListedWithoutDetailsAccessDenied",
    1074: "FilesListedWithoutDetailsUnreadable",
    1113: "ThisWaitsForANewThread",
}
# Ids that nothing writes; they get no name.
UNWRITTEN = {0} | set(range(816, 873))

# Links in the texts go through these two macros of texts/SprPublisher.h.
TOKENS = {"{SITE}": "OMBRIX_PUBLISHER_SITE", "{HOST}": "OMBRIX_PUBLISHER_HOST"}
LINE_RE = re.compile(r'^(\d+) "(.*)"$')
CODE_TEXT_RE = re.compile(r'^#= (\d+) "(.*)"$')


class DataError(Exception):
    pass


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            nxt = text[i + 1:i + 2]
            mapped = {"r": "\r", "n": "\n", "t": "\t", "\\": "\\"}.get(nxt)
            if mapped is None:
                raise DataError(f"{where}: unknown escape \\{nxt}")
            out.append(mapped)
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_table(path, code_texts=False):
    """Returns [(id, text)] in file order; with code_texts the `#= id "text"`
    lines (the English texts written by code) instead of the table's texts."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            where = f"{os.path.basename(path)}:{number}"
            if code_texts:
                if not line.startswith("#="):
                    continue
                m = CODE_TEXT_RE.match(line)
                if not m:
                    raise DataError(f"{where}: not of the form #= id \"text\"")
            elif not line or line.startswith("#"):
                continue
            else:
                m = LINE_RE.match(line)
                if not m:
                    raise DataError(f"{where}: not of the form id \"text\"")
            text = unescape(m.group(2), where)
            if not text:
                raise DataError(f"{where}: empty text")
            rows.append((int(m.group(1)), text))
    return rows


def check_table(code, rows):
    seen = set()
    for text_id, _ in rows:
        if text_id not in ENGLISH_IDS:
            raise DataError(f"{code}: id {text_id} is not a text of the tables")
        # Only a translation may set a common id twice (the later line wins).
        if text_id in seen and (code == "EN" or text_id >= PROGRAM_TEXT_BASE):
            raise DataError(f"{code}: id {text_id} set twice")
        seen.add(text_id)
    if code == "EN" and seen != ENGLISH_IDS:
        missing = sorted(ENGLISH_IDS - seen)
        raise DataError(f"EN: ids without text: {missing[:20]}")


def cpp_literal(text):
    """A C++ string literal (possibly spliced with the address macros)."""
    parts = re.split(r"(\{SITE\}|\{HOST\})", text)
    pieces = []
    for part in parts:
        if part in TOKENS:
            pieces.append(TOKENS[part])
            continue
        if not part:
            continue
        esc = (part.replace("\\", "\\\\").replace('"', '\\"')
               .replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t"))
        pieces.append(f'"{esc}"')
    return " ".join(pieces) if pieces else '""'


def generate(code, rows):
    common = [(i, t) for i, t in rows if i < PROGRAM_TEXT_BASE]
    program = [(i - PROGRAM_TEXT_BASE, t) for i, t in rows if i >= PROGRAM_TEXT_BASE]
    out = [
        f"// Generated by tools/gen_texts.py from texts/data/{code.lower()}.txt: edit the data file",
        "// and run the generator again instead of changing this file.",
        '#include "texts/SprPublisher.h"',
        '#include "texts/SprTextData.h"',
        "",
        "namespace ombrix {",
        "",
    ]
    for name, table, key in (("Common", common, "id"), ("Program", program, "ordinal")):
        if table:
            out.append("namespace {")
            out.append(f"constexpr TTextPair k{name}Texts{code}[] = {{")
            for key_value, text in table:
                out.append(f"    {{{key_value}, {cpp_literal(text)}}},")
            out.append("};")
            out.append("} // namespace")
            out.append(f"constinit const TTextPairs {name}Texts{code}{{k{name}Texts{code}}};")
        else:
            out.append(f"constinit const TTextPairs {name}Texts{code}{{}};")
        out.append("")
    out.append("} // namespace ombrix")
    return "\n".join(out) + "\n"


def text_id_name(text):
    # Accented Latin letters count as their base letters ("Español" -> Espanol).
    text = unicodedata.normalize("NFKD", re.sub(r"\{SITE\}|\{HOST\}", "", text))
    text = "".join(c for c in text if not unicodedata.combining(c))
    words = re.findall(r"[A-Za-z0-9]+", text)[:NAME_WORDS]
    return "".join(w[0].upper() + w[1:] for w in words)


def comment_text(text, limit=70):
    """The text for a comment, quoted so that no line ends in a backslash."""
    text = text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")
    return f'"{text}"' if len(text) <= limit else f'"{text[:limit]}"...'


def check_code_texts(rows):
    ids = [text_id for text_id, _ in rows]
    written = NOT_IN_DATA - UNWRITTEN
    if len(ids) != len(set(ids)) or set(ids) != written:
        raise DataError(f"EN: the #= lines must give each fixed and derived id once; "
                        f"missing {sorted(written - set(ids))[:20]}, "
                        f"not fixed or derived {sorted(set(ids) - written)[:20]}")


def text_id_names(rows):
    """Returns [(id, name, English text)] by id for every written id."""
    for text_id in NAMES:
        if text_id in UNWRITTEN or not 0 < text_id < TABLE_SIZE:
            raise DataError(f"NAMES: id {text_id} is no text")
    entries = [(i, NAMES.get(i) or text_id_name(t), t) for i, t in rows]
    by_name = {}
    for text_id, name, _ in entries:
        if not re.fullmatch(r"[A-Z0-9][A-Za-z0-9]*", name):
            raise DataError(f"id {text_id}: no name can be made of its text, give it one in NAMES")
        by_name.setdefault(name, []).append(text_id)
    clashes = {n: ids for n, ids in by_name.items() if len(ids) > 1}
    if clashes:
        listed = "; ".join(f"tx{n}: {ids}" for n, ids in sorted(clashes.items()))
        raise DataError(f"ids with the same name, give all but one a name in NAMES: {listed}")
    return sorted(entries)


def generate_ids(rows):
    out = [
        "// Generated by tools/gen_texts.py from texts/data/en.txt: edit the data file (or the",
        "// generator's names) and run the generator again instead of changing this file.",
        "#pragma once",
        "// Text ids by name: the index of each text in TextTable (SprResGlobal.h),",
        "// named after its English text, which the comment repeats.",
        "#include <cstdint>",
        "",
        "namespace ombrix {",
        "",
    ]
    for text_id, name, text in text_id_names(rows):
        out.append(f"constexpr int32_t tx{name} = {text_id}; // {comment_text(text)}")
    out.append("")
    out.append("} // namespace ombrix")
    return "\n".join(out) + "\n"


def write_or_check(target, text, check, stale):
    current = None
    if os.path.exists(target):
        with open(target, encoding="utf-8") as f:
            current = f.read()
    if current == text:
        return
    if check:
        stale.append(os.path.relpath(target, ROOT))
    else:
        with open(target, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    try:
        for code in CODES:
            path = os.path.join(DATA_DIR, code.lower() + ".txt")
            rows = read_table(path)
            check_table(code, rows)
            write_or_check(os.path.join(OUT_DIR, f"SprTexts{code}.cpp"), generate(code, rows), check, stale)
            if code == "EN":
                code_rows = read_table(path, code_texts=True)
                check_code_texts(code_rows)
                write_or_check(os.path.join(OUT_DIR, "SprTextIds.h"), generate_ids(rows + code_rows), check, stale)
    except (DataError, OSError) as e:
        print(f"gen_texts: {e}", file=sys.stderr)
        return 2
    if stale:
        print("gen_texts: stale, run tools/gen_texts.py: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
