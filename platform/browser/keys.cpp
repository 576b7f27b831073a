#include "platform/browser/keys.h"

#include <string>
#include <utility>

#include "platform/pc_keys.h"

namespace platform {

namespace {

constexpr std::pair<std::string_view, PadKey> kPadKeys[] = {
    {"Home", PadKey::kHome},      {"ArrowUp", PadKey::kUp},       {"PageUp", PadKey::kPgUp},
    {"ArrowLeft", PadKey::kLeft}, {"ArrowRight", PadKey::kRight}, {"End", PadKey::kEnd},
    {"ArrowDown", PadKey::kDown}, {"PageDown", PadKey::kPgDn},    {"Insert", PadKey::kIns},
    {"Delete", PadKey::kDel},
};

// Ctrl with a key that is not a letter, as the PC's keyboard gives it, by
// the key's place on a US keyboard.
constexpr std::pair<std::string_view, uint8_t> kCtrlPunctuation[] = {
    {"BracketLeft", 27}, {"Backslash", 28}, {"BracketRight", 29}, {"Digit6", 30}, {"Minus", 31},
};

// With Ctrl: the keys the browser keeps, its tabs and windows (which no
// page can take from it: Ctrl+W stays the tab's close, not the game's
// Ctrl-W for Home) and its zoom. Ctrl+R is the game's PgUp, not a reload.
constexpr std::string_view kBrowsersCtrlCodes[] = {
    "KeyW", "KeyT", "KeyN", "Tab", "PageUp", "PageDown", "Equal", "Minus", "Digit0",
};

KeyModifier ModifierOf(unsigned modifiers) {
  return StrongestModifier(modifiers & kBrowserCtrl, modifiers & kBrowserAlt,
                           modifiers & kBrowserShift);
}

BrowserKeyAction Extended(std::vector<uint8_t>& out, uint8_t scan) {
  out.push_back(0);
  out.push_back(scan);
  return BrowserKeyAction::kBytes;
}

BrowserKeyAction Byte(std::vector<uint8_t>& out, uint8_t byte) {
  out.push_back(byte);
  return BrowserKeyAction::kBytes;
}

// One character of text, not a named key ("a", "é"; not "Enter").
bool IsCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return key.size() == length;
}

bool BrowsersKey(std::string_view key, std::string_view code, unsigned modifiers) {
  const bool ctrl = (modifiers & kBrowserCtrl) != 0;
  if (modifiers & kBrowserMeta) return true;
  if (key == "F5" && !(modifiers & kBrowserAlt)) return true;
  if (key == "F12" && modifiers == 0) return true;
  if (ctrl && (modifiers & kBrowserShift) && (code == "KeyI" || code == "KeyJ" || code == "KeyC"))
    return true;
  if (ctrl && !(modifiers & kBrowserAlt))
    for (std::string_view kept : kBrowsersCtrlCodes)
      if (code == kept) return true;
  return false;
}

// Keys that mean the same whatever the layout: Enter, Esc, Backspace, Tab.
// With Ctrl, Enter is a line feed and Backspace a DEL, as on the PC.
bool ControlKey(std::string_view key, unsigned modifiers, std::vector<uint8_t>& out) {
  const bool ctrl = (modifiers & kBrowserCtrl) != 0;
  const bool alt = (modifiers & kBrowserAlt) != 0;
  if (key == "Enter") Byte(out, ctrl ? 10 : 13);
  else if (key == "Escape") Byte(out, 27);
  else if (key == "Backspace") {
    if (ctrl) Byte(out, 127);
    else if (alt) Extended(out, kScanAltBackspace);
    else Byte(out, 8);
  } else if (key == "Tab") {
    if (modifiers & kBrowserShift) Extended(out, kScanShiftTab);
    else Byte(out, 9);
  } else {
    return false;
  }
  return true;
}

// Ctrl with a letter or punctuation key: the control characters, by the
// key's place (code), so that they do not move with the layout.
BrowserKeyAction CtrlKey(std::string_view code, std::vector<uint8_t>& out) {
  if (code.size() == 4 && code.starts_with("Key")) return Byte(out, uint8_t(code[3] - 'A' + 1));
  if (code == "Digit2") return Extended(out, kScanCtrlAt);
  for (auto [place, byte] : kCtrlPunctuation)
    if (code == place) return Byte(out, byte);
  return BrowserKeyAction::kBytes;  // any other key with Ctrl types nothing, as on the PC
}

// The character of a key with Alt: the one it types, as the window takes
// it, or where the layout types none of the PC's, the one in its place on a
// US keyboard.
int AltCharacterOf(std::string_view key, std::string_view code) {
  if (key.size() == 1 && key[0] > ' ' && key[0] < 127) return key[0];
  if (code.size() == 4 && code.starts_with("Key")) return code[3] - 'A' + 'a';
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  return 0;
}

}  // namespace

BrowserKeyAction TranslateBrowserKey(std::string_view key, std::string_view code,
                                     unsigned modifiers, std::vector<uint8_t>& out) {
  const bool ctrl = (modifiers & kBrowserCtrl) != 0;
  const bool alt = (modifiers & kBrowserAlt) != 0;
  const bool shift = (modifiers & kBrowserShift) != 0;
  if (BrowsersKey(key, code, modifiers)) return BrowserKeyAction::kBrowsers;
  // The page's own keys first: they never reach the game.
  if (key == "F11" && !ctrl && !alt && !shift) return BrowserKeyAction::kToggleFullScreen;
  if (key == "Enter" && alt) return BrowserKeyAction::kToggleFullScreen;
  if ((key == "F12" && ctrl) || key == "PrintScreen") return BrowserKeyAction::kSavePicture;
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && key[1] >= '1' && key[1] <= '9') {
    const int number = std::stoi(std::string(key.substr(1)));
    if (number >= 1 && number <= 12)
      return Extended(out, FunctionKeyScan(number, ModifierOf(modifiers)));
  }
  for (auto [name, pad] : kPadKeys)
    if (key == name) return Extended(out, PadKeyScan(pad, ModifierOf(modifiers)));
  if (key == "Clear") return Extended(out, kScanKeypadCentre);  // the keypad's 5, Num Lock off
  if (ControlKey(key, modifiers, out)) return BrowserKeyAction::kBytes;
  if (ctrl) return CtrlKey(code, out);
  if (alt) {
    const uint8_t scan = AltCharacterScan(AltCharacterOf(key, code));
    if (scan) return Extended(out, scan);
    return BrowserKeyAction::kBytes;  // no such key on the PC: nothing typed
  }
  if (IsCharacter(key)) {
    out = TranslateTextInput(std::string(key).c_str());
    return BrowserKeyAction::kBytes;
  }
  return BrowserKeyAction::kBrowsers;  // Shift, Caps Lock, a dead key...
}

}  // namespace platform
