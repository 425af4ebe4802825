#!/usr/bin/env python3
"""Writes the board part of a level file (banks, boat, characters, far-bank markers) from a
short cast list, so hand-written levels share one layout. The rules of a level are added to
the generated file by hand. With --relay it lays out the board of existing level files again
(the places of the banks, the boat, the characters, their markers and a tutorial hand) and
leaves everything else of the files as it is.

usage: layout.py OUT.json NAME [--boat3] [--tag TAG] CHAR...
       layout.py --relay LEVEL.json...
CHAR is  Name:look[:kind][:r][:b2][:field=value,...]
  kind  CharacterMovement (default), NewBehaviourScript, objects, Timetaken
  r     the character can row (tag "rower")
  b2    starts on bank 2
"""
import json
import re
import sys

DOCK_Y = 0.0     # the boat lies half way up the river
DOCK_X = 1.1     # the three-seat boat docks at 0.7
COLUMNS = [3.2, 4.5]   # distance of the two columns from the middle of the river
TOP, BOTTOM = 5.2, -5.2  # the cast stays clear of the top bar and of the row button
STEP = 2.0       # height between one character and the next, at most
HAND_BELOW = 0.9  # a tutorial hand points up at its character from below


def slots(n):
    """World places on bank 2 (bank 1 mirrors x) for n characters: one place each, from the
    top down, in alternating columns, spread over the bank's height as far as STEP allows.

    A character's start on one bank and its marker on the other use the same slot, so no two
    characters ever stand on the same spot: neighbours differ by a column, characters of one
    column by two steps."""
    if n <= 1:
        return [(COLUMNS[0], DOCK_Y)][:n]
    step = min(STEP, (TOP - BOTTOM) / (n - 1))
    top = DOCK_Y + step * (n - 1) / 2
    return [(COLUMNS[i % 2], round(top - i * step, 2)) for i in range(n)]


def make(argv):
    out, name = argv[0], argv[1]
    args = argv[2:]
    boat = "prefabs/boat"
    dock_x = DOCK_X
    tag = None
    cast = []
    while args:
        a = args.pop(0)
        if a == "--boat3":
            boat = "prefabs/boat3"
            dock_x = 0.7
        elif a == "--tag":
            tag = args.pop(0)
        else:
            cast.append(a)
    shores = {1: [], 2: []}
    markers = []
    places = slots(len(cast))
    for c, (x, y) in zip(cast, places):
        parts = c.split(":")
        cname, look = parts[0], parts[1]
        kind, rower, bank, fields = "CharacterMovement", False, 1, {}
        for p in parts[2:]:
            if p == "r":
                rower = True
            elif p == "b2":
                bank = 2
            elif "=" in p:
                for kv in p.split(","):
                    k, v = kv.split("=")
                    fields[k] = json.loads(v)
            else:
                kind = p
        wx = -x if bank == 1 else x
        local = [round(wx - (-dock_x if bank == 1 else dock_x), 2), round(y - DOCK_Y, 2)]
        comp = {"type": kind}
        comp.update(fields)
        entry = {"use": "prefabs/character", "name": cname, "position": local, "vars": {"look": look},
                 "components": [comp]}
        if rower:
            entry["tag"] = "rower"
        shores[bank].append(entry)
        markers.append({"name": cname, "position": [round(-wx, 2), y]})
    level = {"name": name}
    if tag:
        level["tag"] = tag
    level["components"] = []
    level["children"] = [
        {"use": "prefabs/scenery", "name": "Scenery"},
        {"name": "Shore1", "position": [-dock_x, DOCK_Y], "children": shores[1]},
        {"name": "Shore2", "position": [dock_x, DOCK_Y], "children": shores[2]},
        {"use": boat, "name": "Boat", "position": [-dock_x, DOCK_Y]},
        {"name": "Markers", "children": markers},
        {"name": "RowTarget", "position": [0, -7.6]},
    ]
    with open(out, "w") as f:
        f.write(pretty(level) + "\n")


def relaid(level):
    """The new places of a level's board: {id(object): [x, y]} for the objects to move."""
    top = {c["name"]: c for c in level["children"]}
    shore1, shore2, boat = top["Shore1"], top["Shore2"], top["Boat"]
    dock_x = abs(shore1["position"][0])
    cast = {c["name"]: (1, c) for c in shore1.get("children", [])}
    cast.update({c["name"]: (2, c) for c in shore2.get("children", [])})
    # The markers list the cast in its order; a character without one keeps the slot order of
    # the banks.
    markers = {m["name"]: m for m in top.get("Markers", {}).get("children", [])}
    order = [n for n in markers if n in cast] + [n for n in cast if n not in markers]
    moves = {id(shore1): [-dock_x, DOCK_Y], id(shore2): [dock_x, DOCK_Y], id(boat): [-dock_x, DOCK_Y]}
    first = None
    for cname, (x, y) in zip(order, slots(len(order))):
        bank, entry = cast[cname]
        wx = -x if bank == 1 else x
        moves[id(entry)] = [round(wx - (-dock_x if bank == 1 else dock_x), 2), round(y - DOCK_Y, 2)]
        if cname in markers:
            moves[id(markers[cname])] = [round(-wx, 2), y]
        if first is None:
            first = [wx, y]
    if "Hand" in top and first:
        moves[id(top["Hand"])] = [first[0], round(first[1] - HAND_BELOW, 2)]
    return moves


def relay(path):
    """Rewrites the places of the board in the file's own text, so the rest stays as written."""
    text = open(path, encoding="utf-8").read()
    level = json.loads(text)
    moves = relaid(level)
    objects = []

    def walk(o):
        objects.append(o)
        for c in o.get("children", []):
            walk(c)

    walk(level)
    out, at = [], 0
    for o in objects:
        if id(o) not in moves:
            continue
        name = re.compile(r'"name"\s*:\s*' + re.escape(json.dumps(o["name"], ensure_ascii=False)))
        m = name.search(text, at)
        pos = re.compile(r'"position"\s*:\s*\[[^\]]*\]').search(text, m.end())
        x, y = moves[id(o)]
        out.append(text[at:pos.start()])
        out.append('"position": [%s, %s]' % (num(x), num(y)))
        at = pos.end()
        o["position"] = [x, y]
    out.append(text[at:])
    new = "".join(out)
    if json.loads(new) != level:
        sys.exit(path + ": the board could not be rewritten in place")
    with open(path, "w", encoding="utf-8") as f:
        f.write(new)


def num(v):
    v = round(v, 2)
    return repr(float(v)) if v != int(v) else "%.1f" % v


def pretty(v, indent=0):
    """JSON with one line per character, marker or component: short enough to read and diff."""
    flat = json.dumps(v, ensure_ascii=False)
    if len(flat) + indent <= 110 or not isinstance(v, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + pretty(e, indent + 2) for e in v) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + pretty(e, indent + 2) for k, e in v.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--relay":
        for p in sys.argv[2:]:
            relay(p)
    elif len(sys.argv) >= 3:
        make(sys.argv[1:])
    else:
        sys.exit(__doc__)
