"""Measures the web build as a phone would meet it: the bytes the browser receives before the
game's first map frame, how long that frame takes on a slow link, and when the levels'
pictures, fetched after it, are in.

  measure_download.py [--site DIR] [--chromium EXE] [--slow] [--shot FILE]

--slow uses the browser's own throttling: 1.6 Mbps down, 0.75 Mbps up, 150 ms round trip,
and the processor four times slower. Prints two lines: bytes (as sent, compressed where the
site sends them compressed), seconds to the first frame, and the files fetched before it; then
the levels' pictures, their bytes and the seconds until they are in. Fails when the map waited
for them or they were fetched before it.
"""
import argparse
import http.server
import os
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from cdp import Browser  # noqa: E402


def serve(site):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **k):
            super().__init__(*a, directory=site, **k)

        def log_message(self, *a):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Quiet)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser()
    p.add_argument("--site", default=os.path.join(here, "..", "..", "build", "web", "site"))
    p.add_argument("--chromium", default=shutil.which("chromium") or "/usr/bin/chromium")
    p.add_argument("--slow", action="store_true")
    p.add_argument("--shot")
    p.add_argument("--lang", default="en")
    a = p.parse_args()

    server = serve(os.path.abspath(a.site))
    b = Browser(a.chromium, 540, 960, lang=a.lang)
    try:
        b.call("Network.enable")
        b.call("Network.setCacheDisabled", cacheDisabled=True)
        if a.slow:
            b.call("Network.emulateNetworkConditions", offline=False, latency=150,
                   downloadThroughput=1.6e6 / 8, uploadThroughput=0.75e6 / 8)
            b.call("Emulation.setCPUThrottlingRate", rate=4)
        b.events.clear()
        start = time.time()
        b.navigate(f"http://127.0.0.1:{server.server_address[1]}/")
        b.wait_for("window.ferry && window.ferry.firstFrameMs >= 0", 300, "no first frame")
        seconds = time.time() - start
        urls, got = {}, {}
        for e in b.events:
            if e["method"] == "Network.responseReceived":
                url = e["params"]["response"]["url"]
                # The page's own scripts run from blob: addresses: nothing comes over the network.
                if not url.startswith("blob:"):
                    urls[e["params"]["requestId"]] = url.rsplit("/", 1)[-1] or "(the page)"
            elif e["method"] == "Network.loadingFinished":
                got[e["params"]["requestId"]] = e["params"]["encodedDataLength"]
        # The levels' pictures are asked for after the first frame: not part of its download.
        later = b.evaluate("fetch('site.json').then((r) => r.json()).then((s) => s.later ? s.later.gz.name : '')")
        files = sorted(((urls[k], n) for k, n in got.items() if k in urls and urls[k] != later),
                       key=lambda f: -f[1])
        total = sum(n for _, n in files)
        if a.shot:
            b.screenshot(a.shot)
        print(f"{'slow' if a.slow else 'fast'}: {total} bytes ({total / 1e6:.2f} MB) to the first map frame "
              f"after {seconds:.1f} s; " + ", ".join(f"{u} {n}" for u, n in files))
        if later:
            b.wait_for("ferry.laterInMs >= 0", 300, "the levels' pictures never came")
            after = time.time() - start
            state = b.evaluate("[ferry.waitedBeforeFirstFrame, ferry.laterStartedMs, ferry.firstFrameAtMs]")
            for e in b.events:
                if e["method"] == "Network.responseReceived":
                    url = e["params"]["response"]["url"]
                    if url.rsplit("/", 1)[-1] == later:
                        urls[e["params"]["requestId"]] = later
            sizes = [e["params"]["encodedDataLength"] for e in b.events
                     if e["method"] == "Network.loadingFinished" and urls.get(e["params"]["requestId"]) == later]
            print(f"then the levels' pictures: {sum(sizes)} bytes ({sum(sizes) / 1e6:.2f} MB), "
                  f"all in after {after:.1f} s")
            if state[0]:
                sys.exit("the first map frame waited for the levels' pictures")
            if state[1] < state[2]:
                sys.exit("the levels' pictures were asked for before the first map frame")
    finally:
        b.close()
        server.shutdown()


if __name__ == "__main__":
    main()
