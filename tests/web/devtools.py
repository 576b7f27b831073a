"""A small client of the DevTools protocol over Chromium's pipe: the browser
is started with --remote-debugging-pipe and reads commands from its fd 3 and
writes answers and events to its fd 4, each message JSON ended by a NUL
byte. Nothing beyond Python's standard library.

    with devtools.Browser() as browser:
        page = browser.new_page()
        page.navigate("http://127.0.0.1:8000/")
        page.evaluate("document.title")
        page.key("Enter")

Every wait has a timeout (DevToolsError when it passes). The browser is
killed, with every process it started, and its profile removed when the
with-block ends, whatever ends it (an error, Ctrl+C, SIGTERM).
"""
import base64
import fcntl
import json
import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--remote-debugging-pipe"]
TIMEOUT = 20.0


class DevToolsError(Exception):
    pass


# key name: (code, Windows virtual key code); printable keys also carry text.
KEYS = {
    "Enter": ("Enter", 13), "Escape": ("Escape", 27), "Backspace": ("Backspace", 8),
    "Tab": ("Tab", 9), " ": ("Space", 32),
    "ArrowUp": ("ArrowUp", 38), "ArrowDown": ("ArrowDown", 40),
    "ArrowLeft": ("ArrowLeft", 37), "ArrowRight": ("ArrowRight", 39),
    "Home": ("Home", 36), "End": ("End", 35), "PageUp": ("PageUp", 33),
    "PageDown": ("PageDown", 34),
}
KEYS.update({"F%d" % n: ("F%d" % n, 111 + n) for n in range(1, 13)})
MODIFIER_BITS = {"alt": 1, "ctrl": 2, "shift": 8}


def key_event(name):
    """The keyDown parameters for a key name: "Enter", "F1", "a", "5", "+",
    or with modifiers "ctrl+y"."""
    *mods, key = name.split("+") if name != "+" else ["+"]
    modifiers = sum(MODIFIER_BITS[m] for m in mods)
    if key in KEYS:
        code, vk = KEYS[key]
        text = " " if key == " " else ("\r" if key == "Enter" else None)
    elif len(key) == 1:
        upper = key.upper()
        if key.isalpha():
            code, vk = "Key" + upper, ord(upper)
        elif key.isdigit():
            code, vk = "Digit" + key, ord(key)
        else:
            code, vk = {"+": ("Equal", 187), "-": ("Minus", 189), ".": ("Period", 190)}[key]
        text = key
    else:
        raise DevToolsError("no such key: " + name)
    event = {"key": key, "code": code, "windowsVirtualKeyCode": vk, "modifiers": modifiers}
    if text is not None and not modifiers & 3:
        event["text"] = text
        event["unmodifiedText"] = text
    return event


class Browser:
    def __init__(self, timeout=TIMEOUT, width=1320, height=1150):
        self.timeout = timeout
        self.size = (width, height)
        self.process = None
        self.profile = None
        self._next_id = 0
        self._answers = {}
        self._events = []
        self._lock = threading.Condition()
        self._closed = False
        self._old_term = None

    # ---- Start and end ----------------------------------------------------------

    def __enter__(self):
        # SIGTERM ends the test as Ctrl+C does, through the with-block's exit.
        if threading.current_thread() is threading.main_thread():
            self._old_term = signal.signal(signal.SIGTERM, _raise_interrupt)
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        self.profile = tempfile.mkdtemp(prefix="talmorex-chromium.")
        to_browser_r, to_browser_w = os.pipe()
        from_browser_r, from_browser_w = os.pipe()
        # Well above 4, so moving them onto fds 3 and 4 in the child cannot
        # overwrite one with the other.
        child_in = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD_CLOEXEC, 10)
        child_out = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD_CLOEXEC, 10)
        for fd in (to_browser_r, from_browser_w):
            os.close(fd)

        def onto_3_and_4():
            os.dup2(child_in, 3)
            os.dup2(child_out, 4)

        width, height = self.size
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        self.process = subprocess.Popen(
            [CHROMIUM] + FLAGS + ["--user-data-dir=" + self.profile,
                                  "--window-size=%d,%d" % (width, height)],
            stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            pass_fds=(3, 4), preexec_fn=onto_3_and_4, start_new_session=True)
        os.close(child_in)
        os.close(child_out)
        self._write = to_browser_w
        self._read = from_browser_r
        self._reader = threading.Thread(target=self._read_messages, daemon=True)
        self._reader.start()
        self.call("Target.setDiscoverTargets", discover=False)

    def close(self):
        """Kills the browser and every process of its session, removes the profile."""
        if self._closed:
            return
        self._closed = True
        if self.process is not None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
            # The browser's end closes the pipe: the reader sees the end of
            # it and stops before its descriptor is closed.
            self._reader.join(5)
        for fd in ("_write", "_read"):
            if hasattr(self, fd):
                try:
                    os.close(getattr(self, fd))
                except OSError:
                    pass
        if self.profile is not None:
            if hasattr(self, "log"):
                self.log.close()
            shutil.rmtree(self.profile, ignore_errors=True)
        if self._old_term is not None:
            signal.signal(signal.SIGTERM, self._old_term)

    def browser_log(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-3000:]

    # ---- Messages ---------------------------------------------------------------

    def _read_messages(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._read, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                with self._lock:
                    self._closed_pipe = True
                    self._lock.notify_all()
                return
            pending += chunk
            *messages, pending = pending.split(b"\0")
            with self._lock:
                for raw in messages:
                    message = json.loads(raw)
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self._events.append(message)
                self._lock.notify_all()

    def call(self, method, session=None, timeout=None, **params):
        """Sends a command and waits for its answer's result."""
        with self._lock:
            self._next_id += 1
            number = self._next_id
        message = {"id": number, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self._write, data):]
        deadline = time.monotonic() + (timeout or self.timeout)
        with self._lock:
            while number not in self._answers:
                left = deadline - time.monotonic()
                if left <= 0 or getattr(self, "_closed_pipe", False):
                    raise DevToolsError("no answer to %s within %g s%s" % (
                        method, timeout or self.timeout,
                        " (the browser ended)" if left > 0 else ""))
                self._lock.wait(left)
            answer = self._answers.pop(number)
        if "error" in answer:
            raise DevToolsError("%s: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def new_page(self):
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target,
                            flatten=True)["sessionId"]
        return Page(self, session, target)

    def renderer_cpu_seconds(self):
        """CPU time all renderer processes have used so far: an upper bound
        for one tab's."""
        return self.cpu_seconds("renderer")

    def cpu_seconds(self, kind=None):
        """CPU time the browser's processes (of one kind: "renderer", "GPU",
        ...) have used so far; a process that ended no longer counts."""
        info = self.call("SystemInfo.getProcessInfo")["processInfo"]
        return sum(p["cpuTime"] for p in info if kind is None or p["type"] == kind)


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Performance.enable")

    def call(self, method, **params):
        return self.browser.call(method, session=self.session, **params)

    def navigate(self, url):
        result = self.call("Page.navigate", url=url)
        if result.get("errorText"):
            raise DevToolsError("navigating to %s: %s" % (url, result["errorText"]))

    def reload(self):
        self.call("Page.reload", ignoreCache=False)

    def close(self):
        """Closes the tab, as a player's Ctrl+W does."""
        self.browser.call("Target.closeTarget", targetId=self.target)

    def click(self, selector):
        """Presses and releases the left mouse button over the middle of
        the element (DevToolsError when there is none or it takes no room)."""
        box = self.evaluate("""(() => {
            const e = document.querySelector(%s);
            if (!e) return null;
            const r = e.getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2, r.width * r.height];
        })()""" % json.dumps(selector))
        if not box or not box[2]:
            raise DevToolsError("nothing shown to click at " + selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1],
                      button="left", clickCount=1)

    def evaluate(self, expression):
        """The value of a JavaScript expression (promises awaited)."""
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            text = details.get("exception", {}).get("description") or details.get("text")
            raise DevToolsError("evaluating %s: %s" % (expression[:60], text))
        return result["result"].get("value")

    def wait_for(self, condition, what, timeout=None, interval=0.05):
        """Calls condition() until it returns something true, and returns that;
        DevToolsError naming `what` when `timeout` seconds pass first."""
        deadline = time.monotonic() + (timeout or self.browser.timeout)
        while True:
            try:
                value = condition()
            except DevToolsError as error:
                # A page that reloads (a button that reloads it, say) drops
                # what was being evaluated in the old document: not yet.
                if "navigated or closed" not in str(error):
                    raise
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise DevToolsError("timed out waiting for " + what)
            time.sleep(interval)

    def key(self, *names):
        """Presses and releases each key in turn: "Enter", "F1", "g", "ctrl+y"."""
        for name in names:
            event = key_event(name)
            self.call("Input.dispatchKeyEvent", type="keyDown", **event)
            up = {k: v for k, v in event.items() if k not in ("text", "unmodifiedText")}
            self.call("Input.dispatchKeyEvent", type="keyUp", **up)

    def canvas(self, selector="#screen"):
        """(width, height, RGBA bytes) of the canvas's own pixels; None while
        the page has no such canvas."""
        value = self.evaluate("""(() => {
            const c = document.querySelector(%s);
            if (!c) return null;
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 0x8000)
              s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
            return [c.width, c.height, btoa(s), performance.now()];
        })()""" % json.dumps(selector))
        if value is None:
            return None
        # The page's clock (ms since its navigation began) when the pixels were read.
        self.canvas_time_ms = value[3]
        return value[0], value[1], base64.b64decode(value[2])

    def screenshot(self):
        """A PNG of the page as it shows."""
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def console_lines(self):
        """What the page wrote to its console and the exceptions it threw."""
        lines = []
        with self.browser._lock:
            events = [e for e in self.browser._events if e.get("sessionId") == self.session]
        for event in events:
            params = event.get("params", {})
            if event["method"] == "Runtime.consoleAPICalled":
                lines.append(params["type"] + ": " + " ".join(
                    str(a.get("value", a.get("description", ""))) for a in params["args"]))
            elif event["method"] == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                lines.append("exception: " + (details.get("exception", {}).get("description")
                                              or details.get("text", "")))
        return lines

    def task_seconds(self):
        """Time the page's main thread has spent in tasks so far."""
        metrics = self.call("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def _raise_interrupt(signum, frame):
    raise KeyboardInterrupt("signal %d" % signum)
