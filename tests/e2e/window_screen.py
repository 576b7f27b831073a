#!/usr/bin/env python3
"""Reads the text screen back from a screenshot of the program's window, as
capture-pane does for the terminal (the cells are matched by vga_screen.py,
which the browser tests share).

    python3 window_screen.py SHOT.png          25 rows of text (UTF-8)
    python3 window_screen.py SHOT.png --attr   25 rows of attributes, one
                                               two-digit hex byte a cell
                                               (background, foreground;
                                               "." for the foreground of a
                                               cell of one colour)

The picture must sit centred in the window at a whole multiple of 640 x 400,
with black around it; anything else fails, as does a cell that is no glyph.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vga_screen  # noqa: E402


def load_shot(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return width, height, raw


def main():
    path = sys.argv[1]
    want_attr = "--attr" in sys.argv[2:]
    width, height, raw = load_shot(path)
    try:
        screen = vga_screen.read(raw, width, height)
    except vga_screen.ScreenError as error:
        sys.exit("window_screen: " + str(error))
    print("\n".join(screen.attrs if want_attr else screen.text))


main()
