#!/usr/bin/env python3
"""A first start that stores progress, watched at the level of system calls: every stored file
is replaced by renaming a temporary file that was flushed first, and after the rename the
folder itself is flushed, so neither a crash nor a power cut brings an old version back or
loses the new name. Each of `FILES` must be written that way at least once.

usage: folder_sync_test.py STRACE EXE SCRIPT WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys

FILES = ["settings.json", "Selection_Inventory"]

CALL = re.compile(r'^(\d+)\s+(\w+)\((.*)\)\s+=\s+(-?\d+)')


def calls(log):
    """(pid, name, args, result) in order; calls that another thread split in two are joined."""
    pending = {}
    for line in log.splitlines():
        m = re.match(r'^(\d+)\s+(.*)$', line)
        if not m:
            continue
        pid, rest = m.groups()
        if rest.endswith('<unfinished ...>'):
            pending[pid] = rest[: -len('<unfinished ...>')].rstrip()
            continue
        resumed = re.match(r'^<\.\.\. \w+ resumed>(.*)$', rest)
        if resumed:
            rest = pending.pop(pid, '') + resumed.group(1)
        c = CALL.match(pid + ' ' + rest)
        if c:
            yield c.group(1), c.group(2), c.group(3), int(c.group(4))


def main():
    strace, exe, script, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)
    trace = os.path.join(work, "trace.log")
    env = dict(os.environ)
    # The leak checker cannot run under a tracer.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    run = subprocess.run([strace, "-f", "-qq", "-o", trace, "-e", "trace=openat,fsync,fdatasync,close,rename,renameat,renameat2",
                          exe, "--data-dir", data, "script", script], capture_output=True, text=True, env=env)
    if run.returncode != 0:
        sys.exit(f"the game failed ({run.returncode}):\n{run.stdout}{run.stderr}")
    with open(trace) as f:
        log = f.read()

    data = os.path.realpath(data)
    open_fds = {}   # (pid's process, fd) -> path; fds are shared by the threads of one process
    synced = set()  # paths whose open file was flushed since it was opened
    awaiting = {}   # pid -> (stored file, its folder): renamed into place, folder not flushed yet
    written = set()
    faults = []
    for pid, name, args, result in calls(log):
        if name == "openat" and result >= 0:
            path = re.search(r'"([^"]*)"', args).group(1)
            open_fds[result] = os.path.realpath(path)
            synced.discard(open_fds[result])
        elif name in ("fsync", "fdatasync") and result == 0:
            path = open_fds.get(int(args.split(",")[0]))
            if path:
                synced.add(path)
                if pid in awaiting and path == awaiting[pid][1]:
                    written.add(awaiting.pop(pid)[0])
        elif name == "close":
            open_fds.pop(int(args), None)
        elif name.startswith("rename") and result == 0:
            src, dst = (os.path.realpath(p) for p in re.findall(r'"([^"]*)"', args)[:2])
            folder = os.path.dirname(dst)
            if not (folder + "/").startswith(data + "/") or not src.startswith(dst + ".tmp-"):
                continue
            base = os.path.basename(dst)
            if src not in synced:
                faults.append(f"{base} was put in place from a temporary file that was never flushed")
            if pid in awaiting:
                faults.append(f"{awaiting[pid][0]} was renamed into place but its folder was not flushed")
            awaiting[pid] = (base, folder)
    for base, _ in awaiting.values():
        faults.append(f"{base} was renamed into place but its folder was not flushed")
    for base in FILES:
        if base not in written:
            faults.append(f"{base} was never written by a flushed rename with the folder flushed after it")
    if faults:
        sys.exit("\n".join(sorted(set(faults))))
    print("stored atomically, folder flushed:", ", ".join(sorted(written)))


if __name__ == "__main__":
    main()
