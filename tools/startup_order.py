#!/usr/bin/env python3
"""Writes cmake/startup_order.txt: the code sections of the functions that `ferrylogic play`
runs from its start to its first frame, for the linker to lay next to each other
(cmake/startup_layout.cmake says why); after them, those that playing a level adds (a level
played headless by a script), so a level's code is not spread through the program either.

    tools/startup_order.py [BUILD_DIR]      (default build/release)

Needs valgrind (its callgrind tool lists the functions that ran) and a display: DISPLAY, or
Xvfb, which is started for the run. Run it after larger changes to the start-up, then build
again; the list is only about memory, so an old one does no harm.
"""
import bisect
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A level played as the bench plays it: into level 21, two aboard, across and back to the map.
LEVEL_SCRIPT = """level 21
wait 0.6
click RulesCloseButton
wait 0.5
tap Missionary1
tap Cannibal1
wait 0.3
click RowButton
wait 2
click BackButton
wait 1
"""


def ran(profile, obj):
    """Names (not demangled) of the functions of `obj` that the callgrind profile saw run."""
    objects, names, current, out, seen = {}, {}, None, [], set()
    spec = re.compile(r'^(ob|cob|fn|cfn)=\((\d+)\)(?: (.*))?$')
    with open(profile, errors='replace') as f:
        for line in f:
            m = spec.match(line.rstrip('\n'))
            if not m:
                continue
            kind, ident, name = m.groups()
            if kind in ('ob', 'cob'):
                if name:
                    objects[ident] = name
                if kind == 'ob':
                    current = objects[ident]
            else:
                if name:
                    names[ident] = name
                if kind == 'fn' and current and os.path.basename(current) == obj:
                    n = names[ident]
                    if n not in seen:
                        seen.add(n)
                        out.append(n)
    return out


def sections(link_map):
    """(address, size, name) of every code input section the link kept."""
    found, pending = [], None
    whole = re.compile(r'^ (\.text\S*)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s')
    alone = re.compile(r'^ (\.text\S*)\s*$')
    rest = re.compile(r'^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s')
    with open(link_map, errors='replace') as f:
        for line in f:
            m = whole.match(line)
            if m:
                name, addr, size = m.group(1), int(m.group(2), 16), int(m.group(3), 16)
            elif alone.match(line):
                pending = alone.match(line).group(1)
                continue
            elif pending and rest.match(line):
                m = rest.match(line)
                name, addr, size = pending, int(m.group(1), 16), int(m.group(2), 16)
            else:
                pending = None
                continue
            pending = None
            if addr and size:
                found.append((addr, size, name))
    return sorted(found)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build/release')
    exe = os.path.join(build, 'ferrylogic')
    link_map = exe + '.map'
    if not os.path.exists(link_map):
        sys.exit(f'no link map {link_map}: build with GCC and gold (cmake/startup_layout.cmake)')
    env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get('SDL_AUDIODRIVER', 'dummy'))
    xvfb = None
    if not env.get('DISPLAY'):
        r, w = os.pipe()
        xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(w), '-screen', '0', '1280x1024x24',
                                 '-nolisten', 'tcp'], pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        env['DISPLAY'] = ':' + os.read(r, 16).decode().strip()
        os.close(r)

    # The start as a new player's; the level with level 21 open.
    def profiled(args, run_env, seeded):
        with tempfile.TemporaryDirectory() as tmp:
            profile = os.path.join(tmp, 'callgrind.out')
            data = os.path.join(tmp, 'data')
            os.makedirs(data)
            if seeded:
                with open(os.path.join(data, 'settings.json'), 'w') as f:
                    f.write('{"lastlevelplayed": 21, "maxunlockedlevel": 21}')
            with open(os.path.join(tmp, 'level.script'), 'w') as f:
                f.write(LEVEL_SCRIPT)
            args = [a.replace('TMP', tmp) for a in args]
            subprocess.run(['valgrind', '--tool=callgrind', '--demangle=no',
                            '--callgrind-out-file=' + profile, exe, '--data-dir', data] + args,
                           env=run_env, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            return ran(profile, 'ferrylogic')

    try:
        start = profiled(['play', '--quit-after', '0'], env, False)
    finally:
        if xvfb:
            xvfb.terminate()
    level = profiled(['script', 'TMP/level.script'], dict(env, SDL_VIDEODRIVER='dummy'), True)
    functions = start + [f for f in level if f not in set(start)]
    where = {}
    nm = subprocess.run(['nm', exe], capture_output=True, text=True, check=True).stdout
    for line in nm.splitlines():
        p = line.split()
        if len(p) == 3 and p[1] in 'tTwW':
            where.setdefault(p[2], int(p[0], 16))
    secs = sections(link_map)
    starts = [s[0] for s in secs]
    def sections_of(functions):
        order = []
        for f in functions:
            if f not in where:
                continue
            i = bisect.bisect_right(starts, where[f]) - 1
            if i < 0:
                continue
            addr, size, name = secs[i]
            # Code not in a section of its own (the C library's start files) stays where it is.
            if addr <= where[f] < addr + size and name != '.text':
                order.append(name)
        return order

    first = set(sections_of(start))
    then = set(sections_of(level)) - first
    out = os.path.join(ROOT, 'cmake/startup_order.txt')
    # Each part sorted: all of it runs, so the order within does not matter, and a list written
    # again differs only where the program did.
    with open(out, 'w') as f:
        f.write('\n'.join(sorted(first) + sorted(then)) + '\n')
    print(f'{out}: {len(first)} sections run before the first frame, then {len(then)} a level adds')


if __name__ == '__main__':
    main()
