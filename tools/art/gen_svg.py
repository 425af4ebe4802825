#!/usr/bin/env python3
"""Writes the SVG sources of the game's scenery and interface art into content/art/src/.

The SVGs are committed; this script is how they were made and how to change them
(edit, run it, then run bake.sh). Decorations use a fixed random seed, so the output
is the same on every run. Only the Python standard library is used.
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.normpath(os.path.join(HERE, "..", "..", "content", "art", "src"))
ART = os.path.dirname(SRC)

# One warm palette for everything: flat fills, soft brown outlines, round joins.
INK = "#6b4226"          # outline
CREAM = "#fff4dc"
WOOD = "#c8793f"
WOOD_DARK = "#8f5128"
WOOD_LIGHT = "#e6a867"
GRASS = "#84c95a"
GRASS_DARK = "#5fa843"
GRASS_LIGHT = "#9ed872"
SAND = "#f1d79b"
SAND_DARK = "#c9a566"
WATER = "#4fb3e6"
WATER_DARK = "#3b9bd2"
WATER_LIGHT = "#8fd6f6"
GOLD = "#ffcc33"
GOLD_LIGHT = "#ffe680"
GOLD_DARK = "#b86e00"


def f(v):
    """Compact number formatting for path data."""
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{d}{body}\n</svg>\n')


def write(name, text):
    os.makedirs(SRC, exist_ok=True)
    with open(os.path.join(SRC, name + ".svg"), "w", encoding="utf-8") as fh:
        fh.write(text)


def smooth_path(pts, closed=False):
    """Catmull-Rom spline through pts as cubic Bezier path data."""
    n = len(pts)
    if closed:
        get = lambda i: pts[i % n]
        segs = range(n)
    else:
        get = lambda i: pts[max(0, min(n - 1, i))]
        segs = range(n - 1)
    d = [f"M{f(pts[0][0])},{f(pts[0][1])}"]
    for i in segs:
        p0, p1, p2, p3 = get(i - 1), get(i), get(i + 1), get(i + 2)
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}")
    if closed:
        d.append("Z")
    return " ".join(d)


# ---------------------------------------------------------------- small props

def cloud(cx, cy, s, fill="#ffffff", shade="#d3ebfa"):
    """A flat cartoon cloud: puffs on a flat base, with a bluish underside."""
    puffs = [(-0.9, 0.1, 0.45), (-0.4, -0.25, 0.6), (0.25, -0.35, 0.7), (0.85, 0.0, 0.5)]
    def layer(dy, colour):
        out = [f'<g fill="{colour}">']
        for px, py, r in puffs:
            out.append(f'<circle cx="{f(cx + px * s)}" cy="{f(cy + py * s + dy)}" r="{f(r * s)}"/>')
        out.append(f'<rect x="{f(cx - 1.3 * s)}" y="{f(cy + dy)}" width="{f(2.6 * s)}" '
                   f'height="{f(0.5 * s)}" rx="{f(0.25 * s)}"/>')
        out.append("</g>")
        return "".join(out)
    return layer(0.12 * s, shade) + layer(0, fill)


def tuft(x, y, s, colour):
    return (f'<path d="M{f(x - 6 * s)},{f(y)} l{f(-3 * s)},{f(-10 * s)} M{f(x)},{f(y)} '
            f'l0,{f(-14 * s)} M{f(x + 6 * s)},{f(y)} l{f(3 * s)},{f(-10 * s)}" '
            f'stroke="{colour}" stroke-width="{f(3.5 * s)}" stroke-linecap="round" fill="none"/>')


def flower(x, y, s, petal, centre="#ffd54a"):
    out = [f'<g fill="{petal}" stroke="{INK}" stroke-width="{f(1.5 * s)}" stroke-opacity="0.5">']
    for k in range(5):
        a = k * 2 * math.pi / 5 - math.pi / 2
        out.append(f'<circle cx="{f(x + math.cos(a) * 5 * s)}" cy="{f(y + math.sin(a) * 5 * s)}" '
                   f'r="{f(4 * s)}"/>')
    out.append(f'</g><circle cx="{f(x)}" cy="{f(y)}" r="{f(3.2 * s)}" fill="{centre}"/>')
    return "".join(out)


def pebble(x, y, s, fill="#d9c39a"):
    return (f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(11 * s)}" ry="{f(7 * s)}" fill="{fill}" '
            f'stroke="{INK}" stroke-width="{f(2.5 * s)}" stroke-opacity="0.55"/>'
            f'<ellipse cx="{f(x - 3 * s)}" cy="{f(y - 2.5 * s)}" rx="{f(4 * s)}" ry="{f(2 * s)}" '
            f'fill="#ffffff" opacity="0.45"/>')


def tree(x, y, s, rng):
    """Round leafy tree standing at (x, y) (foot of the trunk)."""
    greens = [("#4f9a3a", "#6bbb4b"), ("#3f8d3b", "#5cae47"), ("#5aa83e", "#7cc653")]
    dark, light = rng.choice(greens)
    out = [f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(34 * s)}" ry="{f(9 * s)}" fill="#000" opacity="0.12"/>',
           f'<rect x="{f(x - 7 * s)}" y="{f(y - 46 * s)}" width="{f(14 * s)}" height="{f(46 * s)}" '
           f'rx="{f(5 * s)}" fill="#9a5a2e" stroke="{INK}" stroke-width="{f(3 * s)}"/>']
    blobs = [(-18, -60, 24), (16, -62, 26), (0, -84, 28)]
    out.append(f'<g fill="{INK}">' + "".join(
        f'<circle cx="{f(x + bx * s)}" cy="{f(y + by * s)}" r="{f((r + 3) * s)}"/>' for bx, by, r in blobs) + "</g>")
    out.append(f'<g fill="{dark}">' + "".join(
        f'<circle cx="{f(x + bx * s)}" cy="{f(y + by * s)}" r="{f(r * s)}"/>' for bx, by, r in blobs) + "</g>")
    out.append(f'<g fill="{light}">' + "".join(
        f'<circle cx="{f(x + (bx - 5) * s)}" cy="{f(y + (by - 6) * s)}" r="{f(r * 0.62 * s)}"/>'
        for bx, by, r in blobs) + "</g>")
    if rng.random() < 0.4:  # a few apples
        for ax, ay in [(-14, -58), (12, -70), (2, -90)]:
            out.append(f'<circle cx="{f(x + ax * s)}" cy="{f(y + ay * s)}" r="{f(4.5 * s)}" fill="#e85a4f"/>')
    return "".join(out)


def pine(x, y, s):
    out = [f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(26 * s)}" ry="{f(7 * s)}" fill="#000" opacity="0.12"/>',
           f'<rect x="{f(x - 6 * s)}" y="{f(y - 22 * s)}" width="{f(12 * s)}" height="{f(22 * s)}" '
           f'fill="#9a5a2e" stroke="{INK}" stroke-width="{f(3 * s)}"/>']
    for k, (w, top, bot) in enumerate([(34, -70, -18), (28, -96, -48), (20, -118, -76)]):
        pts = f"{f(x - w * s)},{f(y + bot * s)} {f(x)},{f(y + top * s)} {f(x + w * s)},{f(y + bot * s)}"
        out.append(f'<polygon points="{pts}" fill="#3f8d4b" stroke="{INK}" stroke-width="{f(3 * s)}" '
                   f'stroke-linejoin="round"/>')
        pts2 = f"{f(x - w * 0.55 * s)},{f(y + (bot - 6) * s)} {f(x)},{f(y + (top + 8) * s)} {f(x - 2 * s)},{f(y + (bot - 6) * s)}"
        out.append(f'<polygon points="{pts2}" fill="#5cae5c"/>')
    return "".join(out)


def bush(x, y, s):
    blobs = [(-16, -10, 14), (0, -16, 17), (16, -10, 14)]
    return (f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(32 * s)}" ry="{f(6 * s)}" fill="#000" opacity="0.1"/>'
            + f'<g fill="{INK}">' + "".join(f'<circle cx="{f(x + a * s)}" cy="{f(y + b * s)}" r="{f((r + 3) * s)}"/>' for a, b, r in blobs) + "</g>"
            + f'<g fill="#5aa83e">' + "".join(f'<circle cx="{f(x + a * s)}" cy="{f(y + b * s)}" r="{f(r * s)}"/>' for a, b, r in blobs) + "</g>"
            + f'<g fill="#7cc653">' + "".join(f'<circle cx="{f(x + (a - 3) * s)}" cy="{f(y + (b - 4) * s)}" r="{f(r * 0.55 * s)}"/>' for a, b, r in blobs) + "</g>")


def hut(x, y, s, roof):
    w, h = 70 * s, 50 * s
    return (f'<ellipse cx="{f(x)}" cy="{f(y)}" rx="{f(48 * s)}" ry="{f(9 * s)}" fill="#000" opacity="0.12"/>'
            f'<rect x="{f(x - w / 2)}" y="{f(y - h)}" width="{f(w)}" height="{f(h)}" fill="#fbe3b8" '
            f'stroke="{INK}" stroke-width="{f(3.5 * s)}" stroke-linejoin="round"/>'
            f'<rect x="{f(x - 9 * s)}" y="{f(y - 28 * s)}" width="{f(18 * s)}" height="{f(28 * s)}" rx="{f(3 * s)}" '
            f'fill="#9a5a2e" stroke="{INK}" stroke-width="{f(3 * s)}"/>'
            f'<rect x="{f(x + 16 * s)}" y="{f(y - 38 * s)}" width="{f(13 * s)}" height="{f(13 * s)}" fill="#8fd6f6" '
            f'stroke="{INK}" stroke-width="{f(2.5 * s)}"/>'
            f'<polygon points="{f(x - w / 2 - 10 * s)},{f(y - h + 2 * s)} {f(x)},{f(y - h - 40 * s)} '
            f'{f(x + w / 2 + 10 * s)},{f(y - h + 2 * s)}" fill="{roof}" stroke="{INK}" stroke-width="{f(3.5 * s)}" '
            f'stroke-linejoin="round"/>')


def rock(x, y, s):
    return (f'<path d="M{f(x - 26 * s)},{f(y)} q{f(2 * s)},{f(-26 * s)} {f(22 * s)},{f(-30 * s)} '
            f'q{f(22 * s)},{f(-2 * s)} {f(30 * s)},{f(30 * s)} z" fill="#b9b4ad" stroke="{INK}" '
            f'stroke-width="{f(3 * s)}" stroke-linejoin="round"/>'
            f'<path d="M{f(x - 14 * s)},{f(y - 16 * s)} q{f(6 * s)},{f(-10 * s)} {f(14 * s)},{f(-12 * s)}" '
            f'stroke="#ffffff" stroke-opacity="0.6" stroke-width="{f(4 * s)}" stroke-linecap="round" fill="none"/>')


# ---------------------------------------------------------------- scenery

def sky():
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#6ec3f0"/><stop offset="0.55" stop-color="#bfe6fb"/>'
            '<stop offset="1" stop-color="#fff1d2"/></linearGradient>')
    body = ['<rect width="1080" height="1920" fill="url(#sky)"/>',
            '<circle cx="860" cy="260" r="250" fill="#ffffff" opacity="0.16"/>',
            '<circle cx="860" cy="260" r="175" fill="#ffffff" opacity="0.28"/>',
            f'<circle cx="860" cy="260" r="112" fill="#ffd45c" stroke="#f5b83d" stroke-width="8"/>',
            '<circle cx="830" cy="228" r="40" fill="#ffe58f"/>',
            cloud(230, 300, 110), cloud(640, 520, 80), cloud(160, 860, 70, "#ffffff", "#ddeefa"),
            cloud(900, 1050, 95, "#fffdf6", "#f3e4cc")]
    write("sky", svg(1080, 1920, "\n".join(body), defs))


RIVER_W, RIVER_TILE_H = 520, 480


def river_ripples(rng, w, h, count):
    """Light ripple strokes that stay inside the tile, so tiles join without seams."""
    out = []
    placed = []
    while len(out) < count:
        x = rng.uniform(60, w - 110)
        y = rng.uniform(24, h - 24)
        if any(abs(x - a) < 110 and abs(y - b) < 46 for a, b in placed):
            continue
        placed.append((x, y))
        l = rng.uniform(28, 44)
        op = rng.choice([0.35, 0.5, 0.6])
        out.append(f'<path d="M{f(x)},{f(y)} q{f(l / 2)},{f(-11)} {f(l)},0 t{f(l)},0" fill="none" '
                   f'stroke="#ffffff" stroke-opacity="{op}" stroke-width="6" stroke-linecap="round"/>')
    return "".join(out)


def river():
    rng = random.Random(7)
    ripples = river_ripples(rng, RIVER_W, RIVER_TILE_H, 9)
    shade = ('<linearGradient id="depth" x1="0" y1="0" x2="1" y2="0">'
             f'<stop offset="0" stop-color="{WATER_DARK}"/><stop offset="0.3" stop-color="{WATER}"/>'
             f'<stop offset="0.5" stop-color="#5cbdea"/><stop offset="0.7" stop-color="{WATER}"/>'
             f'<stop offset="1" stop-color="{WATER_DARK}"/></linearGradient>')
    # faint lanes of current
    lanes = (f'<rect x="150" y="0" width="26" height="{RIVER_TILE_H}" fill="#ffffff" opacity="0.06"/>'
             f'<rect x="330" y="0" width="40" height="{RIVER_TILE_H}" fill="#ffffff" opacity="0.05"/>')
    tile = (f'<rect width="{RIVER_W}" height="{RIVER_TILE_H}" fill="url(#depth)"/>' + lanes + ripples)
    write("river_tile", svg(RIVER_W, RIVER_TILE_H, tile, shade))
    band_h = 1920
    body = [f'<rect width="{RIVER_W}" height="{band_h}" fill="url(#depth)"/>']
    for k in range(band_h // RIVER_TILE_H):
        body.append(f'<g transform="translate(0,{k * RIVER_TILE_H})">{lanes}{ripples}</g>')
    write("river", svg(RIVER_W, band_h, "".join(body), shade))


BANK_W, BANK_H = 330, 1920


def bank(name, seed, mirrored):
    """A bank: grass, then a sandy beach whose wavy edge meets the water at x ~ 300-322
    (left bank); the right bank is drawn the same way, mirrored, with its own flowers."""
    rng = random.Random(seed)
    n = 48
    ys = [BANK_H * i / n for i in range(n + 1)]
    shore = [(306 + 9 * math.sin(2 * math.pi * y / 480) + 5 * math.sin(2 * math.pi * y / 190 + 1.3), y) for y in ys]
    grass = [(262 + 12 * math.sin(2 * math.pi * y / 320 + 0.7) + 5 * math.sin(2 * math.pi * y / 120), y) for y in ys]
    # extend the outlines a little past the top and bottom so the edges stay clean
    shore = [(shore[0][0], -20)] + shore + [(shore[-1][0], BANK_H + 20)]
    grass = [(grass[0][0], -20)] + grass + [(grass[-1][0], BANK_H + 20)]

    def region(edge):
        d = smooth_path(edge)
        return d + f" L-10,{BANK_H + 20} L-10,-20 Z"

    body = []
    # a soft wet-sand band and the foam line on the water side
    body.append(f'<path d="{smooth_path([(x + 9, y) for x, y in shore])}" fill="none" stroke="#ffffff" '
                f'stroke-opacity="0.55" stroke-width="6" stroke-linecap="round"/>')
    body.append(f'<path d="{region(shore)}" fill="{SAND}" stroke="{SAND_DARK}" stroke-width="6"/>')
    body.append(f'<path d="{smooth_path([(x - 7, y) for x, y in shore])}" fill="none" stroke="#e4c381" '
                f'stroke-width="10" stroke-linecap="round"/>')
    body.append(f'<path d="{region(grass)}" fill="{GRASS}" stroke="{GRASS_DARK}" stroke-width="6"/>')
    # darker grass patches and light tufts, kept quiet so characters stand out
    for _ in range(9):
        cx, cy = rng.uniform(20, 210), rng.uniform(60, BANK_H - 60)
        body.append(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rng.uniform(40, 80))}" '
                    f'ry="{f(rng.uniform(18, 34))}" fill="#7bc052" opacity="0.8"/>')
    for _ in range(34):
        x, y = rng.uniform(16, 230), rng.uniform(20, BANK_H - 10)
        body.append(tuft(x, y, rng.uniform(0.8, 1.2), GRASS_DARK))
    colours = ["#ffffff", "#ffb3c7", "#fff0a0", "#c9b8ff"]
    for _ in range(16):
        x, y = rng.uniform(20, 230), rng.uniform(30, BANK_H - 30)
        body.append(flower(x, y, rng.uniform(0.9, 1.2), rng.choice(colours)))
    for _ in range(12):
        k = rng.randrange(len(ys))
        gx = 262 + 12 * math.sin(2 * math.pi * ys[k] / 320 + 0.7)
        x = rng.uniform(gx + 10, gx + 34)
        body.append(pebble(x, ys[k] + rng.uniform(-15, 15), rng.uniform(0.7, 1.1)))
    inner = "".join(body)
    if mirrored:
        inner = f'<g transform="matrix(-1 0 0 1 {BANK_W} 0)">{inner}</g>'
    write(name, svg(BANK_W, BANK_H, inner))


def boat_shapes(w, seats, stripe="#3fb5a8"):
    """Wooden rowing boat in three-quarter view. Returns (full picture, front part).
    The front part (hull side and near gunwale) is drawn over seated characters so
    they look as if they sit inside the boat."""
    h = 200
    L, R, mid = 14, w - 14, w / 2
    rim_y = 92
    k = (R - L) * 0.15
    top = f"M{L},{rim_y} C{f(L + k)},{rim_y - 58} {f(R - k)},{rim_y - 58} {R},{rim_y}"
    front = f"C{f(R - k)},{rim_y + 54} {f(L + k)},{rim_y + 54} {L},{rim_y}"
    opening = top + " " + front + " Z"
    keel = (f"M{L},{rim_y} C{f(L + k)},{rim_y + 54} {f(R - k)},{rim_y + 54} {R},{rim_y} "
            f"C{f(R - 20)},{rim_y + 62} {f(R - k * 1.3)},{rim_y + 98} {f(mid)},{rim_y + 100} "
            f"C{f(L + k * 1.3)},{rim_y + 98} {f(L + 20)},{rim_y + 62} {L},{rim_y} Z")
    floor = (f"M{L + 40},{rim_y + 6} C{f(L + k + 30)},{rim_y - 34} {f(R - k - 30)},{rim_y - 34} {R - 40},{rim_y + 6} "
             f"C{f(R - k - 30)},{rim_y + 40} {f(L + k + 30)},{rim_y + 40} {L + 40},{rim_y + 6} Z")
    defs = f'<clipPath id="inside"><path d="{opening}"/></clipPath><clipPath id="hull"><path d="{keel}"/></clipPath>'
    back = []
    back.append(f'<ellipse cx="{f(mid)}" cy="{rim_y + 96}" rx="{f((R - L) * 0.46)}" ry="10" fill="#1d5f8a" opacity="0.25"/>')
    back.append(f'<path d="{opening}" fill="{WOOD_DARK}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    back.append(f'<path d="{floor}" fill="#a9643a"/>')
    # floor boards
    back.append(f'<g clip-path="url(#inside)" stroke="#8a4c26" stroke-width="3" fill="none">'
                f'<path d="M{L + 50},{rim_y - 8} L{R - 50},{rim_y - 8} M{L + 44},{rim_y + 12} L{R - 44},{rim_y + 12}"/></g>')
    # seats: planks across the boat
    seat_w = 38
    xs = [L + (R - L) * (i + 1) / (seats + 1) for i in range(seats)]
    planks = []
    for x in xs:
        planks.append(f'<rect x="{f(x - seat_w / 2)}" y="{rim_y - 60}" width="{seat_w}" height="120" '
                      f'fill="{WOOD_LIGHT}" stroke="{INK}" stroke-width="5"/>'
                      f'<rect x="{f(x - seat_w / 2 + 6)}" y="{rim_y - 60}" width="8" height="120" fill="#f4c68c"/>')
    back.append(f'<g clip-path="url(#inside)">{"".join(planks)}</g>')
    # far gunwale
    back.append(f'<path d="{top}" fill="none" stroke="{WOOD_LIGHT}" stroke-width="12" stroke-linecap="round"/>')
    back.append(f'<path d="{top}" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round" '
                f'transform="translate(0,-6)"/>')
    fr = []
    fr.append(f'<path d="{keel}" fill="{WOOD}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>')
    fr.append(f'<g clip-path="url(#hull)" fill="none">'
              f'<path d="M{L},{rim_y + 22} C{f(L + k)},{rim_y + 70} {f(R - k)},{rim_y + 70} {R},{rim_y + 22}" '
              f'stroke="{stripe}" stroke-width="16"/>'
              f'<path d="M{L},{rim_y + 46} C{f(L + k)},{rim_y + 90} {f(R - k)},{rim_y + 90} {R},{rim_y + 46}" '
              f'stroke="#a86434" stroke-width="3"/>'
              f'<path d="M{L},{rim_y + 62} C{f(L + k)},{rim_y + 104} {f(R - k)},{rim_y + 104} {R},{rim_y + 62}" '
              f'stroke="#a86434" stroke-width="3"/></g>')
    # rivets along the stripe
    for i in range(1, 8):
        t = i / 8
        x = L + (R - L) * t
        y = rim_y + 22 + 4 * 0.75 * 48 * t * (1 - t) * 1.0 + 4
        fr.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="3.5" fill="#ffffff" opacity="0.7"/>')
    near = f"M{R},{rim_y} {front}"
    fr.append(f'<path d="{near}" fill="none" stroke="{WOOD_LIGHT}" stroke-width="12" stroke-linecap="round"/>')
    fr.append(f'<path d="{near}" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round" '
              f'transform="translate(0,6)"/>')
    # bow and stern posts
    for x in (L, R):
        fr.append(f'<circle cx="{x}" cy="{rim_y}" r="9" fill="{WOOD_LIGHT}" stroke="{INK}" stroke-width="4"/>')
    full = svg(w, h, "".join(back) + "".join(fr), defs)
    front_only = svg(w, h, "".join(fr), defs)
    return full, front_only, xs


BOAT_SKINS = {"red": "#e85a4f", "blue": "#4aa8e8", "gold": "#ffcc33"}


def boats():
    """The default boats (teal stripe) and the same boats with other stripe colours,
    for the cosmetic inventory."""
    info = {}
    for name, w, seats in (("boat", 360, 2), ("boat3", 480, 3)):
        full, front, xs = boat_shapes(w, seats)
        write(name, full)
        write(name + "_front", front)
        info[name] = [round(x) for x in xs]
        for skin, colour in BOAT_SKINS.items():
            full, front, _ = boat_shapes(w, seats, colour)
            write(f"{name}_{skin}", full)
            write(f"{name}_{skin}_front", front)
    return info


def dock():
    """A short wooden jetty in three-quarter view: deck, its front edge, posts in the water."""
    w, h = 220, 150
    body = ['<ellipse cx="112" cy="136" rx="100" ry="9" fill="#1d5f8a" opacity="0.22"/>']
    for x in (30, 110, 190):
        body.append(f'<rect x="{x - 10}" y="70" width="20" height="66" rx="7" fill="{WOOD_DARK}" stroke="{INK}" stroke-width="4"/>')
        body.append(f'<ellipse cx="{x}" cy="134" rx="17" ry="5" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="3"/>')
    body.append(f'<path d="M6,30 H214 V64 a8,8 0 0 1 -8,8 H14 a8,8 0 0 1 -8,-8 Z" fill="{WOOD}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    for x in range(32, 214, 26):
        body.append(f'<line x1="{x}" y1="32" x2="{x}" y2="56" stroke="{WOOD_DARK}" stroke-width="3"/>')
    body.append(f'<path d="M6,56 H214 V64 a8,8 0 0 1 -8,8 H14 a8,8 0 0 1 -8,-8 Z" fill="{WOOD_DARK}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    body.append(f'<rect x="12" y="34" width="196" height="8" rx="4" fill="{WOOD_LIGHT}"/>')
    write("dock", svg(w, h, "".join(body)))


# ---------------------------------------------------------------- level map

# One repeat of the map: the game stacks it up the scroll as far as the level list goes, so
# its top row continues its bottom row. The river winds twice in it.
MAP_W, MAP_H = 1080, 2900
MAP_WAVE = MAP_H / 2
MAP_STEP = 50  # between the river's points, a whole number of them in one repeat


def map_river_x(y):
    """The middle of the river at height y of the picture (y down); repeats every MAP_H."""
    t = (MAP_H - y) / MAP_WAVE
    return 540 + 290 * math.sin(2 * math.pi * t + 0.35) + 40 * math.sin(2 * math.pi * t * 2.5)


def map_river_points(beyond=3):
    """The river from below the picture to above it: `beyond` points past each edge, so the
    strokes' ends and the spline's end segments lie outside and both edges match."""
    n = MAP_H // MAP_STEP
    return [(map_river_x(MAP_H - MAP_STEP * i), MAP_H - MAP_STEP * i) for i in range(-beyond, n + beyond + 1)]


def map_river_line():
    """The river's middle as the map places its buttons (levelmap's `river`): bottom to top,
    from the picture's centre, y up, in the 1080-wide map's pixels."""
    n = MAP_H // MAP_STEP
    return [[round(map_river_x(MAP_H - MAP_STEP * i) - MAP_W / 2), MAP_STEP * i - MAP_H // 2] for i in range(n + 1)]


def level_map():
    rng = random.Random(2024)
    pts = map_river_points()
    path = smooth_path(pts)

    def wrapped(y, reach):
        """y, and y one repeat away where something that tall reaches over an edge."""
        out = [y]
        if y - reach < 0:
            out.append(y + MAP_H)
        if y + reach > MAP_H:
            out.append(y - MAP_H)
        return out

    body = [f'<rect width="{MAP_W}" height="{MAP_H}" fill="#8ccf5e"/>']
    for _ in range(30):
        x, y = rng.uniform(0, MAP_W), rng.uniform(0, MAP_H)
        rx, ry = rng.uniform(120, 260), rng.uniform(60, 140)
        fill = rng.choice(["#9bd86b", "#7fc255"])
        for cy in wrapped(y, ry):
            body.append(f'<ellipse cx="{f(x)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}" opacity="0.7"/>')
    # rolling hills at the sides
    for _ in range(8):
        side = rng.choice([-40, MAP_W + 40])
        y = rng.uniform(0, MAP_H)
        rx, ry = rng.uniform(180, 260), rng.uniform(110, 170)
        for cy in wrapped(y, ry + 3):
            body.append(f'<ellipse cx="{side}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" '
                        f'fill="#76bb4e" stroke="{GRASS_DARK}" stroke-width="6"/>')
    # The river: sandy banks, water, a light current line whose dashes fit a whole number of
    # times into one repeat, so they run on over the edge.
    fine = [(map_river_x(MAP_H * k / 4000), MAP_H * k / 4000) for k in range(4001)]
    repeat = sum(math.dist(fine[i], fine[i + 1]) for i in range(len(fine) - 1))
    dashes = max(1, round(repeat / 94))
    dash = repeat / dashes
    body.append(f'<path d="{path}" fill="none" stroke="{SAND_DARK}" stroke-width="176" stroke-linecap="round"/>')
    body.append(f'<path d="{path}" fill="none" stroke="{SAND}" stroke-width="164" stroke-linecap="round"/>')
    body.append(f'<path d="{path}" fill="none" stroke="{WATER_DARK}" stroke-width="124" stroke-linecap="round"/>')
    body.append(f'<path d="{path}" fill="none" stroke="{WATER}" stroke-width="108" stroke-linecap="round"/>')
    body.append(f'<path d="{path}" fill="none" stroke="{WATER_LIGHT}" stroke-width="8" stroke-linecap="round" '
                f'stroke-dasharray="{dash * 34 / 94:.2f} {dash * 60 / 94:.2f}" opacity="0.8"/>')
    # Decorations away from the river, drawn from the back (top) to the front; each one whole
    # inside the picture (how far it reaches above and below its foot), spaced as evenly over
    # the edge as inside.
    dense = [p for i in range(len(pts) - 1) for p in
             [(pts[i][0] + (pts[i + 1][0] - pts[i][0]) * t / 4, pts[i][1] + (pts[i + 1][1] - pts[i][1]) * t / 4)
              for t in range(4)]]
    reach = {"tree": (118, 12), "pine": (122, 10), "hut": (96, 12), "bush": (36, 8), "rock": (34, 4),
             "flowers": (30, 30)}
    half_width = {"tree": 46, "pine": 36, "hut": 48, "bush": 36, "rock": 30, "flowers": 30}
    props = []
    placed = []

    def free(x, y, clear, gap):
        if min(math.dist((x, y), p) for p in dense) < clear:
            return False
        return all(math.hypot(x - q[0], min(abs(y - q[1]), MAP_H - abs(y - q[1]))) > gap for q in placed)

    kinds = ["tree"] * 10 + ["pine"] * 6 + ["bush"] * 6 + ["rock"] * 3 + ["flowers"] * 6 + ["hut"] * 2
    tries = 0
    while len(props) < 92 and tries < 20000:
        tries += 1
        x, y = rng.uniform(40, MAP_W - 40), rng.uniform(0, MAP_H)
        kind = rng.choice(kinds)
        s = rng.uniform(0.9, 1.25)
        up, down = reach[kind]
        if y - up * s - 4 < 0 or y + down * s + 4 > MAP_H or not 0 < x - half_width[kind] * s < x + half_width[kind] * s < MAP_W:
            continue
        clear = {"tree": 190, "pine": 180, "hut": 200}.get(kind, 150)
        if not free(x, y, clear, 95):
            continue
        placed.append((x, y))
        props.append((y, kind, x, s))
    huts = 0
    for y, kind, x, s in sorted(props):
        if kind == "tree":
            body.append(tree(x, y, s, rng))
        elif kind == "pine":
            body.append(pine(x, y, s))
        elif kind == "bush":
            body.append(bush(x, y, s))
        elif kind == "rock":
            body.append(rock(x, y, s))
        elif kind == "hut" and huts < 6:
            huts += 1
            body.append(hut(x, y, s, rng.choice(["#e85a4f", "#f08a3c", "#4f8fd6"])))
        else:
            for _ in range(4):
                body.append(flower(x + rng.uniform(-26, 26), y + rng.uniform(-16, 16), 1.3,
                                   rng.choice(["#ffffff", "#ffb3c7", "#fff0a0", "#c9b8ff"])))
    write("map", svg(MAP_W, MAP_H, "\n".join(body)))
    return map_river_line()


# ---------------------------------------------------------------- interface

def star_path(cx, cy, ro, ri, rot=-90):
    pts = []
    for k in range(10):
        r = ro if k % 2 == 0 else ri
        a = math.radians(rot + k * 36)
        pts.append(f"{f(cx + r * math.cos(a))},{f(cy + r * math.sin(a))}")
    return "M" + " L".join(pts) + " Z"


def stars():
    s = star_path(100, 106, 88, 42)
    hi = star_path(92, 96, 50, 22)
    body = (f'<path d="{s}" fill="{GOLD_DARK}" stroke="{GOLD_DARK}" stroke-width="16" stroke-linejoin="round" '
            f'transform="translate(0,5)"/>'
            f'<path d="{s}" fill="{GOLD}" stroke="{INK}" stroke-width="7" stroke-linejoin="round"/>'
            f'<path d="{hi}" fill="{GOLD_LIGHT}" opacity="0.9"/>'
            f'<ellipse cx="70" cy="78" rx="12" ry="7" fill="#ffffff" opacity="0.8" transform="rotate(-30 70 78)"/>')
    write("star", svg(200, 200, body))
    body = (f'<path d="{s}" fill="#5a3a1e" fill-opacity="0.22" stroke="#5a3a1e" stroke-opacity="0.45" '
            f'stroke-width="7" stroke-linejoin="round"/>'
            f'<path d="{star_path(100, 112, 70, 32)}" fill="#000000" opacity="0.08"/>')
    write("star_empty", svg(200, 200, body))


def disc(base, lip, size=160, ring=CREAM):
    c = size / 2
    r = size / 2 - 10
    return (f'<circle cx="{c}" cy="{c + 5}" r="{r}" fill="{lip}" stroke="{INK}" stroke-width="5"/>'
            f'<circle cx="{c}" cy="{c - 3}" r="{r}" fill="{base}" stroke="{INK}" stroke-width="5"/>'
            f'<circle cx="{c}" cy="{c - 3}" r="{r - 7}" fill="none" stroke="{ring}" stroke-width="6" opacity="0.9"/>'
            f'<path d="M{c - r * 0.62},{c - r * 0.32} A{r * 0.7},{r * 0.7} 0 0 1 {c + r * 0.2},{c - r * 0.72}" '
            f'fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.45"/>')


def padlock(cx, cy, s=1.0):
    return (f'<path d="M{f(cx - 16 * s)},{f(cy - 4 * s)} v{f(-12 * s)} a{f(16 * s)},{f(16 * s)} 0 0 1 {f(32 * s)},0 v{f(12 * s)}" '
            f'fill="none" stroke="{INK}" stroke-width="{f(16 * s)}" stroke-linecap="round"/>'
            f'<path d="M{f(cx - 16 * s)},{f(cy - 4 * s)} v{f(-12 * s)} a{f(16 * s)},{f(16 * s)} 0 0 1 {f(32 * s)},0 v{f(12 * s)}" '
            f'fill="none" stroke="#d7dde3" stroke-width="{f(7 * s)}" stroke-linecap="round"/>'
            f'<rect x="{f(cx - 28 * s)}" y="{f(cy - 6 * s)}" width="{f(56 * s)}" height="{f(44 * s)}" rx="{f(9 * s)}" '
            f'fill="#ffc83d" stroke="{INK}" stroke-width="{f(5 * s)}"/>'
            f'<rect x="{f(cx - 22 * s)}" y="{f(cy - 1 * s)}" width="{f(44 * s)}" height="{f(8 * s)}" rx="{f(4 * s)}" fill="#ffe68a"/>'
            f'<circle cx="{f(cx)}" cy="{f(cy + 13 * s)}" r="{f(6 * s)}" fill="{INK}"/>'
            f'<rect x="{f(cx - 3 * s)}" y="{f(cy + 14 * s)}" width="{f(6 * s)}" height="{f(14 * s)}" rx="{f(3 * s)}" fill="{INK}"/>')


def level_buttons():
    write("level_button", svg(160, 160, disc("#ffa53a", "#c8632a")))
    write("level_button_done", svg(160, 160, disc("#7bc74d", "#4f9433")))
    write("level_button_locked", svg(160, 160, disc("#aab3bd", "#79828c", ring="#e8edf2") + padlock(80, 72, 1.15)))


def marker():
    body = ('<ellipse cx="80" cy="140" rx="56" ry="9" fill="#1d5f8a" opacity="0.3"/>'
            f'<rect x="76" y="22" width="8" height="100" rx="4" fill="{WOOD_DARK}" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M84,30 Q128,70 122,108 L84,108 Z" fill="#ffffff" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M76,40 Q44,80 46,108 L76,108 Z" fill="#ffe2b0" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="M84,22 L112,30 L84,40 Z" fill="#e85a4f" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M10,108 L150,108 Q140,140 112,142 L48,142 Q20,140 10,108 Z" fill="{WOOD}" stroke="{INK}" '
            f'stroke-width="6" stroke-linejoin="round"/>'
            f'<path d="M18,116 L142,116" stroke="#3fb5a8" stroke-width="9"/>'
            f'<path d="M10,108 L150,108" stroke="{WOOD_LIGHT}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M10,108 L150,108 Q140,140 112,142 L48,142 Q20,140 10,108 Z" fill="none" stroke="{INK}" '
            f'stroke-width="6" stroke-linejoin="round"/>')
    write("marker", svg(160, 160, body))


def panel():
    w, h = 900, 1200
    body = (f'<rect x="10" y="22" width="{w - 20}" height="{h - 32}" rx="72" fill="#000" opacity="0.18"/>'
            f'<rect x="10" y="8" width="{w - 20}" height="{h - 30}" rx="72" fill="{WOOD}" stroke="{INK}" stroke-width="7"/>'
            f'<rect x="22" y="20" width="{w - 44}" height="{h - 54}" rx="62" fill="none" stroke="{WOOD_LIGHT}" stroke-width="6"/>'
            f'<rect x="44" y="42" width="{w - 88}" height="{h - 98}" rx="46" fill="{CREAM}" stroke="{INK}" stroke-width="5"/>'
            f'<rect x="56" y="54" width="{w - 112}" height="{h - 122}" rx="36" fill="none" stroke="#f0dcb4" stroke-width="5"/>')
    write("panel", svg(w, h, body))


def buttons():
    w, h = 400, 140

    def btn(base, lip, pressed):
        top = 14 if pressed else 4
        return (f'<rect x="6" y="18" width="{w - 12}" height="{h - 22}" rx="48" fill="{lip}" stroke="{INK}" stroke-width="5"/>'
                f'<rect x="6" y="{top}" width="{w - 12}" height="{h - 26}" rx="48" fill="{base}" stroke="{INK}" stroke-width="5"/>'
                f'<rect x="30" y="{top + 12}" width="{w - 60}" height="26" rx="13" fill="#ffffff" opacity="0.28"/>')
    write("button", svg(w, h, btn("#6cc04a", "#3f8a2c", False)))
    write("button_pressed", svg(w, h, btn("#5aae3b", "#3f8a2c", True)))
    write("button_disabled", svg(w, h, btn("#b9bfc5", "#8a9097", False)))


# Icon glyphs: a list of (kind, element) where kind "f" is a filled shape and "s" a
# stroke; each is drawn once thick in the outline colour and then in white on top.
def glyph_row():
    return [("s", '<path d="M92,112 L116,128" stroke-width="8"/>'),
            ("f", '<path d="M28,92 H132 L116,120 H44 Z" stroke-linejoin="round"/>'),
            ("s", '<path d="M50,60 H110" stroke-width="10"/>'),
            ("f", '<polygon points="34,60 56,44 56,76" stroke-linejoin="round"/>'),
            ("f", '<polygon points="126,60 104,44 104,76" stroke-linejoin="round"/>')]


def glyph_hint():
    return [("f", '<path d="M80,32 a30,30 0 0 1 18,54 q-4,4 -4,12 h-28 q0,-8 -4,-12 a30,30 0 0 1 18,-54 z"/>'),
            ("f", '<rect x="66" y="102" width="28" height="10" rx="5"/>'),
            ("f", '<rect x="70" y="114" width="20" height="8" rx="4"/>'),
            ("s", '<path d="M40,44 l-10,-8 M120,44 l10,-8 M34,78 h-12 M126,78 h12" stroke-width="7"/>')]


def arrow(direction):
    pts = "48,78 84,44 84,64 116,64 116,92 84,92 84,112"
    t = "" if direction < 0 else ' transform="matrix(-1 0 0 1 160 0)"'
    return [("f", f'<polygon points="{pts}" stroke-linejoin="round"{t}/>')]


def glyph_replay():
    return [("s", '<path d="M112,86 A33,33 0 1 1 100,50" stroke-width="14"/>'),
            ("f", '<polygon points="86,30 122,42 98,70"/>')]


def glyph_settings():
    teeth = []
    for k in range(8):
        teeth.append(f'<rect x="71" y="28" width="18" height="26" rx="4" transform="rotate({k * 45} 80 78)"/>')
    return [("f", "".join(teeth)), ("f", '<circle cx="80" cy="78" r="32"/>'),
            ("hole", '<circle cx="80" cy="78" r="12"/>')]


def glyph_close():
    return [("s", '<path d="M54,52 L106,104 M106,52 L54,104" stroke-width="18"/>')]


def glyph_rules():
    return [("s", '<path d="M62,60 a18,18 0 1 1 26,16 q-8,5 -8,15 v4" stroke-width="15"/>'),
            ("f", '<circle cx="80" cy="114" r="9"/>')]


def glyph_inventory():
    # a backpack: top loop, body, front pocket with its flap
    return [("s", '<path d="M72,44 v-4 a8,8 0 0 1 16,0 v4" stroke-width="7"/>'),
            ("s", '<path d="M44,68 q-8,20 2,40 M116,68 q8,20 -2,40" stroke-width="7"/>'),
            ("f", '<rect x="46" y="42" width="68" height="80" rx="22"/>'),
            ("tint", '<path d="M58,84 h44 v24 a8,8 0 0 1 -8,8 h-28 a8,8 0 0 1 -8,-8 z"/>'),
            ("tint", '<path d="M58,84 h44 v8 q-22,8 -44,0 z"/>')]


def glyph_language():
    return [("s", '<circle cx="80" cy="78" r="40" stroke-width="9"/>'),
            ("s", '<ellipse cx="80" cy="78" rx="17" ry="40" stroke-width="7"/>'),
            ("s", '<path d="M42,64 H118 M42,92 H118" stroke-width="7"/>')]


def glyph_music():
    return [("f", '<ellipse cx="62" cy="108" rx="15" ry="11" transform="rotate(-20 62 108)"/>'),
            ("f", '<ellipse cx="106" cy="98" rx="15" ry="11" transform="rotate(-20 106 98)"/>'),
            ("s", '<path d="M74,106 V46 L118,36 V96" stroke-width="8" stroke-linejoin="round"/>'),
            ("f", '<polygon points="70,42 122,30 122,46 70,58"/>')]


def glyph_speaker():
    return [("f", '<path d="M36,64 h18 l26,-24 v76 l-26,-24 h-18 z" stroke-linejoin="round"/>')]


def waves():
    return [("s", '<path d="M94,62 a20,20 0 0 1 0,32" stroke-width="8"/>'),
            ("s", '<path d="M106,48 a38,38 0 0 1 0,60" stroke-width="8"/>')]


def slash():
    return [("red", '<path d="M42,40 L118,116" stroke-width="12"/>')]


def cross_small():
    return [("red", '<path d="M98,62 L126,92 M126,62 L98,92" stroke-width="10"/>')]


def icon(name, base, lip, els):
    out = [disc(base, lip)]
    # outline pass
    for kind, el in els:
        if kind in ("f",):
            out.append(f'<g fill="{INK}" stroke="{INK}" stroke-width="10" stroke-linejoin="round">{el}</g>')
        elif kind in ("s", "red"):
            sw = int(el.split('stroke-width="')[1].split('"')[0])
            out.append(f'<g fill="none" stroke="{INK}" stroke-linecap="round">'
                       + el.replace(f'stroke-width="{sw}"', f'stroke-width="{sw + 10}"') + "</g>")
    # colour pass
    for kind, el in els:
        if kind == "f":
            out.append(f'<g fill="#ffffff" stroke="#ffffff" stroke-width="0">{el}</g>')
        elif kind == "s":
            out.append(f'<g fill="none" stroke="#ffffff" stroke-linecap="round">{el}</g>')
        elif kind == "red":
            out.append(f'<g fill="none" stroke="#e85a4f" stroke-linecap="round">{el}</g>')
        elif kind == "hole":
            out.append(f'<g fill="{base}" stroke="{INK}" stroke-width="5">{el}</g>')
        elif kind == "tint":
            out.append(f'<g fill="#ffe9c7" stroke="{INK}" stroke-width="5" stroke-linejoin="round">{el}</g>')
    write("icon_" + name, svg(160, 160, "".join(out)))


def icons():
    blue, blue_lip = "#4aa8e8", "#2b79b3"
    green, green_lip = "#6cc04a", "#3f8a2c"
    orange, orange_lip = "#ffa53a", "#c8632a"
    red, red_lip = "#ee6a5c", "#b23b30"
    purple, purple_lip = "#a07ae0", "#6c4bb0"
    yellow, yellow_lip = "#ffc83d", "#c98a12"
    muted, muted_lip = "#9fb3c4", "#6c7f90"
    icon("row", green, green_lip, glyph_row())
    icon("hint", yellow, yellow_lip, glyph_hint())
    icon("back", blue, blue_lip, arrow(-1))
    icon("next", green, green_lip, arrow(1))
    icon("replay", blue, blue_lip, glyph_replay())
    icon("settings", blue, blue_lip, glyph_settings())
    icon("close", red, red_lip, glyph_close())
    icon("rules", purple, purple_lip, glyph_rules())
    icon("inventory", orange, orange_lip, glyph_inventory())
    icon("language", blue, blue_lip, glyph_language())
    icon("music_on", purple, purple_lip, glyph_music())
    icon("music_off", muted, muted_lip, glyph_music() + slash())
    icon("sound_on", orange, orange_lip, glyph_speaker() + waves())
    icon("sound_off", muted, muted_lip, glyph_speaker() + cross_small())


def clash_cloud():
    """The fight cloud shown where characters clash: a puffy dust ball with limbs and stars."""
    w, h = 512, 400
    rng = random.Random(5)
    puffs = []
    for k in range(12):
        a = 2 * math.pi * k / 12
        puffs.append((256 + math.cos(a) * 128 + rng.uniform(-8, 8),
                      196 + math.sin(a) * 88 + rng.uniform(-6, 6), rng.uniform(46, 56)))
    puffs.append((256, 196, 118))
    body = ['<ellipse cx="256" cy="378" rx="180" ry="16" fill="#000" opacity="0.12"/>']

    def limb(x1, y1, x2, y2, colour, end):
        return (f'<path d="M{x1},{y1} L{x2},{y2}" stroke="{INK}" stroke-width="26" stroke-linecap="round"/>'
                f'<path d="M{x1},{y1} L{x2},{y2}" stroke="{colour}" stroke-width="15" stroke-linecap="round"/>' + end)
    # arms and legs poking out (drawn first so the cloud covers their roots)
    body.append(limb(150, 130, 70, 62, "#ffcc4d", f'<circle cx="66" cy="58" r="20" fill="#ffcc4d" stroke="{INK}" stroke-width="6"/>'))
    body.append(limb(370, 120, 450, 60, "#f4a04a", f'<circle cx="454" cy="56" r="20" fill="#f4a04a" stroke="{INK}" stroke-width="6"/>'))
    body.append(limb(170, 280, 96, 350, "#4a7bd0", f'<ellipse cx="86" cy="356" rx="28" ry="15" fill="#8a4f28" stroke="{INK}" stroke-width="6"/>'))
    body.append(limb(350, 280, 430, 344, "#e85a4f", f'<ellipse cx="442" cy="350" rx="28" ry="15" fill="#8a4f28" stroke="{INK}" stroke-width="6"/>'))
    body.append(f'<g fill="{INK}">' + "".join(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r + 6)}"/>' for x, y, r in puffs) + "</g>")
    body.append('<g fill="#e6ded4">' + "".join(f'<circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}"/>' for x, y, r in puffs) + "</g>")
    body.append('<g fill="#ffffff">' + "".join(f'<circle cx="{f(x - r * 0.1)}" cy="{f(y - r * 0.12)}" r="{f(r * 0.84)}"/>' for x, y, r in puffs) + "</g>")
    # swirls of motion inside the cloud
    for cx, cy, r in [(196, 184, 30), (316, 214, 28), (262, 136, 20), (236, 252, 18)]:
        body.append(f'<path d="M{cx - r},{cy} a{r},{r} 0 1 1 {r},{r} a{r * 0.6},{r * 0.6} 0 1 1 {r * 0.3},{-r}" '
                    f'fill="none" stroke="#b7aea4" stroke-width="8" stroke-linecap="round"/>')
    # stars around
    for x, y, r in [(300, 48, 30), (62, 200, 24), (452, 206, 24), (256, 344, 20)]:
        body.append(f'<path d="{star_path(x, y, r, r * 0.45)}" fill="{GOLD}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    write("cloud", svg(w, h, "".join(body)))


def main():
    sky()
    river()
    bank("bank_left", 11, False)
    bank("bank_right", 12, True)
    seats = boats()
    dock()
    river_line = level_map()
    stars()
    level_buttons()
    marker()
    panel()
    buttons()
    icons()
    clash_cloud()
    layout = {
        "map_size": [MAP_W, MAP_H],
        "map_river": river_line,
        "boat_seat_x": seats,
    }
    with open(os.path.join(ART, "layout.json"), "w", encoding="utf-8") as fh:
        fh.write(json.dumps(layout, separators=(",", ":")).replace("],[", "],\n  [") + "\n")


if __name__ == "__main__":
    main()
