"""A small client of Chromium's DevTools protocol over its WebSocket: enough to open a page,
read its console, evaluate script, send touches and take screenshots."""
import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

import websocket


class Browser:
    """Headless Chromium with one page; every console line is kept in `console`."""

    FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--use-gl=swiftshader",
             "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
             "--autoplay-policy=no-user-gesture-required", "--hide-scrollbars",
             "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--metrics-recording-only", "--mute-audio"]

    def __init__(self, exe, width, height, lang="en", log=None):
        self.profile = tempfile.mkdtemp(prefix="ferry-chromium-")
        self.log = log
        args = [exe] + self.FLAGS + [f"--window-size={width},{height}", f"--lang={lang}",
                                     f"--user-data-dir={self.profile}", "--remote-debugging-port=0",
                                     "about:blank"]
        env = dict(os.environ, LANGUAGE=lang)
        self.proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        url = None
        deadline = time.time() + 30
        while time.time() < deadline:
            line = self.proc.stderr.readline().decode(errors="replace")
            if not line and self.proc.poll() is not None:
                break
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            if m:
                url = m.group(1)
                break
        if not url:
            self.close()
            raise RuntimeError("Chromium did not start")
        threading.Thread(target=self._drain, daemon=True).start()
        port = re.search(r":(\d+)/", url).group(1)
        import urllib.request
        pages = json.loads(urllib.request.urlopen(f"http://127.0.0.1:{port}/json").read())
        page = next(p for p in pages if p.get("type") == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.console = []
        self.events = []
        self.call("Runtime.enable")
        self.call("Page.enable")
        # Headless Chromium ignores --lang for navigator.languages; this sets them.
        self.call("Emulation.setUserAgentOverride", userAgent=self.evaluate("navigator.userAgent"),
                  acceptLanguage=lang)

    def _drain(self):
        for _ in iter(self.proc.stderr.readline, b""):
            pass

    def _handle(self, msg):
        if msg.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in msg["params"]["args"])
            self.console.append(text)
            if self.log:
                self.log.write(text + "\n")
                self.log.flush()
        elif msg.get("method") == "Runtime.exceptionThrown":
            d = msg["params"]["exceptionDetails"]
            text = "exception: " + d.get("exception", {}).get("description", d.get("text", ""))
            self.console.append(text)
            if self.log:
                self.log.write(text + "\n")
        elif "method" in msg:
            self.events.append(msg)

    def call(self, method, **params):
        self.next_id += 1
        my = self.next_id
        self.ws.send(json.dumps({"id": my, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})
            self._handle(msg)

    def pump(self, seconds):
        """Lets the page run for `seconds`, reading what it reports meanwhile."""
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return
            self.ws.settimeout(left)
            try:
                self._handle(json.loads(self.ws.recv()))
            except websocket.WebSocketTimeoutException:
                return
            finally:
                self.ws.settimeout(60)

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, seconds, what):
        end = time.time() + seconds
        while time.time() < end:
            try:
                if self.evaluate(expression):
                    return
            except RuntimeError as e:
                # Asked while a reload tore the old page down: asked again in the new one.
                if "navigated or closed" not in str(e):
                    raise
            self.pump(0.1)
        raise AssertionError(f"{what} (waited {seconds} s)")

    def wait_for_console(self, text, seconds, start=0):
        end = time.time() + seconds
        while time.time() < end:
            if any(text in line for line in self.console[start:]):
                return
            self.pump(0.1)
        raise AssertionError(f"the page never logged: {text}")

    def navigate(self, url):
        self.console.clear()
        self.call("Page.navigate", url=url)

    def reload(self):
        self.console.clear()
        self.call("Page.reload", ignoreCache=True)

    def shape(self, width, height, ratio):
        """Makes the page a touch screen of `width` x `height` CSS pixels at pixel ratio
        `ratio`; called again, the phone turns or the window changes size."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=True, screenWidth=width, screenHeight=height)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def before_each_page(self, source):
        """Runs `source` in every page opened from now on, before its own scripts."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=source)

    def tap(self, x, y):
        point = [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        self.pump(0.06)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def swipe(self, x, y, dy, steps=6, step_ms=16):
        """A finger laid at (x, y) CSS pixels and moved `dy` up or down at a phone's rate of
        touch moves, let go while moving. The touches are made in the page, one every
        `step_ms`, the last move and the lift together: a busy page may deliver them late, but
        never lets the finger seem to rest before it lifts."""
        self.evaluate(f"""(async () => {{
          const c = document.getElementById('canvas');
          const at = (py) => new Touch({{identifier: 7, target: c, clientX: {x}, clientY: py,
                                        radiusX: 4, radiusY: 4, force: 1}});
          const send = (type, py, lifted) => {{
            const t = at(py), now = lifted ? [] : [t];
            c.dispatchEvent(new TouchEvent(type, {{bubbles: true, cancelable: true, touches: now,
                                                  targetTouches: now, changedTouches: [t]}}));
          }};
          send('touchstart', {y});
          for (let i = 1; i <= {steps}; i++) {{
            await new Promise((ok) => setTimeout(ok, {step_ms}));
            send('touchmove', {y} + {dy} * i / {steps});
          }}
          send('touchend', {y} + {dy}, true);
        }})()""")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.ws.close()
        except Exception:
            pass
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
