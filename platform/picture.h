// What a front-end that draws pixels shows (the window, the browser's
// canvas), worked out without either: the text screen drawn with the VGA
// font, the graphics screen in the EGA colours, the blinking, and where the
// picture sits in a window of any size.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace platform {

// ---- The picture -----------------------------------------------------------------

// The text screen is 80 x 25 cells of 8 x 16 pixels, as the VGA shows it.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kTextWidth = kColumns * kCellWidth;  // 640
constexpr int kTextHeight = kRows * kCellHeight;   // 400

// Pixels of 0xRRGGBB, row-major.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  // The graphics pixels and colours it shows, to find what changed since;
  // empty when it shows text.
  std::vector<uint8_t> drawnPixels;
  std::vector<uint32_t> drawnColours;
  void Resize(int w, int h);
  uint32_t At(int x, int y) const { return rgb[size_t(y) * width + x]; }
};

// A part of the picture, in its pixels; empty when it has no width or height.
struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  // Grows to take in other as well.
  void Add(const PictureRect& other);
  bool operator==(const PictureRect&) const = default;
};
// The cell of the text screen at index, in the 640 x 400 picture.
PictureRect CellRect(int index);

// ---- Text mode -------------------------------------------------------------------

// Scan lines of a cell the cursor covers, 0..15 from the top; none when
// first > last.
struct CursorLines {
  int first = 1, last = 0;
  bool Shows() const { return first <= last; }
  bool operator==(const CursorLines&) const = default;
};
// The cursor shape word as the VGA shows it in 16-line cells. A shape within
// the 8 lines of a CGA cell (as programs set it, 0x0607 the underline) is
// stretched to the taller cell the way the VGA BIOS's cursor emulation does;
// the hidden bit, or a start below the end, shows none.
CursorLines CursorScanLines(uint16_t shape);

// The blinking as the VGA times it at 70 frames a second: the cursor turns
// every 16 frames, characters with the blink bit every 32.
struct BlinkPhase {
  bool cursorOn = true;
  bool charactersOn = true;
  bool operator==(const BlinkPhase&) const = default;
};
BlinkPhase BlinkPhaseAt(int64_t milliseconds);
// Milliseconds from then until the phase next changes.
int MsUntilNextBlink(int64_t milliseconds);

// Draws one cell of the screen (index into screen[]) into a 640 x 400
// picture: the glyph in the foreground colour on the background colour
// (bits 4-6); with bit 7 the foreground blinks, drawn as background while
// the characters are off. The cursor's lines, when given, take the
// foreground colour.
void DrawTextCell(Picture& picture, int index, Cell cell, bool charactersOn, CursorLines cursor);
// The whole text screen with the cursor where the screen has it.
void DrawTextScreen(Picture& picture, BlinkPhase phase);

// ---- Graphics mode ---------------------------------------------------------------

// The graphics screen's pixels in the colours the adapter shows; returns the
// part of the picture that changed (all of it when its size did), so only
// that goes to the window.
PictureRect DrawGraphicsScreen(Picture& picture);
// How often a line of the graphics mode is shown: the VGA scans the 200-line
// modes twice, so their pixels keep about the shape they had.
int LineRepeat(int height);

// ---- Kept up to date -------------------------------------------------------------

// The picture of whatever the screen shows, redrawn only where it changed:
// the text cells that differ from what was drawn, the cursor and the blink,
// or the graphics buffer's changed rows.
class ScreenPicture {
 public:
  // Draws what changed since the last call, at nowMs on the blink's clock;
  // returns the part that changed (all of it when the mode did).
  PictureRect Update(int64_t nowMs);
  // Everything is drawn afresh at the next Update (a new window).
  void Forget();
  // The graphics buffer changed (the graphics kernel's observer says so).
  void GraphicsChanged() { graphicsChanged_ = true; }
  const Picture& Get() const { return picture_; }
  // How many times each line is shown (2 for the 200-line modes).
  int LineRepeat() const;
  // Nanoseconds until the picture changes by itself (the cursor's or a
  // character's blink): 0 when it already has, -1 when nothing blinks.
  int64_t NsUntilOwnChange(int64_t nowNs) const;

 private:
  PictureRect UpdateText(int64_t nowMs);
  Picture picture_;
  ShownScreen shown_;
  bool isGraphics_ = false;
  bool graphicsChanged_ = true;
  BlinkPhase drawnPhase_;
  int cursorDrawnAt_ = -1;
  CursorLines cursorDrawnLines_;
};

// ---- In the window ---------------------------------------------------------------

// Where the picture goes in the window, in window pixels.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Placement&) const = default;
};
// The picture scaled by the largest whole multiple that fits the window (the
// same in both directions, lines repeated lineRepeat times), centred, black
// around it. A window smaller than the picture gets it shrunk to fit, aspect
// kept, rather than cut.
Placement FitPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight,
                     int lineRepeat);

}  // namespace platform
