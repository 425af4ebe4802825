"""Splits the web build's content in two: what the map needs, which the page downloads before
the game starts, and the levels' pictures, which it fetches once the map is up.

  split_content.py STAGE PACK LIST

STAGE holds the content as the game reads it (STAGE/content/...). The pictures of the level
folders that neither the main scene nor the screens and inventory it is made of name are moved
out of STAGE into PACK: a little-endian 32-bit length, a JSON list of {"path", "size"} of that
length, then the files' bytes in the list's order. LIST gets their paths, folder by folder
({"content/art/characters": ["wolf.png", ...]}): the page lays them out as empty files before
the game starts, so whatever lists or looks for pictures (the editor's cast, a made level's
badges) finds them all, and fills them in when PACK comes. A picture drawn before then is
waited for (app/window/game_loop.hpp); one the map turns out to need only makes the map later.
"""
import json
import os
import re
import struct
import sys

# Where the levels' own pictures live: the cast, the banks and boats, moods and badges.
LEVEL_FOLDERS = ("art/characters", "art/scenery", "art/moods", "art/badges")
# What the map screen is made of: the main scene, the templates of its screens and popups, and
# the inventory whose choices the map's marker wears.
MAP_SOURCES = ("scenes", "ui", "inventory")
PICTURE = re.compile(r'"(art/[^"$]+)"')


def named_by_map(content):
    named = set()
    for source in MAP_SOURCES:
        for top, _, files in os.walk(os.path.join(content, source)):
            for name in files:
                if name.endswith(".json"):
                    with open(os.path.join(top, name), encoding="utf-8") as f:
                        named.update(PICTURE.findall(f.read()))
    return named


def later_pictures(content):
    keep = named_by_map(content)
    out = []
    for folder in LEVEL_FOLDERS:
        for top, _, files in os.walk(os.path.join(content, folder)):
            for name in sorted(files):
                if not name.endswith(".png"):
                    continue
                rel = os.path.relpath(os.path.join(top, name), content).replace(os.sep, "/")
                if rel[:-len(".png")] not in keep:
                    out.append(rel)
    return sorted(out)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: split_content.py STAGE PACK LIST")
    stage, pack, listing = sys.argv[1:]
    content = os.path.join(stage, "content")
    later = later_pictures(content)
    index, blobs = [], []
    for rel in later:
        path = os.path.join(content, rel)
        with open(path, "rb") as f:
            blobs.append(f.read())
        index.append({"path": "content/" + rel, "size": len(blobs[-1])})
        os.remove(path)
    head = json.dumps(index, separators=(",", ":")).encode("utf-8")
    with open(pack, "wb") as f:
        f.write(struct.pack("<I", len(head)))
        f.write(head)
        for b in blobs:
            f.write(b)
    folders = {}
    for rel in later:
        folder, _, name = ("content/" + rel).rpartition("/")
        folders.setdefault(folder, []).append(name)
    with open(listing, "w", encoding="utf-8") as f:
        json.dump(folders, f, separators=(",", ":"))
    print(f"split_content: {len(later)} level pictures ({sum(len(b) for b in blobs)} bytes) "
          f"fetched after the map", file=sys.stderr)


if __name__ == "__main__":
    main()
