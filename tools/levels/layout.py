#!/usr/bin/env python3
"""Writes the board part of a level file (banks, boat, characters, far-bank markers) from a
short cast list, so hand-written levels share one layout. The rules of a level are added to
the generated file by hand.

usage: layout.py OUT.json NAME [--boat3] [--tag TAG] CHAR...
CHAR is  Name:look[:kind][:r][:b2][:field=value,...]
  kind  CharacterMovement (default), NewBehaviourScript, objects, Timetaken
  r     the character can row (tag "rower")
  b2    starts on bank 2
"""
import json
import sys

DOCK_Y = -2.0
DOCK_X = 1.1  # the three-seat boat docks at 0.7
COLUMNS = [3.2, 4.4]             # distance of the two columns from the middle of the river
ROWS = [-3.6, -2.0, -0.4, 1.2, 2.8, 4.4]


def slot(i):
    return COLUMNS[i % 2], ROWS[i // 2]


def main(argv):
    out, name = argv[1], argv[2]
    args = argv[3:]
    boat = "prefabs/boat"
    tag = None
    cast = []
    while args:
        a = args.pop(0)
        if a == "--boat3":
            boat = "prefabs/boat3"
            global DOCK_X
            DOCK_X = 0.7
        elif a == "--tag":
            tag = args.pop(0)
        else:
            cast.append(a)
    shores = {1: [], 2: []}
    markers = []
    # One slot per character across both banks: its start on one bank and its marker on the
    # other use the same slot, so no two characters ever stand on the same spot.
    next_slot = 0
    for c in cast:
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
        x, y = slot(next_slot)
        next_slot += 1
        wx = -x if bank == 1 else x
        local = [round(wx - (-DOCK_X if bank == 1 else DOCK_X), 2), round(y - DOCK_Y, 2)]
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
        {"name": "Shore1", "position": [-DOCK_X, DOCK_Y], "children": shores[1]},
        {"name": "Shore2", "position": [DOCK_X, DOCK_Y], "children": shores[2]},
        {"use": boat, "name": "Boat", "position": [-DOCK_X, DOCK_Y]},
        {"name": "Markers", "children": markers},
        {"name": "RowTarget", "position": [0, -7.6]},
    ]
    with open(out, "w") as f:
        f.write(pretty(level) + "\n")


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
    main(sys.argv)
