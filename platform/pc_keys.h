// The PC keyboard's scan codes for the keys every front-end turns into them:
// the function keys and the cursor pad with each modifier, and a character
// typed with Alt. The terminal and the window share these, so a key reads
// the same whichever shows the game.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The modifier that decides a key's scan code; with several held, Ctrl wins
// over Alt, Alt over Shift, as the PC's BIOS reports them.
enum class KeyModifier { kPlain, kShift, kCtrl, kAlt };
KeyModifier StrongestModifier(bool ctrl, bool alt, bool shift);

// The cursor pad (and the keypad with Num Lock off).
enum class PadKey { kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel };

// F1..F12 with a modifier.
uint8_t FunctionKeyScan(int number, KeyModifier modifier);
// A cursor pad key with a modifier; Shift leaves the codes as they are.
uint8_t PadKeyScan(PadKey key, KeyModifier modifier);
// A character of the US keyboard typed with Alt (Alt-X 0x2D, Alt-1 0x78);
// 0 for a character without a key of its own.
uint8_t AltCharacterScan(int character);

// Text the keyboard typed (UTF-8) as code page 437 bytes; characters code
// page 437 lacks are dropped.
std::vector<uint8_t> TranslateTextInput(const char* utf8);

// Scan codes of keys that have no character of their own here.
constexpr uint8_t kScanShiftTab = 0x0F;
constexpr uint8_t kScanAltBackspace = 0x0E;
constexpr uint8_t kScanAltEnter = 0x1C;
constexpr uint8_t kScanCtrlAt = 0x03;  // Ctrl-@ (Ctrl-2), the PC's NUL key
constexpr uint8_t kScanKeypadCentre = 0x4C;

}  // namespace platform
