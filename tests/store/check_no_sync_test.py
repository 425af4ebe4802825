#!/usr/bin/env python3
"""`check` plays its games in scratch folders it removes at the end: watched at the level of
system calls, it stores files there (renamed into place as always) but flushes nothing to disk,
and leaves the player's data folder as it found it.

usage: check_no_sync_test.py STRACE EXE WORKDIR
"""
import os
import re
import shutil
import subprocess
import sys


def main():
    strace, exe, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    data = os.path.join(work, "data")
    os.makedirs(data)
    trace = os.path.join(work, "trace.log")
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
    run = subprocess.run([strace, "-f", "-qq", "-o", trace, "-e", "trace=fsync,fdatasync,sync_file_range,rename,renameat,renameat2",
                          exe, "--data-dir", data, "check", "1", "2"], capture_output=True, text=True, env=env)
    if run.returncode != 0:
        sys.exit(f"the check failed ({run.returncode}):\n{run.stdout}{run.stderr}")
    with open(trace) as f:
        log = f.read().splitlines()
    stored = [l for l in log if re.search(r'\brename(at2?)?\(.*ferrylogic-check-', l)]
    flushed = [l for l in log if re.search(r'\b(fsync|fdatasync|sync_file_range)\(', l)]
    faults = []
    if not stored:
        faults.append("no file was stored in a scratch folder: the games did not save as a player's would")
    if flushed:
        faults.append(f"{len(flushed)} flushes to disk, the first: {flushed[0]}")
    if os.listdir(data):
        faults.append(f"the data folder was written: {sorted(os.listdir(data))}")
    if faults:
        sys.exit("\n".join(faults))
    print(f"{len(stored)} files stored in scratch folders, none flushed")


if __name__ == "__main__":
    main()
