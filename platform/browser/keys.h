// The browser's keys as the PC's: a key press on the page (KeyboardEvent's
// key and code) becomes the keyboard buffer's bytes through the same scan
// code table the terminal and the window use. No browser is needed to
// work it out, so it is tested natively.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// What one key press on the page does.
enum class BrowserKeyAction {
  kBrowsers,          // not the game's: the browser does what it does with it
  kBytes,             // the game's: bytes for the keyboard buffer (maybe none)
  kToggleFullScreen,  // F11 or Alt+Enter
  kSavePicture,       // Ctrl+F12 or PrintScreen: a PNG of the screen
};

// The modifiers as the page passes them, one bit each.
constexpr unsigned kBrowserShift = 1, kBrowserCtrl = 2, kBrowserAlt = 4, kBrowserMeta = 8;

// key and code are KeyboardEvent.key and .code ("a", "KeyA"; "Home",
// "Numpad7"). The browser keeps reloading (F5), its developer tools (F12,
// Ctrl+Shift+I), zoom and its tabs and windows; every other key is the
// game's, and one the PC had no use for types nothing.
BrowserKeyAction TranslateBrowserKey(std::string_view key, std::string_view code,
                                     unsigned modifiers, std::vector<uint8_t>& out);

}  // namespace platform
