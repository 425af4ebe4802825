#!/bin/sh
# `ferrylogic play` on a machine without a display: a clear message that points at the
# script mode, and a failing exit status.
EXE=${1:?usage: no_display_test.sh FERRYLOGIC}
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$EXE" --data-dir "$DATA" play 2>&1)
status=$?
echo "$out"
[ "$status" -ne 0 ] || { echo "FAIL: play succeeded without a display"; exit 1; }
echo "$out" | grep -q "no display found" || { echo "FAIL: no word of the missing display"; exit 1; }
echo "$out" | grep -qF "ferrylogic script FILE" || { echo "FAIL: no pointer to the script mode"; exit 1; }
