#!/usr/bin/env python3
"""Rebuilds the made levels and the level list: levels 1-25 stay as they are; the rest are
chosen from the generator's catalogues, chapter by chapter, each chapter from the families of
its theme and a band of difficulty above the one before, so that from level 26 on the
difficulty rises level by level. Writes content/puzzles/LevelN.json (N > 25), makes each level
with `ferrylogic make-level` (content/levels/LevelN.json, texts in content/i18n/made.json,
which is written afresh with the chapter titles), and content/levels/list.json with its
chapters. Run `ferrylogic check` afterwards.

usage: build.py [--game build/ci/ferrylogic] [--content content] [--curve OUT.tsv]

The same seeds and the same ferrylogic give the same levels.
"""
import argparse
import glob
import json
import os
import subprocess
import sys
import tempfile

from layout import pretty  # the level files' own layout of JSON

HAND_MADE = 25   # levels 1..25 are the designers' own: kept as they are
SEEDS = [1, 2, 3, 4]
MAX_CAST = 10    # more characters than this do not fit a phone's banks
MAX_SEATS = 3    # boats of 4 to 6 seats have no pictures yet

# title, Hindi title (short: the map's chapter sign holds about 17 letters with the stars), first,
# last (levels of the designers), or families and a band of difficulty [low, high).
CHAPTERS = [
    {"en": "First crossings", "hi": "पहली यात्राएँ", "levels": (1, 12)},
    {"en": "Old riddles", "hi": "पुरानी पहेलियाँ", "levels": (13, 25)},
    {"en": "Animals ashore", "hi": "किनारे पर जानवर",
     "families": ["enemies", "sworn", "hunters"], "band": (4.8, 7.0)},
    {"en": "Keep watch", "hi": "चौकसी",
     "families": ["traitors", "combinations:Traitor among missionaries", "thieves", "priest"],
     "band": (7.0, 7.9)},
    {"en": "Families afloat", "hi": "नाव में परिवार",
     "families": ["boysgirls", "mothers", "strongest", "scales", "couples"], "band": (7.9, 9.6)},
    {"en": "Jealous hearts", "hi": "जलन भरे दिल",
     "families": ["couples", "mothers", "enemies"], "band": (9.6, 12.4)},
    {"en": "The missionaries", "hi": "साधु और पुजारी",
     "families": ["missionaries", "priest"], "band": (12.4, 13.05)},
    {"en": "Against the clock", "hi": "घड़ी से होड़",
     "families": ["lantern", "scales", "combinations:Couples against the clock"],
     "band": (13.05, 99)},
]
PER_CHAPTER = 13


def family_of(p):
    return p["family"] + ":" + p["description"]["title"]


def fits(p):
    d = p["description"]
    if d["seats"] > MAX_SEATS or len(d["cast"]) > MAX_CAST:
        return False
    # Guards of guards get no marks, and more than four couples more marks than colours:
    # the player could not see who protects whom.
    if p["family"] == "families":
        return False
    if p["family"] == "couples" and len(d["cast"]) > 8:
        return False
    return True


def catalogue(game, content):
    known = [os.path.join(content, "puzzles", "Level%d.json" % n)
             for n in range(1, HAND_MADE + 1)]
    pool, keys = [], set()
    with tempfile.TemporaryDirectory() as tmp:
        for seed in SEEDS:
            out = os.path.join(tmp, "catalogue%d.json" % seed)
            args = [game, "generate", "--seed", str(seed), "--out", out]
            for k in known:
                args += ["--known", k]
            subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
            for p in json.load(open(out, encoding="utf-8"))["puzzles"]:
                if p["key"] in keys or not fits(p):
                    continue
                keys.add(p["key"])
                pool.append(p)
    return pool


def variety(p):
    """Puzzles alike in family, cast size and boat count as one kind: a chapter takes a kind
    again only when it has run out of others."""
    d = p["description"]
    return (family_of(p), len(d["cast"]), d["seats"])


def choose(pool, chapter, used):
    low, high = chapter["band"]
    wanted = chapter["families"]

    def belongs(p):
        return any(family_of(p) == f or p["family"] == f for f in wanted)

    cands = [p for p in pool if p["key"] not in used and belongs(p)
             and low <= p["difficulty"] < high]
    cands.sort(key=lambda p: (p["difficulty"], json.dumps(p["description"], sort_keys=True)))
    if len(cands) < PER_CHAPTER:
        sys.exit("build.py: chapter \"%s\" has %d puzzles in its band, %d wanted"
                 % (chapter["en"], len(cands), PER_CHAPTER))
    # Targets spread evenly over the band's puzzles; each takes the nearest puzzle not taken,
    # of a kind not taken yet where one is near.
    # No family more than its share and two: a theme of several families shows them all.
    cap = -(-PER_CHAPTER // len(wanted)) + 2
    picked, kinds, per_family = [], set(), {}
    for t in range(PER_CHAPTER):
        target = cands[0]["difficulty"] + (cands[-1]["difficulty"] - cands[0]["difficulty"]) \
            * t / (PER_CHAPTER - 1)
        free = [p for p in cands if p not in picked]
        free = [p for p in free if per_family.get(p["family"], 0) < cap] or free
        fresh = [p for p in free if variety(p) not in kinds] or free
        best = min(fresh, key=lambda p: (abs(p["difficulty"] - target) + 0.0, p["difficulty"]))
        near = min(free, key=lambda p: abs(p["difficulty"] - target))
        if abs(best["difficulty"] - target) > abs(near["difficulty"] - target) + 0.6:
            best = near
        picked.append(best)
        kinds.add(variety(best))
        per_family[best["family"]] = per_family.get(best["family"], 0) + 1
    picked.sort(key=lambda p: (p["difficulty"], json.dumps(p["description"], sort_keys=True)))
    for p in picked:
        used.add(p["key"])
    return picked


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", default="build/ci/ferrylogic")
    ap.add_argument("--content", default="content")
    ap.add_argument("--curve", help="also write level, chapter, difficulty (TSV) here")
    a = ap.parse_args()
    content = a.content
    pool = catalogue(a.game, content)

    # The made levels of an earlier run go: the list is made again from the start.
    for n in range(HAND_MADE + 1, 1000):
        for d in ("puzzles", "levels"):
            f = os.path.join(content, d, "Level%d.json" % n)
            if os.path.exists(f):
                os.remove(f)
    made = os.path.join(content, "i18n", "made.json")
    phrases = {}
    chapters = []
    levels = list(range(1, HAND_MADE + 1))
    curve = []
    used = set()
    number = HAND_MADE
    titles = {}
    for c, ch in enumerate(CHAPTERS, start=1):
        key = "chapters/%d" % c
        phrases[key] = {"English": ch["en"], "Hindi": ch["hi"]}
        if "levels" in ch:
            first, last = ch["levels"]
            chapters.append({"TITLE": key, "FIRST": first, "LAST": last})
            continue
        first = number + 1
        for p in choose(pool, ch, used):
            number += 1
            d = dict(p["description"])
            # A title of its own: the family's, numbered where the family comes back.
            base = d["title"]
            titles[base] = titles.get(base, 0) + 1
            d["title"] = base if titles[base] == 1 else "%s %d" % (base, titles[base])
            with open(os.path.join(content, "puzzles", "Level%d.json" % number), "w",
                      encoding="utf-8") as f:
                f.write(pretty(d) + "\n")
            levels.append(number)
            curve.append((number, c, p["difficulty"], p["family"]))
        chapters.append({"TITLE": key, "FIRST": first, "LAST": number})

    with open(made, "w", encoding="utf-8") as f:
        f.write(json.dumps({"phrases": phrases}, ensure_ascii=False, indent=2) + "\n")
    for n in range(HAND_MADE + 1, number + 1):
        subprocess.run([a.game, "make-level", os.path.join(content, "puzzles", "Level%d.json" % n),
                        "--out", os.path.join(content, "levels", "Level%d.json" % n)],
                       check=True, stdout=subprocess.DEVNULL)

    lines = ['{', '  "name": "LevelList",', '  "components": [', '    {',
             '      "type": "DataLevels",', '      "lsLevel": [']
    lines += ['        {"ID": %d, "NAME_LEVEL": "levels/Level%d"}%s'
              % (n, n, "," if n != levels[-1] else "") for n in levels]
    lines += ['      ],', '      "lsChapter": [']
    lines += ['        {"TITLE": "%s", "FIRST": %d, "LAST": %d}%s'
              % (c["TITLE"], c["FIRST"], c["LAST"], "," if i + 1 < len(chapters) else "")
              for i, c in enumerate(chapters)]
    lines += ['      ]', '    }', '  ]', '}']
    with open(os.path.join(content, "levels", "list.json"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    if a.curve:
        with open(a.curve, "w", encoding="utf-8") as f:
            f.write("level\tchapter\tdifficulty\tfamily\n")
            for row in curve:
                f.write("%d\t%d\t%.2f\t%s\n" % row)
    print("%d levels in %d chapters" % (number, len(chapters)))


if __name__ == "__main__":
    main()
