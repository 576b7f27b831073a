#!/usr/bin/env python3
"""The game's page in headless Chromium, driven with the DevTools protocol:
the text screen is read back from the canvas's own pixels against the VGA
font, the graphics table by its pixels. One evening, step by step:

  size     the program (talmorex.wasm and talmorex.js) gzip-compressed is
           under 1.5 MB, what a player waits for on a slow line
  load     the title screen after the page loads (the time is reported),
           then a key gives the main menu
  idle     the tab's CPU time over 10 s at the menu stays near zero
  keys     keys the browser would take for itself are the game's (their
           default prevented) but for its developer tools' F12
  print    printing the games list offers it as a text file download, and
           Ctrl+F12 a PNG picture of the screen
  felt     a hand on the graphics table (640 x 480): the felt, the bet, the
           deal with the buck under card 1, the draw and its result box;
           F1 there opens the help in text mode and Esc brings the felt back
  text     the rules editor turns graphics off and sets the stake; hands on
           the text table, each paid as the Generous table pays, until the
           stake differs from the editor's
  stop     on the text table a long hand test run counts on and stops
           at Esc: the page is not held while it runs
  reload   the page reloaded: last night's rules show the stake the table
           showed last
  new cards  the reloaded title's cascade shows other cards than the first
           visit's (the pack is shuffled from the clock)
  count-up hands hold every win above a pair at 20 coins a coin, one coin
           bet, until one is counted up: the page reloaded in the middle of
           the count keeps the whole win
  two tabs the game opened in a second tab does not start but offers to
           play there; taken over, the first tab stops and the second plays
           on with the first one's stake; taken back, the other way round
  frozen   a tab that holds the game and never answers loses it after a
           few seconds to a tab that asks; a game that finds its lock taken
           so stops, and takes it back with its button
  quit     Quit for the Night ends the game

    python3 browser_test.py SITE_DIR [--screenshots]

--screenshots also writes the menu and the felt to docs/web/menu.png and
docs/web/felt.png. The first failing step ends the run with its reason and
what the canvas showed.
"""
import gzip
import os
import re
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import devtools  # noqa: E402
import site_server  # noqa: E402
import vga_screen  # noqa: E402

DOCS = os.path.join(HERE, "..", "..", "docs", "web")
PROGRAM_BOUND_BYTES = 1_500_000  # talmorex.wasm and talmorex.js, gzip-compressed
LOAD_BOUND_S = 15.0      # a sanity bound only: the load time is reported, not judged
IDLE_SECONDS = 10.0
IDLE_SHARE_BOUND = 0.03  # of one core, for all renderers together
FELT, WHITE, YELLOW = (0x00, 0xAA, 0x00), (0xFF, 0xFF, 0xFF), (0xFF, 0xFF, 0x55)
# Coins a coin played brings back, by the final hand's category, at the
# Generous table the game starts with; a royal flush adds the jackpot.
GENEROUS = {"Loser": 0, "One Pair": 1, "Two Pairs": 2, "Trips": 3, "Straight": 5,
            "Flush": 8, "Full House": 35, "Fours": 100, "Str Flush": 1000}
JACKPOT = 10000
# The table of the count-up step: a one-coin win above a pair is counted up
# in 20 steps of a quarter of a second.
COUNTED_COINS = 20
COUNTED = dict(GENEROUS, **{category: COUNTED_COINS for category in (
    "Two Pairs", "Trips", "Straight", "Flush", "Full House", "Fours", "Str Flush")})
# The editor's rows of the multipliers, Two Pairs to Straight Flush.
MULTIPLIER_ROWS = range(9, 16)
ANOTHER_TAB = "The game is open in another tab."


class Failure(Exception):
    pass


class Game:
    """The page with the game, read and driven as a player would."""

    def __init__(self, page):
        self.page = page
        self.shown = "nothing read yet"

    def picture(self):
        picture = self.page.canvas()
        if picture is None:
            self.shown = "no canvas with the id screen"
            return 0, 0, b""
        return picture

    def pixel(self, x, y):
        width, height, raw = self.picture()
        if x >= width or y >= height:
            return None
        i = (y * width + x) * 4
        return tuple(raw[i:i + 3])

    def screen(self):
        """The text screen, or None while the canvas shows no text screen."""
        width, height, raw = self.picture()
        try:
            screen = vga_screen.read(raw, width, height, 4)
        except vga_screen.ScreenError as error:
            self.shown = "a canvas of %d x %d that is no text screen (%s)" % (width, height, error)
            return None
        self.shown = str(screen)
        return screen

    def wait_text(self, words, what, timeout=None):
        def seen():
            screen = self.screen()
            return screen if screen and screen.shows(words) else None
        return self.wait(seen, what, timeout)

    def wait_pixel(self, x, y, colour, what, timeout=None):
        def seen():
            got = self.pixel(x, y)
            self.shown = "pixel %d, %d is %s, canvas %s" % (x, y, got and bytes(got).hex(),
                                                           self.size())
            return got == colour
        self.wait(seen, what, timeout)

    def wait(self, condition, what, timeout=None):
        try:
            return self.page.wait_for(condition, what, timeout)
        except devtools.DevToolsError as error:
            raise Failure("%s; the canvas shows:\n%s" % (error, self.shown))

    def size(self):
        return tuple(self.page.evaluate(
            "[document.getElementById('screen').width, document.getElementById('screen').height]"))

    def state(self):
        return self.page.evaluate("window.talmorex && window.talmorex.state")

    def keys(self, *names):
        self.page.key(*names)

    def type(self, text):
        self.page.key(*text)


def stake_on_row(screen, row):
    """The stake on a row: "Stake $   774.25" at the table, "Your stake   = $
    774.25" in last night's rules."""
    match = re.search(r"[Ss]take *=? *\$ *(-?[0-9]+\.[0-9][0-9])", screen.row(row))
    if not match:
        raise Failure("no stake on row %d: %r" % (row, screen.row(row)))
    return match.group(1)


# ---- The steps -----------------------------------------------------------------------

def to_menu(game):
    title = game.wait_text("Press a key to continue.", "the title screen's prompt")
    # The box's lines that do not blink ("Notice:" does).
    for words in ("Talmorex Video Poker", "paying Jacks or better"):
        if not title.shows(words):
            raise Failure("the title screen's box has no %r:\n%s" % (words, title))
    game.keys(" ")
    menu = game.wait_text("Quit for the Night", "the main menu")
    for item in ("Get on with the Poker Game", "Adjust the Payoffs and Table Rules",
                 "Use the Rules from Last Night's Game"):
        if not menu.shows(item):
            raise Failure("the menu has no %r:\n%s" % (item, menu))
    return title


def card_faces(screen):
    """The rows of a screen that show card faces ("│8♣    │")."""
    return [line for line in screen.text if re.search("│(10|[2-9JQKA])[♥♦♣♠]", line)]


def load_and_menu(game, url, figures, shots, state):
    first_text = []

    def prompt():
        screen = game.screen()
        if screen and not first_text and any(line.strip() for line in screen.text):
            first_text.append(game.page.canvas_time_ms / 1000)
        return screen and screen.shows("Press a key to continue.")

    game.page.navigate(url)
    game.wait(prompt, "the title screen's prompt", LOAD_BOUND_S)
    # The page's own clock, from the start of its navigation to the first
    # reading that showed text, and the prompt (readings follow one another
    # closely, each takes about 0.15 s).
    seconds = game.page.canvas_time_ms / 1000
    figures["load to first text"] = "%.2f s" % first_text[0]
    figures["load to title prompt"] = "%.2f s" % seconds
    first_picture = game.page.evaluate("window.talmorex.firstPicture")
    if first_picture:
        figures["load to first picture (the page's own record)"] = "%.2f s" % (first_picture / 1000)
    if game.state() != "running":
        raise Failure("window.talmorex.state is %r at the title screen" % game.state())
    state["title cards"] = card_faces(to_menu(game))
    if not state["title cards"]:
        raise Failure("the title screen shows no cards")
    if shots:
        with open(os.path.join(DOCS, "menu.png"), "wb") as out:
            out.write(game.page.screenshot())
    return "title prompt after %.2f s" % seconds


def idle(game, browser, figures):
    cpu_before, tasks_before = browser.renderer_cpu_seconds(), game.page.task_seconds()
    all_before = browser.cpu_seconds()
    wall_before = time.monotonic()
    time.sleep(IDLE_SECONDS)
    wall = time.monotonic() - wall_before
    cpu = browser.renderer_cpu_seconds() - cpu_before
    tasks = game.page.task_seconds() - tasks_before
    every = browser.cpu_seconds() - all_before
    figures["CPU at the menu"] = (
        "renderers %.3f s, the page's main-thread tasks %.3f s, all the browser's processes"
        " %.3f s, over %.1f s" % (cpu, tasks, every, wall))
    if cpu > IDLE_SHARE_BOUND * wall:
        raise Failure("the renderers used %.2f s of CPU in %.1f s at the menu (%.1f %% of a core)"
                      % (cpu, wall, 100 * cpu / wall))
    # The menu is still there: idling must not have lost it.
    game.wait_text("Quit for the Night", "the menu after the idle time")
    return "%.1f %% of a core" % (100 * cpu / wall)


def program_size(site, figures):
    sizes = {}
    for name in ("talmorex.wasm", "talmorex.js"):
        with open(os.path.join(site, name), "rb") as file:
            sizes[name] = len(gzip.compress(file.read(), 9))
    total = sum(sizes.values())
    figures["program gzip-compressed"] = "%d bytes (%s)" % (
        total, ", ".join("%s %d" % item for item in sizes.items()))
    if total > PROGRAM_BOUND_BYTES:
        raise Failure("the program is %d bytes gzip-compressed, over %d" % (total, PROGRAM_BOUND_BYTES))
    return "%.2f MB" % (total / 1e6)


def keys_taken(game):
    """At the menu (which beeps at keys it has no use for), the keys a
    browser would act on itself; each is looked at after the page's own
    handler ran."""
    game.page.evaluate("""(() => {
        window.keysSeen = [];
        window.addEventListener('keydown',
            (event) => window.keysSeen.push([event.key, event.defaultPrevented]));
    })()""")
    pressed = ["F1", "Escape", "ctrl+p", "ctrl+s", "ctrl+r", "Tab", "Backspace", "F3", "F12"]
    game.keys(*pressed)
    seen = game.page.evaluate("window.keysSeen")
    prevented = {key: bool(flag) for key, flag in seen}
    expected = {"F1": True, "Escape": True, "p": True, "s": True, "r": True, "Tab": True,
                "Backspace": True, "F3": True, "F12": False}
    if prevented != expected:
        raise Failure("the browser's defaults prevented: %s, not %s" % (prevented, expected))
    game.wait_text("Quit for the Night", "the menu after the keys")
    return "%d keys" % len(pressed)


def print_download(game, browser):
    """R opens the games list, F9 prints it: the printout is downloaded as
    text, the code page's characters in UTF-8, page breaks as form feeds."""
    folder = tempfile.mkdtemp(prefix="talmorex-downloads.")
    try:
        browser.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
        game.keys("r")
        game.wait_text("Other Games", "the games list")
        game.keys("F9")
        path = os.path.join(folder, "talmorex-inf.txt")
        game.wait(lambda: os.path.exists(path) and os.path.getsize(path) > 0,
                  "the printout's download " + path, 20)
        time.sleep(0.2)  # written whole
        with open(path, "rb") as file:
            text = file.read().decode("utf-8")
        for words in ("Page # 1", "Other Games"):
            if words not in text:
                raise Failure("the downloaded printout has no %r:\n%s" % (words, text[:400]))
        if not text.rstrip("\r\n").endswith("\f"):
            raise Failure("the downloaded printout does not end with its form feed")
        # Ctrl+F12: a picture of the screen, the text screen's 640 x 400.
        game.keys("ctrl+F12")
        picture = os.path.join(folder, "talmorex-1.png")
        game.wait(lambda: os.path.exists(picture) and os.path.getsize(picture) > 24,
                  "the picture's download " + picture, 20)
        time.sleep(0.2)
        with open(picture, "rb") as file:
            head = file.read(24)
        size = (int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big"))
        if head[:8] != b"\x89PNG\r\n\x1a\n" or size != (640, 400):
            raise Failure("the downloaded picture is no 640 x 400 PNG: %r" % head)
        game.keys("Escape")
        game.wait_text("Quit for the Night", "the menu after the games list")
        return "printout %d bytes, picture 640 x 400" % len(text.encode("utf-8"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def hands_counted(screen):
    match = re.search(r"#Test hands: *([0-9]+)", screen.row(19))
    return int(match.group(1)) if match else None


def stop_long_run(game, state):
    """A hand test of 500,000,000 hands, which would run for minutes: its
    count moves while it runs, Esc stops it and it stays stopped."""
    game.keys("g")
    game.wait_text("It's your bet", "the text table's bet")
    game.keys("2", "Enter")
    game.wait_text("=Hold", "the hold phase")
    game.keys("F2")
    game.wait_text("Test hands to deal: 1000", "the hand test")
    game.keys("ctrl+y")
    game.type("500000000")
    game.wait_text("Test hands to deal: 500000000", "the long target")
    game.keys("F2")
    game.wait_text("Esc=Stop Test", "the run's key line")
    counts = []
    for _ in range(3):
        time.sleep(0.3)
        screen = game.wait(game.screen, "the running test's screen")
        counts.append(hands_counted(screen))
    if None in counts or not counts[0] < counts[1] < counts[2]:
        raise Failure("the count of hands did not move on while running: %s" % counts)
    game.keys("Escape")
    stopped = game.wait_text("F2=Run Test", "the test's key line after Esc")
    count = hands_counted(stopped)
    time.sleep(0.3)
    if hands_counted(game.wait(game.screen, "the stopped test")) != count:
        raise Failure("the run went on after Esc")
    if not count or count >= 500000000:
        raise Failure("the run was not stopped: %s hands" % count)
    # Back to the table, the hand drawn, and away: its stake is the one kept.
    game.keys("Escape")
    game.wait_text("=Hold", "the hold phase after the test")
    game.keys("Enter")
    after = game.wait_text("Insert coin", "the next bet after the draw", 30)
    state["stake"] = stake_on_row(after, 24)
    game.keys("Escape")
    game.wait_text("Quit for the Night", "the menu after the table")
    return "counted %s, stopped at %d" % (counts, count)


def felt_hand(game, shots):
    # A fresh rules file wants graphics wherever they can be had.
    game.keys("g")
    game.wait_pixel(10, 150, FELT, "the graphics table's felt")
    if game.size() != (640, 480):
        raise Failure("the graphics table's canvas is %d x %d, not 640 x 480" % game.size())
    game.wait_pixel(80, 260, WHITE, "the key help box of the first bet")
    # F1 leaves graphics for the help; Esc rebuilds the table.
    game.keys("F1")
    game.wait_text("Esc=Exit", "the help's key line after F1 at the graphics table")
    game.keys("Escape")
    game.wait_pixel(10, 150, FELT, "the felt again after Esc in the help")
    # Two coins and the deal: the buck under card 1, no result yet.
    game.keys("2", "Enter")
    game.wait_pixel(65, 369, YELLOW, "the buck under card 1 after the deal")
    if game.pixel(280, 353) != FELT:
        raise Failure("the result box shows before the draw")
    if shots:
        with open(os.path.join(DOCS, "felt.png"), "wb") as out:
            out.write(game.page.screenshot())
    # The draw: the buck goes, the result box (white) comes.
    game.keys("Enter")
    game.wait_pixel(280, 353, WHITE, "the result box after the draw")
    if game.pixel(65, 369) == YELLOW:
        raise Failure("the buck is still under card 1 after the draw")
    game.keys("Escape")
    game.wait_text("Quit for the Night", "the menu after Esc at the graphics table")


def text_hand(game, state):
    # Graphics off and a stake of 777.25: Ctrl-Y empties a field, End goes
    # to the stake.
    game.keys("a")
    game.wait_text("Adjust the Payoffs and Table Rules", "the rules editor")
    game.keys("ctrl+y", "n", "End", "ctrl+y")
    game.type("777.25")
    game.wait_text("777.25", "the stake typed in the editor")
    game.keys("Escape")
    game.wait_text("Quit for the Night", "the menu after the editor")
    game.keys("g")
    table = game.wait_text("It's your bet", "the text table's first bet")
    stake = stake_on_row(table, 24)
    if stake != "777.25":
        raise Failure("the text table shows a stake of %s, the editor set 777.25" % stake)
    # A pair pays the coins back: hands are played until the stake differs
    # from the editor's, so that the reload shows which one was kept.
    notes = []
    while stake == "777.25" and len(notes) < 6:
        stake, note = play_text_hand(game, stake)
        notes.append(note)
    game.keys("Escape")
    game.wait_text("Quit for the Night", "the menu after Esc at the text table")
    state["stake"] = stake
    return "; ".join(notes)


def play_text_hand(game, before, table=GENEROUS, coins=3):
    """The coins, the deal, the draw with the marks as dealt; the payment
    is checked against the table. Returns the stake and a note."""
    deal(game, coins)
    after = game.wait(lambda: result_shown(game),
                      "the result and the next bet after the draw", 30)
    return paid_as_table(after, before, table, coins)


def deal(game, coins):
    """The coins and the deal; then the draw with the marks as dealt."""
    game.keys(str(coins), "Enter")
    held = game.wait_text("=Hold", "the hold phase on the text table")
    if "Coins Played %d" % coins not in held.row(24):
        raise Failure("row 24 does not show %d coins played: %r" % (coins, held.row(24)))
    game.keys("Enter")


def result_shown(game, while_counted=False):
    """The screen once the draw's result shows ("Winner" blinks, so it is
    read when it shows) and the betting line is back after the win's
    count-up; while_counted=True does not wait for the count."""
    screen = game.screen()
    if screen and screen.row(20)[34:44].strip() in ("Winner", "Loser") and \
            (while_counted or screen.shows("Insert coin")):
        return screen
    return None


def hand_value(screen, table, coins):
    """What the hand on the screen pays, coins bet included, and its name."""
    outcome = screen.row(20)[34:44].strip()
    category = screen.row(21)[34:44].strip()
    key = "Loser" if outcome == "Loser" else category
    if key not in table:
        raise Failure("no paying hand on row 21:\n%s" % screen)
    paid = table[key] * coins
    if key == "Str Flush" and "Ace Hi" in screen.row(22):
        paid += JACKPOT
    return paid, "%s %s" % (outcome, category)


def paid_as_table(after, before, table, coins):
    paid, name = hand_value(after, table, coins)
    stake = stake_on_row(after, 24)
    if stake != "%.2f" % (float(before) - coins + paid):
        raise Failure("%s: the stake went from %s to %s, not by %d - %d"
                      % (name, before, stake, paid, coins))
    return stake, "%s, stake %s -> %s" % (name, before, stake)


def reload_keeps_stake(game, stake, state):
    game.page.reload()
    state["title cards again"] = card_faces(to_menu(game))
    game.keys("u")
    rules = game.wait_text("Using Last Nite's Rules", "last night's rules")
    kept = stake_on_row(rules, 22)
    if kept != stake:
        raise Failure("after a reload last night's stake is %s; the table showed %s" % (kept, stake))
    game.keys(" ")
    game.wait_text("Quit for the Night", "the menu after last night's rules")
    return "stake %s" % kept


def new_cards(before, after):
    # The title's cascade is dealt from a pack shuffled from the clock: a new
    # visit shows other cards.
    if before == after:
        raise Failure("the title deals the same cards as on the visit before:\n%s"
                      % "\n".join(after))


def last_nights_stake(game):
    """From the title to last night's rules and back to the menu: the stake
    the evening was kept with."""
    to_menu(game)
    game.keys("u")
    kept = stake_on_row(game.wait_text("Using Last Nite's Rules", "last night's rules"), 22)
    game.keys(" ")
    game.wait_text("Quit for the Night", "the menu after last night's rules")
    return kept


def set_multipliers(game, coins):
    """The rules editor's Two Pairs to Straight Flush all set to coins."""
    game.keys("a")
    game.wait_text("Adjust the Payoffs and Table Rules", "the rules editor")
    game.keys("Home", "ArrowDown", "ArrowDown", "ArrowDown")
    for _ in MULTIPLIER_ROWS:
        game.keys("ctrl+y", *str(coins), "ArrowDown")

    def all_set():
        screen = game.screen()
        return screen and all(re.search(r"= +%d *$" % coins, screen.row(row))
                               for row in MULTIPLIER_ROWS)
    game.wait(all_set, "every multiplier at %d in the editor" % coins)
    game.keys("Escape")
    game.wait_text("Quit for the Night", "the menu after the editor")


def win_kept_while_counted(game):
    """One-coin hands until a win is counted up in 20 steps (5 s); the page
    reloaded in the middle of the count: last night's stake has the whole
    win, as the tab closed then would have."""
    set_multipliers(game, COUNTED_COINS)
    game.keys("g")
    before = stake_on_row(game.wait_text("It's your bet", "the text table's bet"), 24)
    notes = []
    for _ in range(60):
        deal(game, 1)
        screen = game.wait(lambda: result_shown(game, while_counted=True),
                           "the result after the draw", 30)
        paid, name = hand_value(screen, COUNTED, 1)
        if paid >= COUNTED_COINS and not screen.shows("Insert coin"):
            shown = stake_on_row(screen, 24)
            game.page.reload()
            whole = "%.2f" % (float(before) - 1 + paid)
            kept = last_nights_stake(game)
            if kept != whole:
                raise Failure("reloaded while %s was counted up (%s shown): last night's stake"
                              " is %s, the whole win makes %s" % (name, shown, kept, whole))
            return "%s after %d hands, counted to %s, kept %s" % (name, len(notes) + 1, shown,
                                                                  kept)
        after = game.wait(lambda: result_shown(game), "the next bet after the draw", 30)
        before, note = paid_as_table(after, before, COUNTED, 1)
        notes.append(note)
    raise Failure("no win above a pair in %d hands: %s" % (len(notes), "; ".join(notes)))


def open_tab(browser, url):
    """The game's page in a new tab of the same browser."""
    game = Game(browser.new_page())
    game.page.navigate(url)
    return game


def notice(game):
    """The notice over the game, or None while none shows."""
    return game.page.evaluate(
        "(() => { const n = document.getElementById('notice');"
        " return n && !n.hidden ? n.innerText : null; })()")


def wait_notice(game, words, what):
    def shown():
        text = notice(game)
        game.shown = "the notice %r, window.talmorex.state %r" % (text, game.state())
        return text if text and words in text else None
    return game.wait(shown, what)


def stake_changed_at_the_table(game):
    """Hands of three coins at the text table until the stake differs;
    the table is left at its next bet. Returns the stake."""
    game.keys("g")
    start = stake = stake_on_row(game.wait_text("It's your bet", "the text table's bet"), 24)
    for _ in range(12):
        stake, _ = play_text_hand(game, stake, COUNTED)
        if stake != start:
            return stake
    raise Failure("the stake stayed at %s for 12 hands" % start)


def hand_over(giver, taker, stake, what):
    """taker has asked for the game: giver stops and says so, taker starts
    with the stake giver had."""
    giver.wait(lambda: giver.state() == "stopped", "the tab that played to stop (%s)" % what)
    said = wait_notice(giver, "plays there now", "the stopped tab's notice (%s)" % what)
    kept = last_nights_stake(taker)
    if kept != stake:
        raise Failure("%s: the tab that took over starts with a stake of %s; the other tab had %s"
                      % (what, kept, stake))
    giver.keys("Escape", "q")
    if giver.state() != "stopped" or notice(giver) != said:
        raise Failure("%s: the stopped tab took keys: state %r, notice %r"
                      % (what, giver.state(), notice(giver)))


def two_tabs(browser, url, first, state):
    stake = stake_changed_at_the_table(first)
    second = open_tab(browser, url)
    wait_notice(second, ANOTHER_TAB, "the second tab's notice")
    if second.state() != "loading" or first.state() != "running":
        raise Failure("with the notice shown the second tab is %r, the first %r"
                      % (second.state(), first.state()))
    second.page.click("#notice-button")
    hand_over(first, second, stake, "first to second")
    again = stake_changed_at_the_table(second)
    # The stopped tab's button reloads it, and it asks at once.
    first.page.click("#notice-button")
    state["game"] = first
    hand_over(second, first, again, "second back to first")
    second.page.close()
    return "stake %s to the second tab, %s back" % (stake, again)


def frozen_holder(browser, url, state):
    """A page of the game's site that holds the game's lock and never
    answers, as a frozen tab would: the game in another tab asked to play
    there starts after a while all the same, and the holder has lost the
    lock."""
    state["game"].page.close()
    holder = browser.new_page()
    holder.navigate(url + "no-game-here")
    holder.evaluate("""new Promise((granted) => {
        window.lost = false;
        navigator.locks.request('talmorex-evening',
            () => { granted(true); return new Promise(() => {}); })
          .catch(() => { window.lost = true; });
    })""")
    game = open_tab(browser, url)
    wait_notice(game, ANOTHER_TAB, "the notice while a frozen tab holds the game")
    game.page.click("#notice-button")
    asked = time.monotonic()
    game.wait(lambda: game.state() == "running", "the game to start after the frozen tab")
    waited = time.monotonic() - asked
    if not holder.evaluate("window.lost"):
        raise Failure("the game started while the frozen tab still held the lock")
    to_menu(game)
    # Now the game is the tab that woke to find the lock taken: it stops.
    holder.evaluate("""new Promise((granted) => navigator.locks.request('talmorex-evening',
        { steal: true }, () => { granted(true); return new Promise(() => {}); }))""")
    game.wait(lambda: game.state() == "stopped", "the game to stop once its lock was taken")
    wait_notice(game, "plays there now", "the notice of the game whose lock was taken")
    holder.close()
    game.page.click("#notice-button")
    to_menu(game)
    state["game"] = game
    return "started %.1f s after asking" % waited


def quit_game(game):
    game.keys("q")
    game.wait(lambda: game.state() == "ended", "window.talmorex.state to become 'ended'")


# ---- The run -----------------------------------------------------------------------

def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    shots = "--screenshots" in sys.argv[1:]
    if len(args) != 1 or not os.path.isfile(os.path.join(args[0], "index.html")):
        sys.exit("usage: browser_test.py SITE_DIR [--screenshots]  (SITE_DIR holds index.html)")
    if shots:
        os.makedirs(DOCS, exist_ok=True)
    figures = {}
    with site_server.serve_site(args[0]) as url, devtools.Browser() as browser:
        game = Game(browser.new_page())
        state = {"game": game}
        steps = [
            ("size", lambda: program_size(args[0], figures)),
            ("load", lambda: load_and_menu(game, url, figures, shots, state)),
            ("idle", lambda: idle(game, browser, figures)),
            ("keys", lambda: keys_taken(game)),
            ("print", lambda: print_download(game, browser)),
            ("felt", lambda: felt_hand(game, shots)),
            ("text", lambda: text_hand(game, state)),
            ("stop", lambda: stop_long_run(game, state)),
            ("reload", lambda: reload_keeps_stake(game, state["stake"], state)),
            ("new cards", lambda: new_cards(state["title cards"], state["title cards again"])),
            ("count-up", lambda: win_kept_while_counted(game)),
            ("two tabs", lambda: two_tabs(browser, url, game, state)),
            ("frozen", lambda: frozen_holder(browser, url, state)),
            ("quit", lambda: quit_game(state["game"])),
        ]
        for name, run in steps:
            try:
                note = run()
            except (Failure, devtools.DevToolsError) as error:
                print("FAIL %s: %s" % (name, error), file=sys.stderr)
                for line in game.page.console_lines()[-20:]:
                    print("  page: " + line, file=sys.stderr)
                show_figures(figures)
                sys.exit(1)
            print("ok   %s%s" % (name, ": %s" % note if isinstance(note, str) else ""))
    show_figures(figures)
    print("browser_test: all steps passed")


def show_figures(figures):
    for what, figure in figures.items():
        print("%s: %s" % (what, figure))


if __name__ == "__main__":
    try:
        main()
    except KeyboardInterrupt:
        sys.exit("browser_test: interrupted")
