#!/usr/bin/env python3
"""The hand test's million hands in the browser against the native game.

    python3 bench/web_hand_test.py [RUNS]      (default 5)

Builds nothing: it takes build-web/site (./scripts/web --build) and
build/shell/talmorex (./scripts/play or ./scripts/bench build it).

In the browser (Debian's chromium, headless, the page served on 127.0.0.1):
the text table (?-T), two coins, the first two cards marked Draw, F2, a
target of 1,000,000 hands, F2 again; the time runs from the page's keydown
of that F2 (performance.now, a capturing listener) to the game's first wait
after it, which comes as the completion message is shown (the run itself
never waits: it gives the browser a turn every 50 ms without one). Then the
same in the native program through tests/e2e/hand_test.sh (tmux: F2 handed
over to the completion message in the program's output). Medians of RUNS
each, and their ratio, are printed.
"""
import os
import re
import statistics
import subprocess
import sys
import time

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "tests", "web"))
sys.path.insert(0, os.path.join(top, "tests", "e2e"))
import devtools  # noqa: E402
import vga_screen  # noqa: E402

HANDS = 1000000


def screen_text(page):
    picture = page.canvas()
    if not picture or picture[:2] != (640, 400):
        return ""
    try:
        return "\n".join(vga_screen.read(picture[2], 640, 400, 4).text)
    except vga_screen.ScreenError:
        return ""  # a cell under the blinking cursor


def wait_text(page, words, timeout=30):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if words in screen_text(page):
            return
        time.sleep(0.05)
    sys.exit("web_hand_test: no '%s' on the page" % words)


def browser_run(url):
    with devtools.Browser() as browser:
        page = browser.new_page()
        page.navigate(url + "?-T")
        wait_text(page, "Press a key to continue.")
        page.key(" ")
        wait_text(page, "Quit for the Night")
        page.key("g")
        wait_text(page, "It's your bet")
        page.key("2", "Enter")
        wait_text(page, "=Hold")
        page.key("d", "d")
        page.key("F2")
        wait_text(page, "Test hands to deal: 1000")
        page.key("ctrl+y", *str(HANDS))
        wait_text(page, "Test hands to deal: %d" % HANDS)
        page.evaluate("""(() => {
            const page = Module.page, wait = page.wait;
            page.wait = (ms) => { if (window.runEnd === null) window.runEnd = performance.now();
                                  return wait(ms); };
            window.addEventListener('keydown', () => {
              window.runStart = performance.now(); window.runEnd = null; }, true);
        })()""")
        page.key("F2")
        wait_text(page, "Test Hands completed.", 120)
        return page.evaluate("window.runEnd - window.runStart")


def native_run(program):
    out = subprocess.run(["bash", os.path.join(top, "tests", "e2e", "hand_test.sh"), program, "2"],
                         capture_output=True, text=True)
    found = re.search(r"1000000 test hands: (\d+) ms wall time", out.stdout)
    if out.returncode != 0 or not found:
        sys.exit("web_hand_test: the native run failed:\n" + out.stdout + out.stderr)
    return float(found.group(1))


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    site = os.path.join(top, "build-web", "site")
    program = os.path.join(top, "build", "shell", "talmorex")
    server = subprocess.Popen([sys.executable, os.path.join(top, "platform", "browser", "serve.py"),
                               site], stdout=subprocess.PIPE, text=True)
    try:
        url = server.stdout.readline().split()[-1]
        web = [browser_run(url) for _ in range(runs)]
    finally:
        server.terminate()
    native = [native_run(program) for _ in range(runs)]
    print("browser ms: %s" % " ".join("%.0f" % t for t in web))
    print("native ms:  %s" % " ".join("%.0f" % t for t in native))
    print("median: browser %.0f ms, native %.0f ms, ratio %.2f" % (
        statistics.median(web), statistics.median(native),
        statistics.median(web) / statistics.median(native)))


if __name__ == "__main__":
    main()
