#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/graphics.h"
#include "platform/graphics_fonts.h"
#include "platform/pc_keys.h"
#include "platform/picture.h"
#include "platform/picture_testing.h"
#include "platform/png.h"

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;

// ---- Keys ------------------------------------------------------------------------

TEST(WindowKeyTest, KeysGiveThePcsBytes) {
  struct Case {
    SDL_Keycode key;
    uint16_t modifiers;
    WindowKeyAction action;
    Bytes bytes;
  };
  using enum WindowKeyAction;
  const Case cases[] = {
      {SDLK_F1, KMOD_NONE, kBytes, {0, 0x3B}},
      {SDLK_F10, KMOD_NONE, kBytes, {0, 0x44}},
      {SDLK_F1, KMOD_LSHIFT, kBytes, {0, 0x54}},  // Shift-F1 reads as 0
      {SDLK_F1, KMOD_RCTRL, kBytes, {0, 0x5E}},
      {SDLK_F1, KMOD_LALT, kBytes, {0, 0x68}},
      {SDLK_F12, KMOD_NONE, kBytes, {0, 0x86}},
      {SDLK_UP, KMOD_NONE, kBytes, {0, 0x48}},
      {SDLK_HOME, KMOD_LCTRL, kBytes, {0, 0x77}},
      {SDLK_DELETE, KMOD_NONE, kBytes, {0, 0x53}},
      {SDLK_KP_8, KMOD_NONE, kBytes, {0, 0x48}},  // keypad with Num Lock off
      {SDLK_KP_3, KMOD_NONE, kBytes, {0, 0x51}},
      {SDLK_KP_8, KMOD_NUM, kNone, {}},  // a digit: text input
      {SDLK_RETURN, KMOD_NONE, kBytes, {13}},
      {SDLK_KP_ENTER, KMOD_NUM, kBytes, {13}},
      {SDLK_ESCAPE, KMOD_NONE, kBytes, {27}},
      {SDLK_BACKSPACE, KMOD_NONE, kBytes, {8}},
      {SDLK_BACKSPACE, KMOD_LCTRL, kBytes, {127}},
      {SDLK_RETURN, KMOD_LCTRL, kBytes, {10}},
      {SDLK_TAB, KMOD_NONE, kBytes, {9}},
      {SDLK_TAB, KMOD_LSHIFT, kBytes, {0, 0x0F}},
      {SDLK_c, KMOD_LCTRL, kBytes, {3}},  // Ctrl-C is a key, never an end
      {SDLK_u, KMOD_LCTRL, kBytes, {21}},
      {SDLK_e, KMOD_RCTRL | KMOD_LSHIFT, kBytes, {5}},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, kBytes, {27}},
      {SDLK_x, KMOD_LALT, kBytes, {0, 0x2D}},
      {SDLK_1, KMOD_LALT, kBytes, {0, 0x78}},
      {SDLK_a, KMOD_NONE, kNone, {}},
      {SDLK_a, KMOD_LSHIFT, kNone, {}},
      {SDLK_q, KMOD_RALT, kNone, {}},  // AltGr types characters
      {SDLK_LSHIFT, KMOD_LSHIFT, kNone, {}},
      // The window's own keys never reach the game.
      {SDLK_F11, KMOD_NONE, kToggleFullScreen, {}},
      {SDLK_RETURN, KMOD_LALT, kToggleFullScreen, {}},
      {SDLK_KP_ENTER, KMOD_RALT, kToggleFullScreen, {}},
      {SDLK_F12, KMOD_LCTRL, kSavePicture, {}},
      {SDLK_PRINTSCREEN, KMOD_NONE, kSavePicture, {}},
  };
  for (const Case& c : cases) {
    Bytes out;
    EXPECT_EQ(TranslateWindowKey(c.key, c.modifiers, out), c.action)
        << SDL_GetKeyName(c.key) << " mod 0x" << std::hex << c.modifiers;
    EXPECT_EQ(out, c.bytes) << SDL_GetKeyName(c.key) << " mod 0x" << std::hex << c.modifiers;
  }
}

TEST(WindowKeyTest, TypedTextBecomesCodePage437) {
  EXPECT_EQ(TranslateTextInput("aZ 5+"), (Bytes{'a', 'Z', ' ', '5', '+'}));
  EXPECT_EQ(TranslateTextInput("\xC3\xA9\xC2\xA3\xC3\xB1"), (Bytes{130, 156, 164}));  // é £ ñ
  // The euro sign and a stray byte have no code page 437 byte: dropped.
  EXPECT_EQ(TranslateTextInput("1\xE2\x82\xAC"
                               "2\x80"
                               "3"),
            (Bytes{'1', '2', '3'}));
}

// ---- Presenting --------------------------------------------------------------------

TEST(WindowPresentTest, OnlyAGraphicsCardsGlWaitsForTheRetrace) {
  struct Case {
    const char* name;
    bool card;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {"softpipe", false},
      {"Software Rasterizer", false},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", false},
      {"", false},
      {nullptr, false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", true},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", true},
      {"virgl (Intel(R) UHD Graphics 620)", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsHardwareGl(c.name), c.card) << (c.name ? c.name : "(null)");
}

// ---- The window on SDL's offscreen driver ----------------------------------------

class OffscreenWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ResetConsoleState();
    ResetGraphics();
    dir_ = std::filesystem::temp_directory_path() /
           ("talmorex-window-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    SetFrontEnd(nullptr);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
    ResetGraphics();
    ResetConsoleState();
  }
  std::filesystem::path dir_, previous_;
};

TEST_F(OffscreenWindowTest, OpensAsAVgaAndSavesPicturesOfBothModes) {
  DesktopWindow window;
  ASSERT_TRUE(window.IsOpen()) << window.Failure();
  SetFrontEnd(&window);
  EXPECT_EQ(GraphicsAdapter(), VGA);
  textAttribute = 0x1E;
  GotoXY(1, 1);
  WriteText("Q");
  SetCursorShape(0x2000);
  window.Present();

  // The picture key. talmorex-1.png is a link to a file that does not
  // exist, talmorex-2.png a file of someone else's: neither is written
  // through, the picture goes to the next free name.
  ASSERT_EQ(symlink((dir_ / "elsewhere.png").c_str(), "talmorex-1.png"), 0);
  { std::ofstream("talmorex-2.png") << "kept"; }
  SDL_Event press{};
  press.type = SDL_KEYDOWN;
  press.key.keysym.sym = SDLK_F12;
  press.key.keysym.mod = KMOD_LCTRL;
  SDL_PushEvent(&press);
  window.Pump(50);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "elsewhere.png"));
  EXPECT_TRUE(std::filesystem::is_symlink("talmorex-1.png"));
  EXPECT_EQ(std::filesystem::file_size("talmorex-2.png"), 4u);
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(ReadPngRgb("talmorex-3.png", w, h, rgb));
  ASSERT_EQ(w, kTextWidth);
  ASSERT_EQ(h, kTextHeight);
  Picture saved{w, h, rgb};
  EXPECT_EQ(CellBits(saved, 1, 1, 0xFFFF55, 0x0000AA), GlyphBits('Q'));

  RegisterBGIdriver(&egavgaDriver);
  int driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  PutPixel(639, 479, 14);
  window.Present();
  ASSERT_TRUE(window.SavePicture("graphics.png"));
  ASSERT_TRUE(ReadPngRgb("graphics.png", w, h, rgb));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(rgb.back(), 0xFFFF55u);
  CloseGraph();
  window.Shutdown();
  EXPECT_FALSE(window.IsOpen());
}

TEST_F(OffscreenWindowTest, KeysArriveAndTheWindowKeepsItsOwn) {
  DesktopWindow window;
  ASSERT_TRUE(window.IsOpen()) << window.Failure();
  SetFrontEnd(&window);
  auto key = [](SDL_Keycode sym, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  auto text = [](const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", t);
    SDL_PushEvent(&e);
  };
  key(SDLK_F11, KMOD_NONE);  // full screen: nothing for the game
  key(SDLK_x, KMOD_LALT);    // Alt-X; its text is the key's, not typed
  text("x");
  key(SDLK_g, KMOD_NONE);
  text("g");
  key(SDLK_F1, KMOD_NONE);
  window.Pump(50);
  Bytes got;
  while (KeysBuffered() > 0) got.push_back(ReadChar());
  EXPECT_EQ(got, (Bytes{0, 0x2D, 'g', 0, 0x3B}));
}

TEST_F(OffscreenWindowTest, ClosingTheWindowIsQuitWithItsRulesSaved) {
  EXPECT_EXIT(
      {
        DesktopWindow window;
        if (!window.IsOpen()) std::exit(3);
        SetFrontEnd(&window);
        SetTerminationHook([](int sig) { std::fprintf(stderr, "saved on %d\n", sig); });
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
        window.Pump(1000);
        std::exit(4);  // the close did not end the program
      },
      ::testing::ExitedWithCode(0), "saved on 0");
}

TEST(WindowOpenTest, AWindowOnlyWhereOneShows) {
  struct Case {
    const char* driver;  // SDL's current video driver
    const char* asked;   // SDL_VIDEODRIVER
    bool window;
  };
  const Case cases[] = {
      {"x11", nullptr, true},        {"wayland", nullptr, true},       {"KMSDRM", nullptr, true},
      {"offscreen", nullptr, false}, {"dummy", nullptr, false},        {"evdev", nullptr, false},
      {"offscreen", "", false},      {"offscreen", "offscreen", true}, {"dummy", "dummy", true},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VideoDriverShowsAWindow(c.driver, c.asked), c.window)
        << (c.driver ? c.driver : "(none)") << " asked " << (c.asked ? c.asked : "(unset)");
}

TEST(WindowOpenTest, NoDisplayNoWindow) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  DesktopWindow window;
  EXPECT_FALSE(window.IsOpen());
  EXPECT_NE(window.Failure().find("DISPLAY"), std::string::npos) << window.Failure();
}

}  // namespace
}  // namespace platform
