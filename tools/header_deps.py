#!/usr/bin/env python3
"""How many compiled files each engine header rebuilds, read from ninja's dependency log.

For every header under engine/ that a file under game/ includes, prints how many of the
build's compiled files (tests, benchmarks and tools included) depend on it, directly or
through other headers, and how many of game/'s own files include it by name. Touching a
header rebuilds exactly the files counted in its first column.

usage: header_deps.py [--build DIR] [--all] [--save FILE] [--compare FILE] [--who HEADER]
  --build DIR     a configured and built build tree (default build/ci)
  --all           every engine header, not only those that game code includes
  --save FILE     also write the counts to FILE (one "header dependents game-files" a line)
  --compare FILE  put the counts saved earlier in FILE beside today's
  --who HEADER    list the compiled files that depend on HEADER (e.g. engine/core/world.hpp)

The build must be complete: ninja records a file's headers only once it has compiled it.
"""
import argparse
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine/[^"]+\.hpp)"', re.M)


def deps_of_objects(build):
    """{object file: set of project headers it depends on} from `ninja -t deps`."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True,
                         text=True).stdout
    objects, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            target = line.split(":", 1)[0]
            current = objects.setdefault(target, set()) if target.endswith(".o") else None
        elif current is not None:
            path = os.path.normpath(os.path.join(build, line.strip()))
            rel = os.path.relpath(path, ROOT)
            if not rel.startswith(".."):
                current.add(rel)
    return objects


def included_by_game():
    """{engine header: number of files under game/ that include it by name}."""
    counts = {}
    for folder, _, files in os.walk(os.path.join(ROOT, "game")):
        for name in files:
            if name.endswith((".cpp", ".hpp")):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    for header in set(INCLUDE.findall(f.read())):
                        counts[header] = counts.get(header, 0) + 1
    return counts


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "ci"))
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--save")
    ap.add_argument("--compare")
    ap.add_argument("--who")
    args = ap.parse_args()

    objects = deps_of_objects(args.build)
    if not objects:
        sys.exit(f"header_deps: no dependency log in {args.build}: build it first")
    if args.who:
        for target in sorted(t for t, deps in objects.items() if args.who in deps):
            print(target)
        return

    dependents = {}
    for deps in objects.values():
        for header in deps:
            if header.startswith("engine/") and header.endswith(".hpp"):
                dependents[header] = dependents.get(header, 0) + 1
    game = included_by_game()

    # A header that game code included then is kept in the table, so a split shows its parts
    # beside what became of the whole.
    before, game_before = {}, set()
    if args.compare:
        with open(args.compare, encoding="utf-8") as f:
            for line in f:
                fields = line.split()
                if fields:
                    before[fields[0]] = int(fields[1])
                    if len(fields) < 3 or int(fields[2]) > 0:
                        game_before.add(fields[0])
    headers = set(dependents) | set(game) if args.all else set(game) | game_before

    print(f"{len(objects)} compiled files")
    cols = ["header", "before", "now", "game files"] if before else ["header", "dependents", "game files"]
    width = max(len(h) for h in headers)
    print("  ".join([cols[0].ljust(width)] + [c.rjust(10) for c in cols[1:]]))
    for header in sorted(headers, key=lambda h: (-dependents.get(h, 0), h)):
        row = [header.ljust(width)]
        if before:
            row.append(str(before.get(header, "-")).rjust(10))
        row += [str(dependents.get(header, 0)).rjust(10), str(game.get(header, 0)).rjust(10)]
        print("  ".join(row))

    if args.save:
        with open(args.save, "w", encoding="utf-8") as f:
            for header in sorted(set(dependents) | set(game)):
                f.write(f"{header} {dependents.get(header, 0)} {game.get(header, 0)}\n")


if __name__ == "__main__":
    main()
