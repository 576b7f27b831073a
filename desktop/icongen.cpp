// Build-time tool: draws the program's icon with its own graphics kernel, a
// card with a heart and the buck over its corner, so no picture in the
// package comes from anywhere else.
//
//   talmorex-icongen SIZE out.png
//   talmorex-icongen --source out.cpp SIZE...   the window's icons, as C++
//
// The picture is laid out on a grid of 256 and drawn as many times larger
// as fits the VGA screen (up to four), then averaged down to SIZE, which
// smooths its edges at the small sizes. The kernel has no transparency: the
// screen is first filled with a colour the icon never uses, and those
// pixels come out transparent.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/png.h"

namespace {

using namespace platform;

constexpr int kTransparent = 5;  // magenta: in no part of the icon
constexpr int kBlack = 0, kRed = 12, kYellow = 14, kWhite = 15, kBrown = 6;

// The design's grid of 256 mapped to pixels of the drawing.
struct Scale {
  double unit;
  int operator()(double v) const { return int(std::lround(v * unit)); }
};

// Filled shapes row by row with Bar: a flood fill would stop at any pixel
// of its border colour already on the screen (the card's edge under the
// buck, say).
void Disc(int x, int y, int r, int colour) {
  SetFillStyle(SolidFill, colour);
  for (int dy = -r; dy <= r; ++dy) {
    int half = int(std::lround(std::sqrt(double(r) * r - double(dy) * dy)));
    Bar(x - half, y + dy, x + half, y + dy);
  }
}

// A triangle with a flat top from (left, top) to (right, top) and its tip
// at (tipX, tipY) below.
void TriangleDown(int left, int right, int top, int tipX, int tipY, int colour) {
  SetFillStyle(SolidFill, colour);
  for (int y = top; y <= tipY; ++y) {
    double t = double(y - top) / (tipY - top);
    Bar(int(std::lround(left + (tipX - left) * t)), y, int(std::lround(right + (tipX - right) * t)),
        y);
  }
}

// A filled rectangle with corners rounded to radius r.
void RoundedBox(int x1, int y1, int x2, int y2, int r, int colour) {
  for (int x : {x1 + r, x2 - r})
    for (int y : {y1 + r, y2 - r}) Disc(x, y, r, colour);
  SetFillStyle(SolidFill, colour);
  Bar(x1 + r, y1, x2 - r, y2);
  Bar(x1, y1 + r, x2, y2 - r);
}

void DrawIcon(const Scale& s) {
  // The card: a black edge around white.
  RoundedBox(s(40), s(14), s(200), s(242), s(20), kBlack);
  RoundedBox(s(48), s(22), s(192), s(234), s(13), kWhite);
  // The heart: two lobes over a triangle, filled red.
  Disc(s(93), s(98), s(30), kRed);
  Disc(s(147), s(98), s(30), kRed);
  TriangleDown(s(64), s(176), s(108), s(120), s(184), kRed);
  // The buck: the table's yellow disk with a dark rim, over the corner.
  Disc(s(196), s(196), s(52), kBlack);
  Disc(s(196), s(196), s(44), kBrown);
  Disc(s(196), s(196), s(37), kYellow);
}

}  // namespace

// The icon at SIZE x SIZE, 0xAARRGGBB row by row, drawn on the screen
// InitGraph opened.
std::vector<uint32_t> RenderIcon(int size) {
  const int factor = std::max(1, std::min(4, GetMaxY() / size));
  const int drawn = size * factor;
  SetFillStyle(SolidFill, kTransparent);
  Bar(0, 0, drawn - 1, drawn - 1);
  DrawIcon(Scale{drawn / 256.0});

  // Each icon pixel: the average of its factor x factor drawn pixels,
  // colours weighted by how many of them are not transparent.
  const std::vector<uint8_t>& pixels = Pixels();
  const int width = ScreenWidth();
  std::vector<uint32_t> icon(size_t(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      unsigned r = 0, g = 0, b = 0, opaque = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          int pixel = pixels[size_t(y * factor + dy) * width + x * factor + dx];
          if (pixel == kTransparent) continue;
          uint32_t rgb = EgaRgb(PaletteColour(pixel));
          r += rgb >> 16 & 0xFF;
          g += rgb >> 8 & 0xFF;
          b += rgb & 0xFF;
          ++opaque;
        }
      if (opaque == 0) continue;
      uint32_t alpha = opaque * 255 / unsigned(factor * factor);
      icon[size_t(y) * size + x] =
          alpha << 24 | (r / opaque) << 16 | (g / opaque) << 8 | (b / opaque);
    }
  return icon;
}

// The icons as C++ source, one after the other as X's _NET_WM_ICON holds
// them (width, height, pixels): the window sets them itself, so a game run
// from its build folder has them too, with no file to find.
bool WriteIconSource(const char* path, const std::vector<int>& sizes) {
  std::FILE* out = std::fopen(path, "w");
  if (!out) return false;
  std::fprintf(out,
               "// Drawn at build time by talmorex-icongen: the window's icons, each its\n"
               "// width, its height and its pixels, 0xAARRGGBB row by row.\n"
               "#include \"platform/window/window_icon.h\"\n\n"
               "namespace platform {\n\n"
               "const uint32_t kWindowIcons[] = {");
  for (int size : sizes) {
    std::fprintf(out, "\n    %d, %d,", size, size);
    const std::vector<uint32_t> icon = RenderIcon(size);
    for (size_t i = 0; i < icon.size(); ++i)
      std::fprintf(out, "%s0x%08X,", i % 8 == 0 ? "\n    " : " ", unsigned(icon[i]));
  }
  std::fprintf(out,
               "\n};\n"
               "const size_t kWindowIconsLength = sizeof kWindowIcons / sizeof kWindowIcons[0];\n\n"
               "}  // namespace platform\n");
  return std::fclose(out) == 0;
}

bool SizeIsValid(int size) {
  if (size >= 8 && size <= 480) return true;
  std::fprintf(stderr, "talmorex-icongen: SIZE is 8..480\n");
  return false;
}

int main(int argc, char** argv) {
  const bool source = argc >= 4 && std::strcmp(argv[1], "--source") == 0;
  if (argc != 3 && !source) {
    std::fprintf(stderr,
                 "usage: talmorex-icongen SIZE out.png\n"
                 "       talmorex-icongen --source out.cpp SIZE...\n");
    return 2;
  }
  const char* path = argv[2];
  std::vector<int> sizes;
  for (int i = source ? 3 : 1; i < (source ? argc : 2); ++i) {
    sizes.push_back(std::atoi(argv[i]));
    if (!SizeIsValid(sizes.back())) return 2;
  }
  SetGraphicsAdapter(VGA);
  RegisterBGIdriver(&egavgaDriver);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != grOk) {
    std::fprintf(stderr, "talmorex-icongen: no graphics mode\n");
    return 1;
  }
  const bool written = source ? WriteIconSource(path, sizes)
                              : WriteArgbPng(path, sizes[0], sizes[0], RenderIcon(sizes[0]));
  CloseGraph();
  if (!written) {
    std::fprintf(stderr, "talmorex-icongen: cannot write %s\n", path);
    return 1;
  }
  return 0;
}
