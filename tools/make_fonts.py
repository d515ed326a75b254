#!/usr/bin/env python3
"""Rebuilds resources/fonts/ from Debian's freely licensed font packages.

Needs fonts-roboto-unhinted, fonts-leckerli-one, fonts-sil-doulos and python3-fonttools
(scripts/install-deps.sh installs them). Run it with Debian's own interpreter:

    /usr/bin/python3 tools/make_fonts.py

The sans weights and the display face are copied unchanged. The phonetic face is cut down from
an IPA font to the ten vowel symbols the Vowel display shows, placed on the plain letters the
editor draws, and renamed: the source licence reserves its names for unmodified copies.
"""

import shutil
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "resources" / "fonts"

ROBOTO_DIR = Path("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF")
ROBOTO_WEIGHTS = ["Thin", "Light", "Regular", "Medium", "Bold", "BoldItalic", "Black"]
DISPLAY_FONT = Path("/usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf")
IPA_FONT = Path("/usr/share/fonts/truetype/doulos/DoulosSIL-Regular.ttf")

# Letter the display draws -> IPA vowel of the formant table, in the table's order.
VOWEL_CODES = [
    ("i", 0x0069),  # i
    ("Y", 0x026A),  # ɪ
    ("U", 0x025B),  # ɛ
    ("A", 0x00E6),  # æ
    ("a", 0x0251),  # ɑ
    ("o", 0x0254),  # ɔ
    ("H", 0x028A),  # ʊ
    ("u", 0x0075),  # u
    ("V", 0x028C),  # ʌ
    ("C", 0x025D),  # ɝ
]

PHONETIC_FAMILY = "KaTrivex Phonetic"
PHONETIC_PS_NAME = "KaTrivexPhonetic-Regular"
PHONETIC_FILE = "KaTrivexPhonetic-Regular.ttf"


def copy_unchanged():
    for weight in ROBOTO_WEIGHTS:
        shutil.copyfile(ROBOTO_DIR / f"Roboto-{weight}.ttf", OUT / f"Roboto-{weight}.ttf")
    shutil.copyfile(DISPLAY_FONT, OUT / DISPLAY_FONT.name)


def make_phonetic():
    font = TTFont(str(IPA_FONT), recalcTimestamp=False)
    source_cmap = font.getBestCmap()
    ipa_glyphs = {letter: source_cmap[code] for letter, code in VOWEL_CODES}

    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "Silt", "Silf", "Glat", "Gloc", "Feat", "Sill"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[code for _, code in VOWEL_CODES] + [0x20])
    subsetter.subset(font)

    mapping = {ord(letter): glyph for letter, glyph in ipa_glyphs.items()}
    mapping[0x20] = source_cmap[0x20]
    tables = []
    for platform, encoding in ((0, 3), (3, 1)):
        table = cmap_format_4(4)
        table.platformID, table.platEncID, table.language = platform, encoding, 0
        table.cmap = dict(mapping)
        tables.append(table)
    font["cmap"].tables = tables

    os2 = font["OS/2"]
    os2.usFirstCharIndex = min(mapping)
    os2.usLastCharIndex = max(mapping)
    os2.recalcUnicodeRanges(font)

    names = font["name"]
    copyright_notice = names.getDebugName(0)
    licence = names.getDebugName(13)
    licence_url = names.getDebugName(14)
    version = names.getDebugName(5)
    names.names = []
    entries = {
        0: copyright_notice + ". Modified: reduced to ten vowel symbols on remapped codes.",
        1: PHONETIC_FAMILY,
        2: "Regular",
        3: f"{PHONETIC_PS_NAME}: {version}",
        4: f"{PHONETIC_FAMILY} Regular",
        5: version,
        6: PHONETIC_PS_NAME,
        13: licence,
        14: licence_url,
    }
    for name_id, text in entries.items():
        names.setName(text, name_id, 3, 1, 0x409)
        names.setName(text, name_id, 1, 0, 0)

    font.save(str(OUT / PHONETIC_FILE))


def debian_ofl_text(copyright_file):
    """The OFL paragraph of a Debian copyright file, unfolded."""
    out, inside = [], False
    for line in Path(copyright_file).read_text().split("\n"):
        if line.startswith("License: OFL-1.1") and not inside:
            inside = True
            continue
        if inside:
            if line and not line.startswith(" "):
                if out:
                    break
                continue
            text = line[1:] if line.startswith(" ") else line
            out.append("" if text == "." else text)
    return "\n".join(out).strip() + "\n"


def write_licences():
    roboto = Path("/usr/share/common-licenses/Apache-2.0").read_text()
    (OUT / "Roboto-LICENSE.txt").write_text(
        "Roboto (Roboto-*.ttf), copied unchanged from Debian's fonts-roboto-unhinted.\n"
        "Copyright 2015 Google Inc. Licensed under the Apache License, Version 2.0:\n\n" + roboto)
    (OUT / "LeckerliOne-OFL.txt").write_text(
        "Leckerli One (LeckerliOne-Regular.ttf), copied unchanged from Debian's fonts-leckerli-one.\n\n"
        + debian_ofl_text("/usr/share/doc/fonts-leckerli-one/copyright"))
    licence = TTFont(str(OUT / PHONETIC_FILE))["name"].getDebugName(13)
    (OUT / "KaTrivexPhonetic-OFL.txt").write_text(
        "KaTrivex Phonetic (KaTrivexPhonetic-Regular.ttf) is a Modified Version, made by tools/make_fonts.py\n"
        "from Debian's fonts-sil-doulos: ten IPA vowel glyphs kept and placed on plain letter codes, renamed\n"
        "because the licence reserves the original names.\n\n" + licence + "\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    copy_unchanged()
    make_phonetic()
    write_licences()
    return 0


if __name__ == "__main__":
    sys.exit(main())
