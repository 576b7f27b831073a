"""The text screen read back from a picture of it: every 8 x 16 cell is
matched against the glyphs of the VGA font the game draws with (console-data's
8 x 16 font, in code page 437 order) and its two colours against the 16 EGA
colours. The window tests read screenshots with it, the browser tests the
canvas's pixels.

    screen = vga_screen.read(raw, width, height, stride)
    screen.text    25 rows of text
    screen.attrs   25 rows of attributes, one two-digit hex byte a cell
                   (background, foreground; "." for the foreground of a cell
                   of one colour)

The picture must sit centred at a whole multiple of 640 x 400, with black
around it; anything else raises ScreenError, as does a cell that is no glyph.
"""
import gzip

FONT = "/usr/share/consolefonts/default8x16.psf.gz"
EGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
PICTURES = " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"


class ScreenError(Exception):
    pass


class Screen:
    def __init__(self, text, attrs):
        self.text = text
        self.attrs = attrs

    def row(self, n):
        """Row n (1..25), trailing blanks kept."""
        return self.text[n - 1]

    def shows(self, words):
        return any(words in line for line in self.text)

    def __str__(self):
        return "\n".join(self.text)


_by_bits = None


def _glyphs():
    """Glyph bits to code: printable ASCII first, so a shape two codes share
    reads as the ordinary character."""
    global _by_bits
    if _by_bits is None:
        data = gzip.open(FONT).read()
        if data[:2] != b"\x36\x04" or data[3] != 16:
            raise ScreenError("unexpected font file " + FONT)
        font = [tuple(data[4 + c * 16:4 + c * 16 + 16]) for c in range(256)]
        _by_bits = {}
        for code in list(range(32, 127)) + list(range(128, 256)) + list(range(1, 32)) + [127, 0]:
            _by_bits.setdefault(font[code], code)
    return _by_bits


def glyph_text(code):
    if code in (0, 32, 255):
        return " "
    if code < 32:
        return PICTURES[code]
    if code == 127:
        return "⌂"
    return bytes([code]).decode("cp437")


def read(raw, width, height, stride=3):
    """Reads the screen from raw pixels, row by row, `stride` bytes a pixel
    with red, green and blue first (3 for RGB, 4 for RGBA)."""
    by_bits = _glyphs()
    scale = min(width // 640, height // 400)
    if scale < 1:
        raise ScreenError("a picture of %d x %d is smaller than the text screen" % (width, height))
    left, top = (width - 640 * scale) // 2, (height - 400 * scale) // 2

    def rgb(x, y):
        i = (y * width + x) * stride
        return raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]

    # The bars around the picture, where there are any, are black.
    edges = [(x, y) for y in (top - 1, top + 400 * scale) if 0 <= y < height
             for x in range(0, width, 7)]
    edges += [(x, y) for x in (left - 1, left + 640 * scale) if 0 <= x < width
              for y in range(0, height, 7)]
    for x, y in edges:
        if rgb(x, y) != 0:
            raise ScreenError("the picture's surroundings are not black at %d, %d" % (x, y))
    colour_index = {c: i for i, c in enumerate(EGA)}
    pixel = []
    step = stride * scale
    for py in range(400):
        y0 = top + py * scale
        start = (y0 * width + left) * stride
        line = [raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
                for i in range(start, start + 640 * step, step)]
        if scale > 1:
            end = start + ((scale - 1) * width + scale - 1) * stride
            corner = [raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
                      for i in range(end, end + 640 * step, step)]
            if corner != line:
                px = next(x for x in range(640) if corner[x] != line[x])
                raise ScreenError("pixel %d, %d is not one colour at scale %d" % (px, py, scale))
        try:
            pixel.append([colour_index[c] for c in line])
        except KeyError:
            px = next(x for x in range(640) if line[x] not in colour_index)
            raise ScreenError("pixel %d, %d has colour %06x, none of the 16" % (px, py, line[px]))

    text, attrs = [], []
    for row in range(25):
        lines = pixel[row * 16:row * 16 + 16]
        texts, row_attrs = [], []
        for col in range(0, 640, 8):
            cell = [line[col:col + 8] for line in lines]
            colours = sorted(set().union(*cell))
            if len(colours) == 1:
                texts.append(" ")
                row_attrs.append("%x." % colours[0])
                continue
            if len(colours) > 2:
                raise ScreenError("cell %d, %d has more than two colours" % (col // 8 + 1, row + 1))
            found = None
            for fg, bg in ((colours[0], colours[1]), (colours[1], colours[0])):
                bits = tuple(sum(0x80 >> x for x in range(8) if line[x] == fg) for line in cell)
                if bits in by_bits:
                    found = (by_bits[bits], fg, bg)
                    break
            if found is None:
                raise ScreenError("cell %d, %d is no glyph of the font" % (col // 8 + 1, row + 1))
            texts.append(glyph_text(found[0]))
            row_attrs.append("%x%x" % (found[2], found[1]))
        text.append("".join(texts))
        attrs.append(" ".join(row_attrs))
    return Screen(text, attrs)
