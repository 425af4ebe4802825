"""Plays the web build in headless Chromium by touch, following a plan, and compares its
pictures with the offscreen renderer's pictures of the same moments.

  browser_test.py --exe FERRYLOGIC --site DIR --plan PLAN --out DIR [--chromium EXE] [--lang hi]

Plan lines (# starts a comment):
  shape W H RATIO           the page becomes a touch screen of W x H CSS pixels at pixel ratio
                            RATIO (a phone turned, a window resized: the game runs on)
  tap NAME | click NAME     touch the named object or control; the game must take the touch
                            on it (its debug log names what a touch pressed)
  swipe X Y DY              a finger laid at reference point X, Y (beyond 0..1920 in the strips
                            of a tall screen) moved DY reference pixels and let go moving
  wait SECONDS              let the game run
  measure NAME SECONDS      let it run, and report the frame times meanwhile
  screenshot NAME           OUT/NAME.png from the page; it must look like the reference picture
  expect-closer NAME OTHER  the page's NAME looks more like reference NAME than like OTHER
  snapshot NAME             OUT/NAME.png from the page, compared with nothing: a moment the
                            headless run does not reach (the map after a fling)
  expect-log TEXT           the game's debug log shows TEXT within 10 seconds
  expect-setting KEY VALUE  the stored settings in the browser hold KEY = VALUE
  reload                    reload the page, as a player coming back would
  reload-soon               reload the page 50 ms after the last touch
  storage none|silent|failing
                            reload the page in a browser with no IndexedDB, one that never
                            answers, or one that takes no writes; the game must start soon
  expect-notice             the game shows that progress is not being saved
  expect-fling              the last swipe flung the screen's list on
  close-ad                  touch the close control of the full-screen ad; it must close it
  expect-copied PREFIX      the game put a text starting with PREFIX on the page's clipboard
  open-copied               open the page at ...#p=<the copied text> in a fresh browser (a new
                            profile: nothing stored), at the same shape

  expect-waiting            the game waits for the levels' pictures, the page showing how far
                            they are (OUT/waiting.png is the page then)
  held-touch NAME           touch the named control while the game waits: it must not take it
  release-later             the server sends the levels' pictures it held back; the step ends
                            when the waiting game has shown them

Before the first step a plan may set how the game starts:
  levels FILE               the game reads this level list (a path from the plan's folder) in
                            place of the shipped one
  progress MAX LAST         the stored progress at the first start: levels up to MAX unlocked,
                            LAST played last
  hold-later                the server holds the levels' pictures back until release-later

The first map frame must never wait for the levels' pictures (the page fetches them after it);
a page opened with a code starts in the editor, which may.

No touch in any plan may count as a click on an ad.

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
# The game's notice that progress is not being saved (content/scenes/main.json, NoticeCanvas),
# on the reference screen: a red strip near the bottom.
NOTICE_BOX = (160, 1645, 760, 70)
# The centre of the full-screen ad's close control on the reference screen (engine/ui/ad_layout).
AD_CLOSE = (975, 115)
# How much longer than a normal start a start with broken storage may take.
STORAGE_START_GRACE = 8
# Browsers with broken storage, made before the page's own scripts run when the page's address
# asks for one (brokenstorage=KIND).
BROKEN_STORAGE = {
    "none": "Object.defineProperty(window, 'indexedDB', {get: () => undefined, configurable: true});",
    "silent": "IDBFactory.prototype.open = function () { return {}; };",
    "failing": "IDBObjectStore.prototype.put = function () {"
               " throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };",
}
BREAK_STORAGE = "(() => { const kind = new URLSearchParams(location.search).get('brokenstorage');\n" + \
    "".join(f"  if (kind === '{k}') {{ {v} }}\n" for k, v in BROKEN_STORAGE.items()) + "})();"
AD_CLICK = "was clicked."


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


START_VERBS = ("levels", "progress", "hold-later")


def start_of(steps, plan_dir):
    """The plan's own level list (its text, or None), starting progress (a dict), whether the
    levels' pictures are held back, and the steps that follow them."""
    levels, progress, hold, i = None, {}, False, 0
    while i < len(steps) and steps[i][0] in START_VERBS:
        verb, arg = steps[i]
        if verb == "levels":
            with open(os.path.join(plan_dir, arg), encoding="utf-8") as f:
                levels = f.read()
        elif verb == "hold-later":
            hold = True
        else:
            most, last = (int(v) for v in arg.split())
            progress = {"lastlevelplayed": last, "maxunlockedlevel": most}
        i += 1
    for verb, _ in steps[i:]:
        if verb in START_VERBS:
            fail(f"{verb} belongs before the first step of the plan")
    return levels, progress, hold, steps[i:]


def content_with(levels, work):
    """The shipped content with `levels` as its level list: everything else linked."""
    real = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
    real = os.path.realpath(real)
    out = os.path.join(work, "content")
    os.makedirs(os.path.join(out, "levels"))
    for name in os.listdir(real):
        if name != "levels":
            os.symlink(os.path.join(real, name), os.path.join(out, name))
    for name in os.listdir(os.path.join(real, "levels")):
        if name != "list.json":
            os.symlink(os.path.join(real, "levels", name), os.path.join(out, "levels", name))
    with open(os.path.join(out, "levels", "list.json"), "w", encoding="utf-8") as f:
        f.write(levels)
    return out


def page_start(levels, progress):
    """A script for every page, run before its own: once the game's files are in place and
    just before the game starts, the plan's level list and progress go where the game reads
    them."""
    writes = []
    if levels is not None:
        writes.append(f"FS.writeFile('/content/levels/list.json', {json.dumps(levels)});")
    if progress:
        # Only on a first start: a reload keeps what the game stored since.
        writes.append(f"if (!FS.analyzePath('/data/settings.json').exists) "
                      f"FS.writeFile('/data/settings.json', {json.dumps(json.dumps(progress))});")
    if not writes:
        return None
    body = " ".join(writes)
    return ("(() => { let module;\n"
            "  Object.defineProperty(window, 'Module', {configurable: true, get: () => module, set: (m) => {\n"
            "    module = m;\n"
            "    if (!m || m.ferryPlanStart) return;\n"
            "    m.ferryPlanStart = true;\n"
            "    const before = m.onRuntimeInitialized;\n"
            f"    m.onRuntimeInitialized = () => {{ const FS = m.FS; {body} if (before) before(); }};\n"
            "  }});\n"
            "})();")


def headless_pass(exe, steps, work, lang, content=None, progress=None):
    """Runs the plan headless; returns the reference coordinates of each touch, in order."""
    refs = os.path.join(work, "reference")
    os.makedirs(refs, exist_ok=True)
    lines = []
    for verb, arg in steps:
        if verb in ("tap", "click"):
            lines += [f"locate {arg}", f"{verb} {arg}"]
        elif verb == "held-touch":
            lines.append(f"locate {arg}")
        elif verb in ("wait", "measure"):
            lines.append(f"wait {arg.split()[-1]}")
        elif verb == "screenshot":
            lines.append(f"screenshot {os.path.join(refs, arg + '.png')}")
        elif verb in ("reload", "reload-soon", "storage"):
            lines.append("restart")
        elif verb == "close-ad":
            lines.append("ad close")
        elif verb == "expect-log":
            lines.append(f"expect log {quoted(arg)}")
        elif verb == "expect-setting":
            lines.append(f"expect setting {arg}")
        elif verb == "expect-copied":
            lines.append(f"expect copied {arg}")
        elif verb == "open-copied":
            lines.append("pagecode copied")
    script = os.path.join(work, "plan.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    for var in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        env.pop(var, None)
    env["LANG"] = f"{lang}.UTF-8" if lang != "en" else "C.UTF-8"
    data = os.path.join(work, "headless")
    if progress:
        os.makedirs(data, exist_ok=True)
        with open(os.path.join(data, "settings.json"), "w", encoding="utf-8") as f:
            json.dump(progress, f)
    args = [exe, "--data-dir", data] + (["--content-dir", content] if content else []) + ["script", script]
    run = subprocess.run(args, capture_output=True, text=True, env=env)
    if run.returncode != 0:
        fail(f"the headless run of the plan failed:\n{run.stderr}")
    spots = []
    for line in run.stdout.splitlines():
        if line.startswith("locate "):
            _, name, x, y = line.split()
            spots.append((name, float(x), float(y)))
    return refs, spots


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # The levels' pictures wait for this while a plan holds them back.
    later_names = ()
    later_sent = threading.Event()

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.split("?")[0].rsplit("/", 1)[-1] in self.later_names:
            self.later_sent.wait(120)
        super().do_GET()


def serve(site, hold_later=False):
    if hold_later:
        with open(os.path.join(site, "site.json"), encoding="utf-8") as f:
            later = json.load(f).get("later")
        if not later:
            fail("the site fetches no levels' pictures after the map, so none can be held back")
        # Whether the page asks for them packed or not.
        QuietHandler.later_names = (later["name"], later["gz"]["name"])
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


def mean_colour(page, box, work):
    x, y, w, h = box
    out = subprocess.run([CONVERT, page, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-resize", "1x1!",
                          "-alpha", "off", "-depth", "8", "txt:-"], capture_output=True, text=True, check=True)
    hexa = out.stdout.strip().splitlines()[-1].split("#")[1][:6]
    return tuple(int(hexa[i:i + 2], 16) for i in (0, 2, 4))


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
    levels, progress, hold_later, steps = start_of(read_plan(opt.plan), os.path.dirname(os.path.abspath(opt.plan)))
    content = content_with(levels, work) if levels is not None else None
    refs, spots = headless_pass(opt.exe, steps, work, opt.lang, content, progress)

    server = serve(opt.site, hold_later)
    url = f"http://127.0.0.1:{server.server_address[1]}/?log"
    log = open(os.path.join(opt.out, "console.log"), "w", encoding="utf-8")
    browser = Browser(opt.chromium, 540, 1000, lang=opt.lang, log=log)
    figures = {}
    shape = "540x1000"
    try:
        def started(what, seconds=90, map_first=True):
            browser.wait_for("window.ferry && ferry.firstFrameMs >= 0", seconds, f"no first frame {what}")
            # Asked as one expression: a page that has just been left for a new one has no ferry.
            if map_first and browser.evaluate("!!(window.ferry && ferry.waitedBeforeFirstFrame)"):
                fail(f"the first map frame {what} waited for the levels' pictures")

        def no_ad_click(after):
            clicked = [line for line in browser.console if AD_CLICK in line]
            if clicked:
                fail(f"{after} counted as an ad click at {shape}: {clicked[0]}")

        browser.before_each_page(BREAK_STORAGE)
        plan_start = page_start(levels, progress)
        if plan_start:
            browser.before_each_page(plan_start)
        started_at = time.time()
        browser.navigate(url)
        started("after opening the page")
        start_seconds = time.time() - started_at
        figures["page to first frame, ms"] = round(start_seconds * 1000)
        figures["game start to first frame, ms"] = round(browser.evaluate("ferry.firstFrameMs"))
        figures["download, bytes"] = browser.evaluate("ferry.downloadBytes")

        def game_box():
            """The picture's place on the page in CSS pixels, and CSS pixels per reference pixel."""
            w, h = browser.evaluate("[innerWidth, innerHeight]")
            s = min(w / 1080, h / 1920)
            return (w - 1080 * s) / 2, (h - 1920 * s) / 2, s

        def on_page(x, y):
            ox, oy, s = game_box()
            return ox + x * s, oy + y * s

        def screenshot(path):
            """A page picture, and the box of the game in it (in its own pixels)."""
            browser.screenshot(path)
            ratio = browser.evaluate("devicePixelRatio")
            ox, oy, s = game_box()
            return (round(ox * ratio), round(oy * ratio), round(1080 * s * ratio), round(1920 * s * ratio))

        last_touch = 0.0
        swiped = 0
        spot = 0
        for verb, arg in steps:
            if verb == "shape":
                w, h, ratio = arg.split()
                browser.shape(int(w), int(h), float(ratio))
                want = [int(int(w) * float(ratio)), int(int(h) * float(ratio))]
                browser.wait_for(f"(c => Math.abs(c.width - {want[0]}) <= 1 && Math.abs(c.height - {want[1]}) <= 1)"
                                 "(document.getElementById('canvas'))", 10, f"the canvas never took the shape {arg}")
                shape = f"{w}x{h} at {ratio}"
                browser.pump(0.3)
            elif verb in ("tap", "click"):
                if spot >= len(spots) or spots[spot][0] != arg:
                    fail(f"no place known for {arg}")
                _, x, y = spots[spot]
                spot += 1
                seen = len(browser.console)
                px, py = on_page(x, y)
                browser.tap(px, py)
                last_touch = time.time()
                browser.pump(0.1)
                taken = (f"pointer: pressed {arg}", f"pointer: tapped {arg}")
                deadline = time.time() + 3
                while not any(t in line for line in browser.console[seen:] for t in taken):
                    if time.time() > deadline:
                        touched = [line for line in browser.console[seen:] if line.startswith("pointer: ")]
                        fail(f"the touch on {arg} at {shape} (page {px:.0f},{py:.0f}; reference {x:.0f},{y:.0f}) "
                             f"missed it: {touched[0] if touched else 'it touched nothing'}")
                    browser.pump(0.05)
                no_ad_click(f"the touch on {arg}")
            elif verb == "expect-waiting":
                browser.wait_for("!document.getElementById('waiting').hidden", 10,
                                 "the page never showed that the game waits for the levels' pictures")
                browser.wait_for_console("window: waiting for pictures still on their way", 5)
                words = browser.evaluate("document.getElementById('waitwords').textContent")
                if not words.strip():
                    fail("the page's progress bar for the levels' pictures says nothing")
                page = os.path.join(opt.out, "waiting.png")
                browser.screenshot(page)
                print(f"the game waits for the levels' pictures at {shape} ({words}): {page}", flush=True)
            elif verb == "held-touch":
                if spot >= len(spots) or spots[spot][0] != arg:
                    fail(f"no place known for {arg}")
                _, x, y = spots[spot]
                spot += 1
                seen = len(browser.console)
                browser.tap(*on_page(x, y))
                last_touch = time.time()
                browser.pump(0.5)
                taken = [line for line in browser.console[seen:] if line.startswith("pointer: ")]
                if taken:
                    fail(f"the touch on {arg} while the game waits was taken: {taken[0]}")
            elif verb == "release-later":
                seen = len(browser.console)
                QuietHandler.later_sent.set()
                # On a busy machine the pictures take their time to come and be drawn: the
                # steps after this one start from the first frame shown with them.
                browser.wait_for_console("window: the pictures came", 30, seen)
            elif verb == "close-ad":
                seen = len(browser.console)
                browser.tap(*on_page(*AD_CLOSE))
                last_touch = time.time()
                browser.wait_for_console("ad full screen content closed.", 3, seen)
                no_ad_click("the touch on the ad's close control")
            elif verb == "expect-fling":
                browser.wait_for_console("pointer: flung", 3, swiped)
            elif verb == "swipe":
                x, y, dy = (float(v) for v in arg.split())
                px, py = on_page(x, y)
                swiped = len(browser.console)
                browser.swipe(px, py, dy * game_box()[2])
                last_touch = time.time()
                no_ad_click("a swipe")
            elif verb == "wait":
                browser.pump(float(arg))
            elif verb == "measure":
                name, seconds = arg.split()
                # The page keeps the last 600 frames only: start the count afresh.
                browser.evaluate("ferry.frames.length = 0")
                t0 = time.time()
                browser.pump(float(seconds))
                frames = browser.evaluate("ferry.frames.slice(0)")
                took = time.time() - t0
                if not frames:
                    fail(f"no frames while {name}")
                figures[f"{name}: frames per second"] = round(len(frames) / took, 1)
                figures[f"{name}: frame work median, ms"] = round(statistics.median(frames), 2)
                figures[f"{name}: frame work slowest, ms"] = round(max(frames), 2)
            elif verb == "screenshot":
                page = os.path.join(opt.out, arg + ".png")
                box = screenshot(page)
                d = difference(page, os.path.join(refs, arg + ".png"), box, work)
                shutil.copy(os.path.join(refs, arg + ".png"), os.path.join(opt.out, arg + ".reference.png"))
                print(f"screenshot {page} at {shape}: differs from its reference by {d:.3f}", flush=True)
                if d > TOLERANCE:
                    fail(f"the page's {arg} at {shape} does not look like the reference picture ({d:.3f} > {TOLERANCE})")
                figures[f"last box {arg}"] = box
            elif verb == "snapshot":
                screenshot(os.path.join(opt.out, arg + ".png"))
                print(f"snapshot {os.path.join(opt.out, arg + '.png')} at {shape}", flush=True)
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
            elif verb == "expect-copied":
                browser.wait_for(f"(Module.ferryCopied || '').startsWith({json.dumps(arg)})", 5,
                                 f"nothing starting {arg} was copied")
                copied = browser.evaluate("Module.ferryCopied")
                figures["copied"] = copied
            elif verb == "open-copied":
                copied = figures.get("copied")
                if not copied:
                    fail("open-copied before anything was copied")
                size = browser.evaluate("[innerWidth, innerHeight, devicePixelRatio]")
                browser.close()
                browser = Browser(opt.chromium, 540, 1000, lang=opt.lang, log=log)
                browser.before_each_page(BREAK_STORAGE)
                browser.navigate(f"{url}#p={copied}")
                browser.shape(int(size[0]), int(size[1]), float(size[2]))
                # The first screen is the editor with the code's puzzle: it may wait for its cast.
                started("from a page address with a code", map_first=False)
            elif verb == "expect-setting":
                key, value = arg.split(maxsplit=1)
                text = browser.evaluate("FS.readFile('/data/settings.json', {encoding: 'utf8'})")
                got = json.loads(text).get(key)
                if str(got) != value:
                    fail(f"the stored setting {key} is {got}, expected {value}")
            elif verb in ("reload", "reload-soon"):
                if verb == "reload":
                    synced = browser.evaluate("ferry.savesSynced")
                    if not synced:
                        fail("nothing was copied to the browser's storage before the reload")
                else:
                    time.sleep(max(0.0, last_touch + 0.05 - time.time()))
                browser.reload()
                started("after the reload")
            elif verb == "storage":
                if arg not in BROKEN_STORAGE:
                    fail(f"unknown kind of browser storage: {arg}")
                t0 = time.time()
                browser.navigate(f"{url}&brokenstorage={arg}")
                started(f"with {arg} browser storage", start_seconds + STORAGE_START_GRACE)
                figures[f"page to first frame with {arg} storage, ms"] = round((time.time() - t0) * 1000)
            elif verb == "expect-notice":
                deadline = time.time() + 5
                page = os.path.join(opt.out, "notice.png")
                while True:
                    x, y, w, h = screenshot(page)
                    k = w / 1080
                    nx, ny, nw, nh = NOTICE_BOX
                    r, g, b = mean_colour(page, (round(x + nx * k), round(y + ny * k), round(nw * k), round(nh * k)), work)
                    if r > g + 60 and r > b + 40:
                        print(f"the notice shows at {shape} (mean colour {r},{g},{b})", flush=True)
                        break
                    if time.time() > deadline:
                        fail(f"no notice that progress is not being saved at {shape} (mean colour {r},{g},{b})")
                    browser.pump(0.3)
            else:
                fail(f"unknown plan step: {verb}")
        no_ad_click("a touch of the plan")
        if any(line.startswith("exception:") for line in browser.console):
            fail("the page threw: " + next(l for l in browser.console if l.startswith("exception:")))
    finally:
        QuietHandler.later_sent.set()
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
