// The window front-end: one SDL window is the PC's monitor. It shows the
// 80 x 25 text screen drawn with the VGA font, or the graphics adapter's
// pixel buffer while a graphics mode is on, scaled by whole multiples; the
// window's keys become PC scan codes; the speaker is platform/audio's.
// SDL itself stays inside window.cpp apart from the key types below.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wait_loop.h"

namespace platform {

// ---- Keys ----------------------------------------------------------------------

// What one key press in the window does.
enum class WindowKeyAction {
  kNone,              // nothing here; a character comes as text input
  kBytes,             // bytes for the keyboard buffer
  kToggleFullScreen,  // F11 or Alt+Enter: the window's own, never the game's
  kSavePicture,       // Ctrl+F12 or PrintScreen: a PNG of the screen
};

// The bytes a key press puts into the keyboard buffer (0 and the PC scan code
// for an extended key), or what the window does with it. Printable characters
// without Ctrl or Alt are left to TranslateTextInput (pc_keys.h), so the keyboard layout
// decides them.
WindowKeyAction TranslateWindowKey(SDL_Keycode key, uint16_t modifiers, std::vector<uint8_t>& out);

// Creates the file a picture of the screen goes to: talmorex-N.png in the
// working directory, N the first number whose name is free (nothing of that
// name, not even a symbolic link). Null, errno set, when none can be made;
// name is the file (or the last name tried).
std::FILE* CreatePictureFile(std::string& name);

// Whether SDL's video driver (its name) shows a window a player can see. SDL
// falls back to drivers that draw into memory (offscreen, dummy) when no
// display server answers at DISPLAY; those count only when asked for by name
// (SDL_VIDEODRIVER, as the tests do).
bool VideoDriverShowsAWindow(const char* driver, const char* asked);

// A message the player must see when the game cannot start and nobody reads
// its stderr (started from the desktop's menu): a box on the display the
// environment names, with an OK button, waited for. False when no display
// or no SDL can show one.
bool ShowDesktopMessage(const std::string& title, const std::string& text);

// ---- Presenting ----------------------------------------------------------------

// Whether a GL driver, by the name it gives (GL_RENDERER), draws on a
// graphics card: Mesa's software rasterisers (llvmpipe, softpipe, swrast,
// also under zink) do not. An empty or unknown name counts as no card.
bool IsHardwareGl(const char* glRenderer);

// ---- The front-end -------------------------------------------------------------

// One window per program. Constructing it opens the window on the desktop's
// display (DISPLAY or WAYLAND_DISPLAY; tests may name an SDL video driver in
// SDL_VIDEODRIVER instead) and makes the graphics adapter a VGA; Shutdown or
// the destructor closes it.
class DesktopWindow : public PacedFrontEnd {
 public:
  DesktopWindow();
  ~DesktopWindow() override;
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False when no window could be opened; Failure() says why.
  bool IsOpen() const override;
  const std::string& Failure() const override;

  // A colour VGA in text mode 3.
  DisplayInfo Display() override;
  void Shutdown() override;
  // The display's connection shut down under Xlib (from the watchdog).
  void CutOffDevice() override;

  // Writes the screen as shown (text or graphics) to a PNG; false when it
  // cannot be written.
  bool SavePicture(const std::string& path);

 protected:
  bool ReadInput() override;
  void WaitForInput(int64_t timeoutNs, const sigset_t& signalMask) override;
  void ShowScreen() override;
  // The next blink when the text screen shows something that blinks.
  int64_t NsUntilOwnChange(int64_t nowNs) override;
};

}  // namespace platform
