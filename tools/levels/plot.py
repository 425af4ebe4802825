#!/usr/bin/env python3
"""Draws the difficulty curve of the level list (from `ferrylogic check --curve`) over the
difficulties of the generator's catalogues, as SVG; a PNG beside it when rsvg-convert is there.

usage: plot.py [--game build/ci/ferrylogic] [--content content] --out curve.svg
"""
import argparse
import json
import os
import shutil
import subprocess
import tempfile

from build import CHAPTERS, SEEDS, catalogue

W, H = 1200, 640
LEFT, RIGHT, TOP, BOTTOM = 70, 230, 60, 70
COLOURS = ["#8d99ae", "#5c677d", "#2a9d8f", "#e9c46a", "#f4a261", "#e76f51", "#9b5de5",
           "#00bbf9", "#f15bb5", "#00f5d4"]


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--game", default="build/ci/ferrylogic")
    ap.add_argument("--content", default="content")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        tsv = os.path.join(tmp, "curve.tsv")
        subprocess.run([a.game, "--content-dir", a.content, "check", "--curve", tsv],
                       check=True, stdout=subprocess.DEVNULL)
        rows = [line.rstrip("\n").split("\t") for line in open(tsv, encoding="utf-8")][1:]
    levels = [(int(r[0]), float(r[1])) for r in rows]
    pool = [p["difficulty"] for p in catalogue(a.game, a.content)]
    lst = json.load(open(os.path.join(a.content, "levels", "list.json"), encoding="utf-8"))
    chapters = next(c for c in lst["components"] if c["type"] == "DataLevels")["lsChapter"]

    top = max([d for _, d in levels] + pool) * 1.05
    n = len(levels)
    px = lambda i: LEFT + (i - 0.5) / n * (W - LEFT - RIGHT)  # noqa: E731
    py = lambda d: H - BOTTOM - d / top * (H - TOP - BOTTOM)  # noqa: E731
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'font-family="DejaVu Sans, sans-serif" font-size="13">' % (W, H),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="28" font-size="18" font-weight="bold">Difficulty of the %d levels, '
           'by chapter, and of the catalogues (seeds %s)</text>'
           % (LEFT, n, ", ".join(map(str, SEEDS)))]
    for k, c in enumerate(chapters):
        x0, x1 = px(c["FIRST"] - 0.5), px(c["LAST"] + 0.5)
        out.append('<rect x="%.1f" y="%d" width="%.1f" height="%d" fill="%s" opacity="0.12"/>'
                   % (x0, TOP, x1 - x0, H - TOP - BOTTOM, COLOURS[k % len(COLOURS)]))
        title = CHAPTERS[k]["en"] if k < len(CHAPTERS) else c["TITLE"]
        out.append('<text transform="translate(%.1f,%d) rotate(-90)" font-size="12" '
                   'fill="#333">%d. %s</text>' % (x0 + 14, TOP + 8 + 250, k + 1, esc(title)))
    for d in range(0, int(top) + 1, 2):
        out.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#ddd"/>'
                   % (LEFT, W - RIGHT, py(d), py(d)))
        out.append('<text x="%d" y="%.1f" text-anchor="end">%d</text>' % (LEFT - 8, py(d) + 4, d))
    for i in range(10, n + 1, 10):
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>'
                   % (px(i), H - BOTTOM + 18, i))
    out.append('<text x="%d" y="%d" text-anchor="middle">level</text>'
               % ((LEFT + W - RIGHT) // 2, H - BOTTOM + 40))
    out.append('<text transform="translate(22,%d) rotate(-90)" text-anchor="middle">'
               'difficulty</text>' % ((TOP + H - BOTTOM) // 2))
    pts = " ".join("%.1f,%.1f" % (px(i), py(d)) for i, d in levels)
    out.append('<polyline points="%s" fill="none" stroke="#264653" stroke-width="1.5"/>' % pts)
    for i, d in levels:
        chapter = next((k for k, c in enumerate(chapters) if c["FIRST"] <= i <= c["LAST"]), 0)
        out.append('<circle cx="%.1f" cy="%.1f" r="3.5" fill="%s" stroke="#264653"/>'
                   % (px(i), py(d), COLOURS[chapter % len(COLOURS)]))
    # The catalogue as a histogram on the right, one bar per half unit.
    bins = {}
    for d in pool:
        bins[int(d * 2)] = bins.get(int(d * 2), 0) + 1
    most = max(bins.values())
    x0 = W - RIGHT + 30
    out.append('<text x="%d" y="%d">catalogue: %d puzzles</text>' % (x0, TOP - 8, len(pool)))
    for b, count in bins.items():
        y1, y0 = py(b / 2), py((b + 1) / 2)
        out.append('<rect x="%d" y="%.1f" width="%.1f" height="%.1f" fill="#adb5bd"/>'
                   % (x0, y0, count / most * (RIGHT - 50), y1 - y0 - 1))
    out.append("</svg>")
    with open(a.out, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    if shutil.which("rsvg-convert"):
        subprocess.run(["rsvg-convert", a.out, "-o", os.path.splitext(a.out)[0] + ".png"],
                       check=True)


if __name__ == "__main__":
    main()
