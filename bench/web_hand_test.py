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
never waits: it gives the browser a turn every 50 ms without one). Nothing
reads the page while the run goes on. Then the
same in the native program through tests/e2e/hand_test.sh (tmux: F2 handed
over to the completion message in the program's output). Medians of RUNS
each, and their ratio, are printed.
"""
import os
import re
import statistics
import subprocess
import sys

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(top, "tests", "web"))
sys.path.insert(0, os.path.join(top, "tests", "e2e"))
import browser_test  # noqa: E402
import devtools  # noqa: E402
import site_server  # noqa: E402

HANDS = 1000000


def wait_text(game, words, timeout=30):
    try:
        game.wait_text(words, "'%s' on the page" % words, timeout)
    except browser_test.Failure as failure:
        sys.exit("web_hand_test: %s" % failure)


def browser_run(url):
    with devtools.Browser() as browser:
        page = browser.new_page()
        game = browser_test.Game(page)
        page.navigate(url + "?-T")
        wait_text(game, "Press a key to continue.")
        page.key(" ")
        wait_text(game, "Quit for the Night")
        page.key("g")
        wait_text(game, "It's your bet")
        page.key("2", "Enter")
        wait_text(game, "=Hold")
        page.key("d", "d")
        page.key("F2")
        wait_text(game, "Test hands to deal: 1000")
        page.key("ctrl+y", *str(HANDS))
        wait_text(game, "Test hands to deal: %d" % HANDS)
        page.evaluate("""(() => {
            const page = Module.page, wait = page.wait;
            page.wait = (ms) => { if (window.runEnd === null) window.runEnd = performance.now();
                                  return wait(ms); };
            window.addEventListener('keydown', () => {
              window.runStart = performance.now(); window.runEnd = null; }, true);
        })()""")
        page.key("F2")
        # Awaited in the page: reading the canvas meanwhile would take the
        # browser's turns from the run and slow it.
        run_ms = page.evaluate("""new Promise((resolve) => {
            const check = () => window.runEnd !== null ? resolve(window.runEnd - window.runStart)
                                                        : setTimeout(check, 100);
            setTimeout(check, 100);
        })""")
        wait_text(game, "Test Hands completed.", 120)
        return run_ms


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
    with site_server.serve_site(site) as url:
        web = [browser_run(url) for _ in range(runs)]
    native = [native_run(program) for _ in range(runs)]
    print("browser ms: %s" % " ".join("%.0f" % t for t in web))
    print("native ms:  %s" % " ".join("%.0f" % t for t in native))
    print("median: browser %.0f ms, native %.0f ms, ratio %.2f" % (
        statistics.median(web), statistics.median(native),
        statistics.median(web) / statistics.median(native)))


if __name__ == "__main__":
    main()
