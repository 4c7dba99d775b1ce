#!/usr/bin/python3
"""Writes the game's two faces cut down to the characters it can show, for the browser build.

Kept: printable ASCII and Latin-1, general punctuation, every Hangul syllable and jamo (a
nickname may hold any of them, and the input method shows jamo while composing), and every
other character found in the text tables and in the program's own strings. Dropped: Hanja and
the rest, and the font editor's private tables. Output is the same for the same input.

    subset_fonts.py --font-dir /usr/share/fonts/truetype/nanum --out OUT/Fonts \
                    --texts assets/Datas --texts src
"""
import argparse
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FACES = ("NanumGothic.ttf", "NanumGothicBold.ttf")
RANGES = (
    (0x20, 0x7E),  # ASCII
    (0xA0, 0xFF),  # Latin-1
    (0x2000, 0x206F),  # general punctuation
    (0x1100, 0x11FF),  # Hangul jamo
    (0x3130, 0x318F),  # Hangul compatibility jamo
    (0xAC00, 0xD7A3),  # Hangul syllables
    (0xFFFD, 0xFFFD),  # the replacement character
)
TEXT_SUFFIXES = (".csv", ".cpp", ".h", ".json", ".txt")


def used_characters(folders):
    chars = set()
    for folder in folders:
        for base, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    return chars


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--font-dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--texts", action="append", default=[])
    args = ap.parse_args()

    wanted = used_characters(args.texts)
    for lo, hi in RANGES:
        wanted.update(range(lo, hi + 1))
    os.makedirs(args.out, exist_ok=True)
    for face in FACES:
        source = os.path.join(args.font_dir, face)
        if not os.path.isfile(source):
            print(f"subset_fonts: missing {source} (install fonts-nanum)", file=sys.stderr)
            return 1
        font = TTFont(source, recalcTimestamp=False)
        options = subset.Options()
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.glyph_names = False
        # No hinting programs: FreeType hints the outlines itself at the game's sizes, and the
        # programs are about half of the compressed download of these faces.
        options.hinting = False
        options.drop_tables += ["TSI0", "TSI1", "TSI2", "TSI3", "TSI5", "DSIG"]
        sub = subset.Subsetter(options)
        sub.populate(unicodes=sorted(wanted & set(font.getBestCmap())))
        sub.subset(font)
        target = os.path.join(args.out, face)
        font.save(target + ".tmp")
        os.replace(target + ".tmp", target)
        print(f"subset_fonts: {face}: {os.path.getsize(source)} -> {os.path.getsize(target)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
