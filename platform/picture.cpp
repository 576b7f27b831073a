/*
 * Turns the emulated screen into an RGB picture that a pixel front-end can show. In text mode each
 * cell is drawn from the 8 x 16 VGA font, with cursor scan lines and a blink phase taken from a
 * 70-frame-a-second clock. In graphics mode palette indices become colours, and a kept copy of the
 * last pixels limits each redraw to the changed rectangle. ScreenPicture holds the picture and
 * what it last drew: Update picks the mode and returns the changed part, and NsUntilOwnChange says
 * when to call Update again for a blink. FitPicture then places the picture in a window.
 */
#include "platform/picture.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/graphics.h"
#include "platform/graphics_fonts.h"

namespace platform {

namespace {

// The VGA's frame rate in text mode and its blink dividers.
constexpr int64_t kFramesPerSecond = 70;
constexpr int64_t kCursorFrames = 16;
constexpr int64_t kCharacterFrames = 32;

// Bits of the cursor shape word.
constexpr uint16_t kHiddenBit = 0x2000;

// Integer division truncates, so 228 ms is frame 15 (15.96) and 229 ms is frame 16 (16.03).
int64_t FrameAt(int64_t milliseconds) { return milliseconds * kFramesPerSecond / 1000; }

}  // namespace

void Picture::Resize(int w, int h) {
  width = w;
  height = h;
  // Emptying the drawn copies makes the next DrawGraphicsScreen fail its size check and redraw
  // everything.
  rgb.assign(size_t(w) * h, 0);
  drawnPixels.clear();
  drawnColours.clear();
}

void PictureRect::Add(const PictureRect& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  // Right and bottom edges are taken before x and y move; {10,10,5,5} plus {12,8,1,20} gives right
  // 15 and bottom 28, then {10,8,5,20}.
  const int right = std::max(x + width, other.x + other.width);
  const int bottom = std::max(y + height, other.y + other.height);
  x = std::min(x, other.x);
  y = std::min(y, other.y);
  width = right - x;
  height = bottom - y;
}

PictureRect CellRect(int index) {
  // Index kColumns + 2 is the third cell of the second row, so the rect is {16,16,8,16}.
  return PictureRect{index % kColumns * kCellWidth, index / kColumns * kCellHeight, kCellWidth,
                     kCellHeight};
}

// ---- Text mode -------------------------------------------------------------------

CursorLines CursorScanLines(uint16_t shape) {
  if (shape & kHiddenBit) return {};
  // Start and end come from 5-bit fields, so each is 0..31 before clamping.
  int first = (shape >> 8) & 0x1F;
  int last = shape & 0x1F;
  // 0x0607 has end == start + 1, so start becomes 8*16/8-2 = 14 and end 15. 0x0007 gives start
  // 1*2-1 = 1 and end 15.
  if (last < 8 && first < 8) {
    // The emulation: a two-line cursor stays two lines thick at the cell's
    // foot, anything else keeps its proportion of the cell.
    first =
        last == first + 1 ? (last + 1) * kCellHeight / 8 - 2 : (first + 1) * kCellHeight / 8 - 1;
    last = (last + 1) * kCellHeight / 8 - 1;
  }
  // 0x0706 scales to start 15 and end 13, so the check below shows none.
  last = std::min(last, kCellHeight - 1);
  if (first > last) return {};
  return {first, last};
}

BlinkPhase BlinkPhaseAt(int64_t milliseconds) {
  int64_t frame = FrameAt(milliseconds);
  // The cursor is on in even 16-frame periods and characters in even 32-frame ones; 458 ms is
  // frame 32, so the cursor is on and characters are off.
  return BlinkPhase{(frame / kCursorFrames) % 2 == 0, (frame / kCharacterFrames) % 2 == 0};
}

int MsUntilNextBlink(int64_t milliseconds) {
  // The next multiple of 16 frames; each character toggle, at 32 frames, falls on one of these
  // too.
  int64_t nextFrame = (FrameAt(milliseconds) / kCursorFrames + 1) * kCursorFrames;
  // The first millisecond that lies in that frame.
  int64_t at = (nextFrame * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
  // At least 1 ms, so a caller that waits always moves on.
  return int(std::max<int64_t>(1, at - milliseconds));
}

void DrawTextCell(Picture& picture, int index, Cell cell, bool charactersOn, CursorLines cursor) {
  // Only bits 4-6 choose the background, so bit 7 means blink, not bright.
  uint32_t background = EgaRgb((cell.attr >> 4) & 7);
  uint32_t foreground = EgaRgb(cell.attr & 15);
  // The glyph is hidden only when the blink bit is set and characters are off.
  bool glyphShown = !(cell.attr & 0x80) || charactersOn;
  int left = (index % kColumns) * kCellWidth;
  int top = (index / kColumns) * kCellHeight;
  const uint8_t* glyph = vgaFont8x16[cell.ch];
  for (int line = 0; line < kCellHeight; ++line) {
    uint8_t bits = glyphShown ? glyph[line] : 0;
    // The default CursorLines{1,0} matches no line, so a cell drawn without a cursor keeps its
    // glyph.
    if (line >= cursor.first && line <= cursor.last) bits = 0xFF;
    // The picture must already be kTextWidth x kTextHeight; DrawTextCell never resizes it.
    uint32_t* out = &picture.rgb[size_t(top + line) * picture.width + left];
    // Bit 7 is the leftmost pixel.
    for (int x = 0; x < kCellWidth; ++x) out[x] = (bits & (0x80 >> x)) ? foreground : background;
  }
}

void DrawTextScreen(Picture& picture, BlinkPhase phase) {
  if (picture.width != kTextWidth || picture.height != kTextHeight)
    picture.Resize(kTextWidth, kTextHeight);
  ScreenCursor cursor = CurrentScreenCursor();
  CursorLines lines = CursorScanLines(GetCursorShape());
  // Cursor row and column are 1-based; -1 matches no cell.
  int cursorIndex =
      cursor.visible && phase.cursorOn ? (cursor.row - 1) * kColumns + cursor.column - 1 : -1;
  for (int i = 0; i < kColumns * kRows; ++i)
    DrawTextCell(picture, i, screen[i], phase.charactersOn,
                 i == cursorIndex ? lines : CursorLines{});
}

// ---- Graphics mode ---------------------------------------------------------------

PictureRect DrawGraphicsScreen(Picture& picture) {
  const int w = ScreenWidth(), h = ScreenHeight();
  if (picture.width != w || picture.height != h) picture.Resize(w, h);
  const std::vector<uint8_t>& pixels = Pixels();
  // Sixteen colours: look each one up once, not once a pixel.
  std::vector<uint32_t> shown(16);
  for (int c = 0; c < 16; ++c) shown[c] = EgaRgb(PaletteColour(c));
  // Taking the smaller size means a mismatch never reads or writes past either buffer.
  const size_t count = std::min(pixels.size(), picture.rgb.size());
  // A palette change or a size change forces a full redraw, and so does a just-resized picture
  // because its drawn copy is empty.
  if (picture.drawnColours != shown || picture.drawnPixels.size() != count) {
    for (size_t i = 0; i < count; ++i) picture.rgb[i] = shown[pixels[i] & 15];
    picture.drawnPixels.assign(pixels.begin(), pixels.begin() + count);
    picture.drawnColours = shown;
    return PictureRect{0, 0, w, h};
  }
  // Only the rows that differ from what was drawn, and in them only the
  // stretch that does: a blinking caret changes a few hundred of the 307,200
  // pixels, and scanning them all at every blink cost more than the rest.
  int left = w, right = -1, top = h, bottom = -1;
  // Only rows that lie wholly within count are compared.
  for (int y = 0; y < h && size_t(y + 1) * w <= count; ++y) {
    const size_t at = size_t(y) * w;
    uint8_t* drawn = &picture.drawnPixels[at];
    const uint8_t* now = &pixels[at];
    if (std::memcmp(drawn, now, w) == 0) continue;
    // memcmp found a difference, so both scans below stop inside the row.
    int first = 0, last = w - 1;
    while (drawn[first] == now[first]) ++first;
    while (drawn[last] == now[last]) --last;
    for (int x = first; x <= last; ++x) picture.rgb[at + x] = shown[now[x] & 15];
    // The kept copy takes the new pixels so the next call compares against them.
    std::memcpy(drawn + first, now + first, size_t(last - first + 1));
    left = std::min(left, first);
    right = std::max(right, last);
    top = std::min(top, y);
    // Rows go top to bottom, so the last differing row is the bottom.
    bottom = y;
  }
  if (right < 0) return {};
  // Pixels at (100,30) and (5,7) give left 5, right 100, top 7, bottom 30, so the rect is
  // {5,7,96,24}.
  return PictureRect{left, top, right - left + 1, bottom - top + 1};
}

// Modes of 200 lines or fewer repeat each line twice; taller modes show each line once.
int LineRepeat(int height) { return height <= 200 ? 2 : 1; }

// ---- Kept up to date -------------------------------------------------------------

namespace {

// Whether the text screen shows anything that blinks: the cursor, or a
// character with the blink bit.
bool TextBlinks() {
  // In graphics mode nothing of the text screen is shown, so nothing blinks.
  if (InGraphicsMode()) return false;
  if (CurrentScreenCursor().visible && CursorScanLines(GetCursorShape()).Shows()) return true;
  return std::any_of(std::begin(screen), std::end(screen),
                     [](const Cell& c) { return (c.attr & 0x80) != 0; });
}

}  // namespace

// An empty picture makes UpdateText's size check fail. Clearing isGraphics_ and setting
// graphicsChanged_ make Update report the whole picture in graphics mode too.
void ScreenPicture::Forget() {
  picture_ = Picture{};
  isGraphics_ = false;
  graphicsChanged_ = true;
  shown_.Forget();
  cursorDrawnAt_ = -1;
}

int ScreenPicture::LineRepeat() const {
  return isGraphics_ ? platform::LineRepeat(picture_.height) : 1;
}

PictureRect ScreenPicture::UpdateText(int64_t nowMs) {
  PictureRect changed;
  // This covers the first call and a switch from graphics: resize, drop the cursor record, and
  // report everything.
  if (picture_.width != kTextWidth || picture_.height != kTextHeight || isGraphics_) {
    picture_.Resize(kTextWidth, kTextHeight);
    shown_.Forget();
    cursorDrawnAt_ = -1;
    isGraphics_ = false;
    changed = PictureRect{0, 0, kTextWidth, kTextHeight};
  }
  BlinkPhase phase = BlinkPhaseAt(nowMs);
  // Each redraw grows changed, which becomes the return value.
  auto draw = [&](int i, CursorLines cursorLines) {
    DrawTextCell(picture_, i, screen[i], phase.charactersOn, cursorLines);
    changed.Add(CellRect(i));
  };
  // Changed cells are drawn without a cursor; the cursor step below puts it back.
  shown_.TakeChangedCells([&](int i) { draw(i, CursorLines{}); });
  // When the character blink flips, only cells with the blink bit are redrawn.
  if (phase.charactersOn != drawnPhase_.charactersOn) {
    for (int i = 0; i < kColumns * kRows; ++i)
      if (screen[i].attr & 0x80) draw(i, {});
  }
  ScreenCursor cursor = CurrentScreenCursor();
  CursorLines lines = CursorScanLines(GetCursorShape());
  // -1 when no cursor should be on screen now: hidden, in its off phase, or with no lines.
  int at = cursor.visible && phase.cursorOn && lines.Shows()
               ? (cursor.row - 1) * kColumns + cursor.column - 1
               : -1;
  // The old cursor cell is redrawn plain when the cursor moved, changed shape or went off; 229 ms
  // takes this path and returns just that cell.
  if (cursorDrawnAt_ >= 0 && (cursorDrawnAt_ != at || cursorDrawnLines_ != lines))
    draw(cursorDrawnAt_, {});
  // The cursor is redrawn whenever any cell was redrawn in this call, because that redraw may have
  // covered the cursor's cell.
  if (at >= 0 && (at != cursorDrawnAt_ || lines != cursorDrawnLines_ || !changed.Empty()))
    draw(at, lines);
  cursorDrawnAt_ = at;
  cursorDrawnLines_ = lines;
  drawnPhase_ = phase;
  return changed;
}

PictureRect ScreenPicture::Update(int64_t nowMs) {
  if (!InGraphicsMode()) return UpdateText(nowMs);
  // Without word from the graphics side since the last draw, nothing has changed.
  if (isGraphics_ && !graphicsChanged_) return {};
  PictureRect changed = DrawGraphicsScreen(picture_);
  // After text mode the whole picture counts as changed, whatever the diff found.
  if (!isGraphics_) changed = PictureRect{0, 0, picture_.width, picture_.height};
  isGraphics_ = true;
  graphicsChanged_ = false;
  return changed;
}

int64_t ScreenPicture::NsUntilOwnChange(int64_t nowNs) const {
  // -1 tells the caller no timed redraw is needed.
  if (!TextBlinks()) return -1;
  const int64_t nowMs = nowNs / 1'000'000;
  // The drawn phase is already stale, so an update is due now.
  if (BlinkPhaseAt(nowMs) != drawnPhase_) return 0;
  // Converts the next blink back to ns: at 30 ms, MsUntilNextBlink gives 199, so (229 ms) minus 30
  // ms is 199,000,000 ns.
  return (nowMs + MsUntilNextBlink(nowMs)) * 1'000'000 - nowNs;
}

// ---- In the window ---------------------------------------------------------------

Placement FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                     int lineRepeat) {
  // The picture's drawn height includes line repetition.
  int shownHeight = pictureHeight * lineRepeat;
  // Any non-positive size gives an empty placement.
  if (pictureWidth <= 0 || shownHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  // Largest whole scale: 1920 x 1080 for 640 x 480 gives min(3,2) = 2, so 1280 x 960 at x 320, y
  // 60.
  int scale = std::min(windowWidth / pictureWidth, windowHeight / shownHeight);
  Placement p;
  if (scale >= 1) {
    p.width = pictureWidth * scale;
    p.height = shownHeight * scale;
  } else if (int64_t(windowWidth) * shownHeight <= int64_t(windowHeight) * pictureWidth) {
    p.width = windowWidth;
    // At least one pixel, even in a very narrow window.
    p.height = std::max(1, int(int64_t(windowWidth) * shownHeight / pictureWidth));
  } else {
    p.height = windowHeight;
    p.width = std::max(1, int(int64_t(windowHeight) * pictureWidth / shownHeight));
  }
  p.x = (windowWidth - p.width) / 2;
  p.y = (windowHeight - p.height) / 2;
  return p;
}

}  // namespace platform
