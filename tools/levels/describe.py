#!/usr/bin/env python3
"""Writes the puzzle description of level files (content/puzzles/LevelN.json): the title, the
seats, the cast in lineup order with the fields its character kinds have, and the rules with
character names in place of references. `ferrylogic make-level` makes a level back from it.

usage: describe.py OUTDIR LEVEL.json...
"""
import json
import os
import sys

from layout import pretty  # the level files' own layout of JSON

SEATS = {"prefabs/boat1": 1, "prefabs/boat": 2, "prefabs/boat3": 3,
         "prefabs/boat4": 4, "prefabs/boat5": 5, "prefabs/boat6": 6}
# Fields that only show something (clouds over the banks) or that the description derives.
SHOWN = {"cloud", "Cloud", "Clould", "boat", "G1"}


def name(ref):
    return ref.rsplit("/", 1)[-1]


def describe(level):
    top = {c["name"]: c for c in level["children"]}
    boat = top["Boat"]["use"]
    d = {"title": level.get("comment", level["name"]), "seats": SEATS[boat]}
    if level.get("tag") == "weightlevel":
        d["limit"] = 100
    cast = []
    for bank in ("Shore1", "Shore2"):
        for c in top[bank].get("children", []):
            m = {"name": c["name"], "look": c["vars"]["look"]}
            if c.get("tag") != "rower":
                m["rows"] = False
            if bank == "Shore2":
                m["bank"] = 2
            for comp in c.get("components", []):
                for k, v in comp.items():
                    if k == "type":
                        continue
                    if k == "saviour":
                        m[k] = [name(r) for r in v]
                    elif k == "Notcompatible":
                        m[k] = [[name(r) for r in g["NC"]] for g in v]
                    else:
                        m[k] = v
            cast.append(m)
    d["cast"] = cast
    rules = []
    for comp in level.get("components", []):
        if comp["type"] in ("levelhint", "helperlevel", "helperlevel2"):
            continue  # the stored solution and the tutorials are the level's, not the puzzle's
        r = {"type": comp["type"]}
        for k, v in comp.items():
            if k == "type" or k in SHOWN:
                continue
            r[k] = [name(x) for x in v] if isinstance(v, list) else v
        rules.append(r)
    d["rules"] = rules
    return d


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    for path in sys.argv[2:]:
        level = json.load(open(path, encoding="utf-8"))
        out = os.path.join(sys.argv[1], os.path.basename(path))
        with open(out, "w", encoding="utf-8") as f:
            f.write(pretty(describe(level)) + "\n")
