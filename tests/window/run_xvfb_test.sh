#!/bin/bash
# Plays the game in its real window under Xvfb with real mouse clicks (xdotool), following a
# plan of steps, and takes screenshots of the window (ImageMagick's import).
#
#   run_xvfb_test.sh FERRYLOGIC [OUTDIR] [PLAN]
#
# Plan lines (# starts a comment):
#   click NAME | tap NAME      press and release the mouse over the named control / world object
#   wait SECONDS               let the game run
#   screenshot NAME            save OUTDIR/NAME.png and check it is not blank
#   expect-log TEXT            the game's debug log shows TEXT within 5 seconds
#   expect-idle-fps N          the "frames per second" counts of two whole seconds after this
#                              step are at most N
#   key KEY                    press a key in the window (xdotool key names, e.g. Escape)
#
# Where a name is on the screen comes from a headless run of the same steps (`locate NAME` in
# a script); the reference 1080x1920 coordinates are then mapped into the letterboxed window.
# Without Xvfb, xdotool or ImageMagick the test is skipped (exit 0 with a message).
set -u
EXE=${1:?usage: run_xvfb_test.sh FERRYLOGIC [OUTDIR] [PLAN]}
OUT=${2:-$(mktemp -d)}
PLAN=${3:-$(dirname "$0")/win_level1.plan}
IMPORT=/usr/bin/import
IDENTIFY=/usr/bin/identify

skip() { echo "window test skipped: $*"; exit 0; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v xdotool >/dev/null || skip "xdotool is not installed"
[ -x "$IMPORT" ] && [ -x "$IDENTIFY" ] || skip "ImageMagick (import, identify) is not installed"
[ -f "$PLAN" ] || { echo "no plan $PLAN"; exit 1; }

mkdir -p "$OUT"
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -f "$WORK/game.log" ] && cp "$WORK/game.log" "$OUT/game.log"
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$WORK/game.log" ] && tail -n 30 "$WORK/game.log"; exit 1; }

# 1. Where each named thing is, step by step, from a headless run of the same plan.
grep -v '^\s*#' "$PLAN" | while read -r verb arg; do
    case "$verb" in
        click|tap) echo "locate $arg"; echo "$verb $arg" ;;
        wait) echo "wait $arg" ;;
    esac
done > "$WORK/locate.script"
"$EXE" --data-dir "$WORK/headless" script "$WORK/locate.script" > "$WORK/locate.out" 2> "$WORK/locate.err" ||
    { cat "$WORK/locate.err"; fail "the headless run of the plan failed"; }
mapfile -t SPOTS < <(grep '^locate ' "$WORK/locate.out")

# 2. A virtual display and the game's window on it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$WORK/display" 2> "$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(head -n 1 "$WORK/display")"
# The test suite runs with the dummy video driver; this one needs the real X11 window.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
    "$EXE" --data-dir "$WORK/window" --log play > "$WORK/game.out" 2> "$WORK/game.log" &
GAME_PID=$!
WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Ferry Logic$' | head -n 1)
[ -n "$WID" ] || fail "the window did not appear"
sleep 0.5

# Reference coordinates to window coordinates: the 1080x1920 picture is letterboxed.
to_window() {
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 1080; if (h / 1920 < s) s = h / 1920;
        printf "%d %d\n", (w - 1080 * s) / 2 + x * s, (h - 1920 * s) / 2 + y * s }'
}

spot=0
steps=0
while read -r verb arg; do
    case "$verb" in
        ""|\#*) continue ;;
        click|tap)
            read -r _ name x y <<< "${SPOTS[$spot]:-}"
            spot=$((spot + 1))
            [ "${name:-}" = "$arg" ] || fail "no place known for $arg"
            read -r wx wy <<< "$(to_window "$x" "$y")"
            xdotool mousemove --window "$WID" "$wx" "$wy" click 1
            sleep 0.1 ;;
        wait) sleep "$arg" ;;
        key) xdotool key --window "$WID" "$arg" ;;
        screenshot)
            "$IMPORT" -window "$WID" "$OUT/$arg.png" || fail "no screenshot $arg"
            colours=$("$IDENTIFY" -format '%k' "$OUT/$arg.png")
            [ "$colours" -gt 64 ] || fail "screenshot $arg looks blank ($colours colours)"
            echo "screenshot $OUT/$arg.png ($colours colours)" ;;
        expect-log)
            found=""
            for _ in $(seq 50); do grep -qF -- "$arg" "$WORK/game.log" && { found=1; break; }; sleep 0.1; done
            [ -n "$found" ] || fail "the log never showed: $arg" ;;
        expect-idle-fps)
            # Counts of whole seconds from now on: the first new one may still hold some of
            # what came before (a slow start-up), so it is passed over.
            fps_lines() { grep -c 'frames per second: ' "$WORK/game.log"; }
            before=$(fps_lines)
            for _ in $(seq 60); do [ "$(fps_lines)" -ge $((before + 3)) ] && break; sleep 0.1; done
            counts=$(grep -o 'frames per second: [0-9]*' "$WORK/game.log" | tail -n +$((before + 2)) |
                head -n 2 | awk '{print $4}')
            [ "$(echo "$counts" | wc -w)" -ge 2 ] || fail "no frame counts in the log"
            for n in $counts; do [ "$n" -le "$arg" ] || fail "idle screen drew $n frames in a second (at most $arg)"; done
            echo "idle frames per second: $(echo $counts)" ;;
        *) fail "unknown plan step: $verb" ;;
    esac
    steps=$((steps + 1))
done < "$PLAN"

kill -0 "$GAME_PID" 2>/dev/null || fail "the game quit during the test"
echo "window test passed: $steps steps"
