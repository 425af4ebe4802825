"""Plays the web build in headless Chromium by touch, following a plan, and compares its
pictures with the offscreen renderer's pictures of the same moments.

  browser_test.py --exe FERRYLOGIC --site DIR --plan PLAN --out DIR [--chromium EXE] [--lang hi]

Plan lines (# starts a comment):
  tap NAME | click NAME     touch the named object or control
  wait SECONDS              let the game run
  measure NAME SECONDS      let it run, and report the frame times meanwhile
  screenshot NAME           OUT/NAME.png from the page; it must look like the reference picture
  expect-closer NAME OTHER  the page's NAME looks more like reference NAME than like OTHER
  expect-log TEXT           the game's debug log shows TEXT within 10 seconds
  expect-setting KEY VALUE  the stored settings in the browser hold KEY = VALUE
  reload                    reload the page, as a player coming back would

Where a name is on the screen, and what each screenshot should look like, come from a
headless run of the same plan (`locate NAME`, `screenshot FILE` in a script; reload is
`restart` there).
"""
import argparse
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

CONVERT, COMPARE = "/usr/bin/convert", "/usr/bin/compare"
# Root-mean-square difference (0..1) allowed between a page picture and its reference: the
# river's ripples and the moment a picture is taken differ a little; a wrong screen does not.
TOLERANCE = 0.04


def fail(message):
    print(f"FAIL: {message}", flush=True)
    sys.exit(1)


def read_plan(path):
    steps = []
    for raw in open(path, encoding="utf-8"):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        verb, _, rest = line.partition(" ")
        steps.append((verb, rest.strip()))
    return steps


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def headless_pass(exe, steps, work, lang):
    """Runs the plan headless; returns the reference coordinates of each touch, in order."""
    refs = os.path.join(work, "reference")
    os.makedirs(refs, exist_ok=True)
    lines = []
    for verb, arg in steps:
        if verb in ("tap", "click"):
            lines += [f"locate {arg}", f"{verb} {arg}"]
        elif verb in ("wait", "measure"):
            lines.append(f"wait {arg.split()[-1]}")
        elif verb == "screenshot":
            lines.append(f"screenshot {os.path.join(refs, arg + '.png')}")
        elif verb == "reload":
            lines.append("restart")
        elif verb == "expect-log":
            lines.append(f"expect log {quoted(arg)}")
        elif verb == "expect-setting":
            lines.append(f"expect setting {arg}")
    script = os.path.join(work, "plan.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    for var in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(var, None)
    env["LANG"] = f"{lang}.UTF-8" if lang != "en" else "C.UTF-8"
    run = subprocess.run([exe, "--data-dir", os.path.join(work, "headless"), "script", script],
                         capture_output=True, text=True, env=env)
    if run.returncode != 0:
        fail(f"the headless run of the plan failed:\n{run.stderr}")
    spots = []
    for line in run.stdout.splitlines():
        if line.startswith("locate "):
            _, name, x, y = line.split()
            spots.append((name, float(x), float(y)))
    return refs, spots


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(site):
    handler = lambda *a, **k: QuietHandler(*a, directory=site, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def difference(page, reference, box, work):
    """RMS difference of the game's part of a page screenshot and a reference picture."""
    x, y, w, h = box
    a, b = os.path.join(work, "a.png"), os.path.join(work, "b.png")
    subprocess.run([CONVERT, page, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-resize", "270x480!",
                    "-alpha", "off", a], check=True)
    subprocess.run([CONVERT, reference, "-resize", "270x480!", "-alpha", "off", b], check=True)
    out = subprocess.run([COMPARE, "-metric", "RMSE", a, b, "null:"], capture_output=True, text=True)
    return float(out.stderr.split("(")[1].split(")")[0])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--site", required=True)
    ap.add_argument("--plan", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    ap.add_argument("--lang", default="en")
    opt = ap.parse_args()
    for tool in (CONVERT, COMPARE, opt.chromium):
        if not os.access(tool, os.X_OK):
            fail(f"{tool} is missing")
    if not os.path.isfile(os.path.join(opt.site, "site.json")):
        # ./ferry test always builds the site first; a bare ctest run may not have one.
        print(f"skipped: no web build in {opt.site} (tools/web/web.sh build makes it)")
        sys.exit(77)
    os.makedirs(opt.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="ferry-web-test-")
    steps = read_plan(opt.plan)
    refs, spots = headless_pass(opt.exe, steps, work, opt.lang)

    server = serve(opt.site)
    url = f"http://127.0.0.1:{server.server_address[1]}/?log"
    log = open(os.path.join(opt.out, "console.log"), "w", encoding="utf-8")
    browser = Browser(opt.chromium, 540, 1000, lang=opt.lang, log=log)
    figures = {}
    try:
        def started(what):
            browser.wait_for("window.ferry && ferry.firstFrameMs >= 0", 90, f"no first frame {what}")

        started_at = time.time()
        browser.navigate(url)
        started("after opening the page")
        figures["page to first frame, ms"] = round((time.time() - started_at) * 1000)
        figures["game start to first frame, ms"] = round(browser.evaluate("ferry.firstFrameMs"))
        figures["download, bytes"] = browser.evaluate("ferry.downloadBytes")

        def game_box():
            w, h = browser.evaluate("[innerWidth, innerHeight]")
            s = min(w / 1080, h / 1920)
            return (w - 1080 * s) / 2, (h - 1920 * s) / 2, s

        spot = 0
        for verb, arg in steps:
            if verb in ("tap", "click"):
                if spot >= len(spots) or spots[spot][0] != arg:
                    fail(f"no place known for {arg}")
                _, x, y = spots[spot]
                spot += 1
                ox, oy, s = game_box()
                browser.tap(ox + x * s, oy + y * s)
                browser.pump(0.1)
            elif verb == "wait":
                browser.pump(float(arg))
            elif verb == "measure":
                name, seconds = arg.split()
                before = browser.evaluate("ferry.frames.length")
                t0 = time.time()
                browser.pump(float(seconds))
                frames = browser.evaluate(f"ferry.frames.slice({before})")
                took = time.time() - t0
                if not frames:
                    fail(f"no frames while {name}")
                figures[f"{name}: frames per second"] = round(len(frames) / took, 1)
                figures[f"{name}: frame work median, ms"] = round(statistics.median(frames), 2)
                figures[f"{name}: frame work slowest, ms"] = round(max(frames), 2)
            elif verb == "screenshot":
                page = os.path.join(opt.out, arg + ".png")
                browser.screenshot(page)
                ox, oy, s = game_box()
                box = (round(ox), round(oy), round(1080 * s), round(1920 * s))
                d = difference(page, os.path.join(refs, arg + ".png"), box, work)
                shutil.copy(os.path.join(refs, arg + ".png"), os.path.join(opt.out, arg + ".reference.png"))
                print(f"screenshot {page}: differs from its reference by {d:.3f}", flush=True)
                if d > TOLERANCE:
                    fail(f"the page's {arg} does not look like the reference picture ({d:.3f} > {TOLERANCE})")
                figures[f"last box {arg}"] = box
            elif verb == "expect-closer":
                name, other = arg.split()
                box = figures[f"last box {name}"]
                page = os.path.join(opt.out, name + ".png")
                same = difference(page, os.path.join(refs, name + ".png"), box, work)
                unlike = difference(page, os.path.join(refs, other + ".png"), box, work)
                print(f"{name}: {same:.4f} from its reference, {unlike:.4f} from {other}'s", flush=True)
                if not same < unlike:
                    fail(f"the page's {name} looks more like {other} than like {name}")
            elif verb == "expect-log":
                browser.wait_for_console(arg, 10)
            elif verb == "expect-setting":
                key, value = arg.split(maxsplit=1)
                text = browser.evaluate("FS.readFile('/data/settings.json', {encoding: 'utf8'})")
                got = json.loads(text).get(key)
                if str(got) != value:
                    fail(f"the stored setting {key} is {got}, expected {value}")
            elif verb == "reload":
                synced = browser.evaluate("ferry.savesSynced")
                if not synced:
                    fail("nothing was copied to the browser's storage before the reload")
                browser.reload()
                started("after the reload")
            else:
                fail(f"unknown plan step: {verb}")
        if any(line.startswith("exception:") for line in browser.console):
            fail("the page threw: " + next(l for l in browser.console if l.startswith("exception:")))
    finally:
        browser.close()
        server.shutdown()
        log.close()
        shutil.rmtree(work, ignore_errors=True)
    for k, v in figures.items():
        if not k.startswith("last box"):
            print(f"figure: {k}: {v}")
    print(f"web test passed: {len(steps)} steps")


if __name__ == "__main__":
    main()
