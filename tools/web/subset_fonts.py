"""Cuts the game's fonts down to the characters it can show, for the web build's download.

  subset_fonts.py CONTENT_DIR [SOURCE_DIR...]

Reads every text in CONTENT_DIR's JSON files (levels, phrases in both languages, the scenes'
labels and the ads) and every character outside ASCII in the C++ sources under SOURCE_DIRs
(texts the code writes itself), adds printable ASCII (numbers and names made at run time),
and rewrites each font that CONTENT_DIR/fonts/fonts.json names with only those characters.
The shaping tables stay whole: Devanagari's conjuncts, vowel signs and reordering come from
glyphs that no character names, and the subsetter keeps every glyph the tables reach.
Hinting and metrics stay too, so the text draws exactly as with the whole font.
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def characters(content, sources):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder, _, files in os.walk(content):
        for name in files:
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    for s in strings(json.load(f)):
                        chars.update(s)
    for source in sources:
        for folder, _, files in os.walk(source):
            for name in files:
                if name.endswith((".cpp", ".hpp")):
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        chars.update(c for c in f.read() if ord(c) > 0x7F)
    # Controls and the joiners' neighbours: shaping may need the joiners and the dotted circle.
    chars.update("\u200c\u200d\u25cc\u00a0")
    return {c for c in chars if ord(c) >= 0x20}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    content, sources = sys.argv[1], sys.argv[2:]
    chars = characters(content, sources)
    with open(os.path.join(content, "fonts", "fonts.json"), encoding="utf-8") as f:
        families = json.load(f)
    files = sorted({v for fam in families.values() for k, v in fam.items() if k != "script"})
    for rel in files:
        path = os.path.join(content, rel)
        before = os.path.getsize(path)
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.notdef_outline = True
        options.glyph_names = False
        font = TTFont(path)
        # Only what this font has: the other script's characters are the other font's.
        cmap = font.getBestCmap()
        keep = sorted(ord(c) for c in chars if ord(c) in cmap)
        sub = subset.Subsetter(options)
        sub.populate(unicodes=keep)
        sub.subset(font)
        font.save(path)
        print(f"{rel}: {len(keep)} characters, {before} -> {os.path.getsize(path)} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
