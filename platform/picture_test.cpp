#include "platform/picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/frontend.h"
#include "platform/graphics.h"
#include "platform/graphics_fonts.h"
#include "platform/picture_testing.h"

namespace platform {
namespace {

// ---- Text mode picture -----------------------------------------------------------

TEST(PictureTest, CursorShapesInSixteenLineCells) {
  struct Case {
    uint16_t shape;
    CursorLines lines;
  };
  const Case cases[] = {
      {0x0607, {14, 15}},                // the CGA underline the program starts with
      {0x0007, {1, 15}},                 // a CGA block
      {0x0D0E, {13, 14}},                // meant for the VGA already
      {0x000F, {0, 15}},  {0x2000, {}},  // hidden
      {0x2607, {}},       {0x0706, {}},  // start below the end: none on a VGA
  };
  for (const Case& c : cases)
    EXPECT_EQ(CursorScanLines(c.shape), c.lines) << "shape 0x" << std::hex << c.shape;
}

TEST(PictureTest, BlinkFollowsTheVgasFrames) {
  EXPECT_EQ(BlinkPhaseAt(0), (BlinkPhase{true, true}));
  EXPECT_EQ(BlinkPhaseAt(228), (BlinkPhase{true, true}));   // frame 15
  EXPECT_EQ(BlinkPhaseAt(229), (BlinkPhase{false, true}));  // frame 16
  EXPECT_EQ(BlinkPhaseAt(458), (BlinkPhase{true, false}));  // frame 32
  EXPECT_EQ(BlinkPhaseAt(915), (BlinkPhase{true, true}));   // frame 64
  EXPECT_EQ(MsUntilNextBlink(0), 229);
  EXPECT_EQ(MsUntilNextBlink(228), 1);
  for (int64_t t : {0, 100, 229, 400, 12345}) {
    int wait = MsUntilNextBlink(t);
    EXPECT_EQ(BlinkPhaseAt(t + wait - 1).cursorOn, BlinkPhaseAt(t).cursorOn) << t;
    EXPECT_NE(BlinkPhaseAt(t + wait).cursorOn, BlinkPhaseAt(t).cursorOn) << t;
  }
}

TEST(PictureTest, CellsAreTheVgaGlyphsInTheirColours) {
  Picture p;
  p.Resize(kTextWidth, kTextHeight);
  const uint32_t yellow = 0xFFFF55, blue = 0x0000AA, red = 0xAA0000, grey = 0xAAAAAA;
  int index = (2 - 1) * kColumns + (3 - 1);  // column 3, row 2
  DrawTextCell(p, index, Cell{'A', 0x1E}, true, {});
  EXPECT_EQ(CellBits(p, 3, 2, yellow, blue), GlyphBits('A'));
  // Blinking: shown in one phase, background only in the other; the
  // background never takes the blink bit as brightness.
  DrawTextCell(p, index, Cell{3, 0xF4}, true, {});
  EXPECT_EQ(CellBits(p, 3, 2, red, grey), GlyphBits(3));
  DrawTextCell(p, index, Cell{3, 0xF4}, false, {});
  EXPECT_EQ(CellBits(p, 3, 2, red, grey), GlyphBits(' '));
  // The cursor's lines take the foreground colour.
  DrawTextCell(p, index, Cell{'_', 0x07}, true, CursorLines{14, 15});
  EXPECT_EQ(CellBits(p, 3, 2, grey, 0), GlyphBits('_', {14, 15}));
  // The cells around are untouched.
  EXPECT_EQ(p.At(3 * kCellWidth, kCellHeight), 0u);
  EXPECT_EQ(p.At(2 * kCellWidth - 1, kCellHeight), 0u);
}

TEST(PictureTest, TextScreenShowsTheCursorWhereTheScreenHasIt) {
  ResetConsoleState();
  textAttribute = 0x70;
  GotoXY(10, 5);
  WriteText("Hi!");
  GotoXY(12, 5);
  Picture p;
  DrawTextScreen(p, BlinkPhase{true, true});
  EXPECT_EQ(CellBits(p, 10, 5, 0, 0xAAAAAA), GlyphBits('H'));
  // The cursor on the '!', in the cell's foreground colour.
  EXPECT_EQ(CellBits(p, 12, 5, 0, 0xAAAAAA), GlyphBits('!', {14, 15}));
  DrawTextScreen(p, BlinkPhase{false, true});
  EXPECT_EQ(CellBits(p, 12, 5, 0, 0xAAAAAA), GlyphBits('!'));
  SetCursorShape(0x2000);
  DrawTextScreen(p, BlinkPhase{true, true});
  EXPECT_EQ(CellBits(p, 12, 5, 0, 0xAAAAAA), GlyphBits('!'));
  ResetConsoleState();
}

// ---- Placing the picture ---------------------------------------------------------

TEST(PictureTest, PictureScalesByWholeMultiplesCentred) {
  struct Case {
    int windowWidth, windowHeight, pictureWidth, pictureHeight, repeat;
    Placement place;
  };
  const Case cases[] = {
      {1280, 960, 640, 480, 1, {0, 0, 1280, 960}},
      {1280, 960, 640, 400, 1, {0, 80, 1280, 800}},      // text: bars above and below
      {1920, 1080, 640, 480, 1, {320, 60, 1280, 960}},   // full HD: 2x, bars at the sides
      {1919, 1439, 640, 480, 1, {319, 239, 1280, 960}},  // 3x does not quite fit
      {1000, 700, 640, 400, 1, {180, 150, 640, 400}},
      {1280, 960, 640, 200, 2, {0, 80, 1280, 800}},  // 200 lines scanned twice
      {640, 350, 640, 350, 1, {0, 0, 640, 350}},
      {320, 240, 640, 400, 1, {0, 20, 320, 200}},  // too small: shrunk, aspect kept
      {640, 100, 640, 400, 1, {240, 0, 160, 100}},
      {0, 0, 640, 400, 1, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FitPicture(c.windowWidth, c.windowHeight, c.pictureWidth, c.pictureHeight, c.repeat),
              c.place)
        << c.windowWidth << " x " << c.windowHeight << " for " << c.pictureWidth << " x "
        << c.pictureHeight;
}

// The VGA's 640 x 480 graphics mode, as the window's graphics table opens it.
bool OpenVgaGraphics() {
  ResetGraphics();
  SetGraphicsAdapter(VGA);
  RegisterBGIdriver(&egavgaDriver);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  return GraphResult() == grOk;
}

TEST(PictureTest, GraphicsScreenInTheColoursShown) {
  ASSERT_TRUE(OpenVgaGraphics());
  PutPixel(5, 7, 4);
  SetBkColor(1);  // every pixel 0 shows blue
  Picture p;
  DrawGraphicsScreen(p);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  EXPECT_EQ(p.At(5, 7), 0xAA0000u);
  EXPECT_EQ(p.At(6, 7), 0x0000AAu);
  EXPECT_EQ(LineRepeat(480), 1);
  EXPECT_EQ(LineRepeat(350), 1);
  EXPECT_EQ(LineRepeat(200), 2);
  ResetGraphics();
}

TEST(PictureTest, OnlyThePartThatChangedGoesToTheWindow) {
  ASSERT_TRUE(OpenVgaGraphics());
  Picture p;
  EXPECT_EQ(DrawGraphicsScreen(p), (PictureRect{0, 0, 640, 480}));  // a new picture: all of it
  EXPECT_TRUE(DrawGraphicsScreen(p).Empty());                       // nothing drawn since
  PutPixel(100, 30, 14);
  PutPixel(5, 7, 4);
  EXPECT_EQ(DrawGraphicsScreen(p), (PictureRect{5, 7, 96, 24}));
  PutPixel(639, 479, 2);
  EXPECT_EQ(DrawGraphicsScreen(p), (PictureRect{639, 479, 1, 1}));
  SetBkColor(1);  // every pixel of colour 0 turns blue: nearly all of it
  EXPECT_EQ(DrawGraphicsScreen(p), (PictureRect{0, 0, 640, 480}));
  ResetGraphics();

  struct Case {
    PictureRect a, b, sum;
  };
  const Case cases[] = {
      {{}, {3, 4, 5, 6}, {3, 4, 5, 6}},
      {{3, 4, 5, 6}, {}, {3, 4, 5, 6}},
      {{0, 0, 8, 16}, {632, 384, 8, 16}, {0, 0, 640, 400}},
      {{10, 10, 5, 5}, {12, 8, 1, 20}, {10, 8, 5, 20}},
  };
  for (const Case& c : cases) {
    PictureRect sum = c.a;
    sum.Add(c.b);
    EXPECT_EQ(sum, c.sum) << c.b.x << "," << c.b.y;
  }
  EXPECT_EQ(CellRect(0), (PictureRect{0, 0, 8, 16}));
  EXPECT_EQ(CellRect(kColumns + 2), (PictureRect{16, 16, 8, 16}));
  EXPECT_EQ(CellRect(kColumns * kRows - 1), (PictureRect{632, 384, 8, 16}));
}

// ---- Kept up to date ---------------------------------------------------------------

// What the window and the page send on: only the cells that changed, the
// cursor's cell when it blinks, and all of it after Forget.
TEST(PictureTest, AKeptPictureRedrawsOnlyWhatChangedAndBlinksOnTime) {
  ResetConsoleState();
  SetCursorShape(0x2000);  // hidden: nothing blinks
  ScreenPicture shown;
  const PictureRect whole{0, 0, kTextWidth, kTextHeight};
  EXPECT_EQ(shown.Update(0), whole);
  EXPECT_TRUE(shown.Update(10).Empty());
  EXPECT_EQ(shown.NsUntilOwnChange(10'000'000), -1);
  GotoXY(3, 2);
  WriteText("A");
  EXPECT_EQ(shown.Update(20), CellRect(kColumns + 2));
  EXPECT_EQ(CellBits(shown.Get(), 3, 2, 0xAAAAAA, 0), GlyphBits('A'));

  // The cursor, on for the first 16 of the VGA's frames (229 ms), then off.
  SetCursorShape(0x0607);
  GotoXY(10, 5);
  WriteText("B");
  GotoXY(10, 5);
  const PictureRect cursorCell = CellRect(4 * kColumns + 9);
  EXPECT_EQ(shown.Update(30), cursorCell);
  EXPECT_EQ(CellBits(shown.Get(), 10, 5, 0xAAAAAA, 0), GlyphBits('B', {14, 15}));
  EXPECT_EQ(shown.NsUntilOwnChange(30'000'000), 199'000'000);
  EXPECT_EQ(shown.NsUntilOwnChange(229'000'000), 0);
  EXPECT_EQ(shown.Update(229), cursorCell);
  EXPECT_EQ(CellBits(shown.Get(), 10, 5, 0xAAAAAA, 0), GlyphBits('B'));
  EXPECT_TRUE(shown.Update(300).Empty());

  shown.Forget();
  EXPECT_EQ(shown.Update(300), whole);
  EXPECT_EQ(shown.LineRepeat(), 1);
  ResetConsoleState();
}

}  // namespace
}  // namespace platform
