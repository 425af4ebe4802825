#!/bin/bash
# The renderer the game draws with, as its debug log names it, under Xvfb:
#  - SDL_RENDER_DRIVER=opengl is taken as asked, and the log says so (not the software one);
#  - by itself the game tries what SDL can create; where OpenGL draws only in software it
#    says so, draws with the software renderer, and the next start goes straight there.
#
#   renderer_choice_test.sh FERRYLOGIC
set -u
EXE=${1:?usage: renderer_choice_test.sh FERRYLOGIC}
skip() { echo "renderer test skipped: $*"; exit 0; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
ldconfig -p | grep -q 'libGLX_mesa\|libGLX_nvidia' || skip "no OpenGL library for X"

WORK=$(mktemp -d)
XVFB_PID=""
cleanup() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; for f in "$WORK"/*.log; do echo "== $f"; grep -v '^\[log\]' "$f" | head -40; grep 'window:' "$f"; done; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$WORK/display" 2> "$WORK/xvfb.err" &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.err")"
export DISPLAY=":$(head -n 1 "$WORK/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export XDG_CACHE_HOME="$WORK/cache"
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
# These starts open the system's OpenGL, whose driver leaks and races in its own threads; the
# sanitizer runs judge the game, so they look past what happens inside those libraries (the
# other window tests draw in software and keep every check).
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
[ -n "${TSAN_OPTIONS:-}" ] && export TSAN_OPTIONS="$TSAN_OPTIONS:ignore_noninstrumented_modules=1"

start() {  # NAME [ENV...]: one start to the first frame, its log in NAME.log
    local name=$1
    shift
    env "$@" "$EXE" --data-dir "$WORK/data" --log play --quit-after 0 > /dev/null 2> "$WORK/$name.log" ||
        fail "$name: the game failed"
    grep -c '^\[log\] window: renderer ' "$WORK/$name.log" | grep -qx 1 || fail "$name: not one renderer line"
}
renderer() { grep -o 'window: renderer .*' "$WORK/$1.log"; }

start asked SDL_RENDER_DRIVER=opengl
renderer asked | grep -q '^window: renderer opengl' || fail "asked for opengl, drew with: $(renderer asked)"
grep -q 'draws in software' "$WORK/asked.log" && fail "a renderer asked for by name was second-guessed"

start first
if grep -q 'window: OpenGL draws in software here (' "$WORK/first.log"; then
    renderer first | grep -qx 'window: renderer software' || fail "OpenGL draws in software, yet: $(renderer first)"
    start second
    grep -q 'window: OpenGL draws in software here (found on an earlier start)' "$WORK/second.log" ||
        fail "the second start tried OpenGL again"
    renderer second | grep -qx 'window: renderer software' || fail "second start: $(renderer second)"
    echo "renderer test passed: OpenGL draws in software here; the software renderer, found once"
else
    renderer first | grep -q '^window: renderer software' && fail "the software renderer, with no reason given"
    echo "renderer test passed: $(renderer first)"
fi
