/*
 * Runs a table of key presses through TranslateBrowserKey and checks, for each one, both the
 * action it returns and the bytes it leaves for the keyboard buffer. The cases cover plain text,
 * control keys, function and pad keys, Ctrl and Alt combinations, the page's own keys and the keys
 * left to the browser.
 */
#include "platform/browser/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

using Bytes = std::vector<uint8_t>;
using Action = BrowserKeyAction;
// One-letter modifier bits, so a case can combine them. For example, C | S is 2 + 1 = 3.
constexpr unsigned S = kBrowserShift, C = kBrowserCtrl, A = kBrowserAlt, M = kBrowserMeta;

TEST(BrowserKeyTest, KeysGiveThePcsBytes) {
  // One press: key and code as KeyboardEvent gives them, and the bytes expected in out. The bytes
  // are empty when the press types nothing or belongs to the page or the browser.
  struct Case {
    const char* key;
    const char* code;
    unsigned modifiers;
    Action action;
    Bytes bytes;
  };
  // A traced case: "q" on code KeyA with Ctrl goes to CtrlKey, which takes code[3] = 'A', so 'A' -
  // 'A' + 1 = 1. The layout's "q" is ignored.
  const Case cases[] = {
      {"a", "KeyA", 0, Action::kBytes, {'a'}},
      {"A", "KeyA", S, Action::kBytes, {'A'}},
      {" ", "Space", 0, Action::kBytes, {' '}},
      {"\xC3\xA9", "Digit2", 0, Action::kBytes, {130}},  // é on a French keyboard
      {"\xE2\x82\xAC", "KeyE", 0, Action::kBytes, {}},   // € is not in code page 437
      {"Enter", "Enter", 0, Action::kBytes, {13}},
      {"Enter", "NumpadEnter", C, Action::kBytes, {10}},
      {"Escape", "Escape", 0, Action::kBytes, {27}},
      {"Backspace", "Backspace", 0, Action::kBytes, {8}},
      {"Backspace", "Backspace", C, Action::kBytes, {127}},
      {"Backspace", "Backspace", A, Action::kBytes, {0, 0x0E}},
      {"Tab", "Tab", 0, Action::kBytes, {9}},
      {"Tab", "Tab", S, Action::kBytes, {0, 0x0F}},
      {"F1", "F1", 0, Action::kBytes, {0, 0x3B}},
      {"F2", "F2", S, Action::kBytes, {0, 0x55}},
      {"F10", "F10", C, Action::kBytes, {0, 0x67}},
      {"F12", "F12", A, Action::kBytes, {0, 0x8C}},
      {"ArrowLeft", "ArrowLeft", 0, Action::kBytes, {0, 0x4B}},
      {"Home", "Numpad7", 0, Action::kBytes, {0, 0x47}},  // the keypad with Num Lock off
      {"7", "Numpad7", 0, Action::kBytes, {'7'}},         // and on
      {"PageDown", "PageDown", 0, Action::kBytes, {0, 0x51}},
      {"Delete", "Delete", 0, Action::kBytes, {0, 0x53}},
      {"Clear", "Numpad5", 0, Action::kBytes, {0, 0x4C}},
      {"c", "KeyC", C, Action::kBytes, {3}},
      {"p", "KeyP", C, Action::kBytes, {16}},  // not the browser's print dialog
      {"q", "KeyA", C, Action::kBytes, {1}},   // a French keyboard's A place
      {"2", "Digit2", C, Action::kBytes, {0, 0x03}},
      {"[", "BracketLeft", C, Action::kBytes, {27}},
      {";", "Semicolon", C, Action::kBytes, {}},  // nothing on the PC
      {"x", "KeyX", A, Action::kBytes, {0, 0x2D}},
      {"1", "Digit1", A, Action::kBytes, {0, 0x78}},
      {"\xC3\xA5", "KeyA", A, Action::kBytes, {0, 0x1E}},  // a Mac's Alt+A: the A key
      // The page's own.
      {"F11", "F11", 0, Action::kToggleFullScreen, {}},
      {"Enter", "Enter", A, Action::kToggleFullScreen, {}},
      {"F12", "F12", C, Action::kSavePicture, {}},
      {"PrintScreen", "PrintScreen", 0, Action::kSavePicture, {}},
      // The browser's own.
      {"F5", "F5", 0, Action::kBrowsers, {}},
      {"r", "KeyR", C, Action::kBytes, {18}},  // the game's PgUp, as Ctrl-R always was
      {"q", "KeyQ", C, Action::kBytes, {17}},
      {"w", "KeyW", C, Action::kBrowsers, {}},
      {"Tab", "Tab", C, Action::kBrowsers, {}},
      {"I", "KeyI", C | S, Action::kBrowsers, {}},
      {"F12", "F12", 0, Action::kBrowsers, {}},
      {"-", "Minus", C, Action::kBrowsers, {}},
      {"a", "KeyA", M, Action::kBrowsers, {}},
      {"Shift", "ShiftLeft", S, Action::kBrowsers, {}},
      {"Dead", "BracketLeft", 0, Action::kBrowsers, {}},
      {"Unidentified", "", 0, Action::kBrowsers, {}},
  };
  // Each case gets a fresh out, because the translation appends with push_back and bytes would
  // otherwise pile up from one case to the next.
  for (const Case& c : cases) {
    Bytes out;
    EXPECT_EQ(TranslateBrowserKey(c.key, c.code, c.modifiers, out), c.action)
        << c.key << " " << c.code << " " << c.modifiers;
    // Bytes are checked for every action, which also shows that page and browser keys leave out
    // empty.
    EXPECT_EQ(out, c.bytes) << c.key << " " << c.code << " " << c.modifiers;
  }
}

}  // namespace
}  // namespace platform
