#include "platform/pc_keys.h"

#include <cstring>
#include <initializer_list>

#include "platform/cp437.h"

namespace platform {

namespace {

// F1-F10 and F11-F12 with each modifier, by KeyModifier.
constexpr uint8_t kFirstF1[] = {0x3B, 0x54, 0x5E, 0x68};
constexpr uint8_t kFirstF11[] = {0x85, 0x87, 0x89, 0x8B};

// The cursor pad by PadKey: plain, with Ctrl, with Alt.
struct PadCodes {
  uint8_t plain, ctrl, alt;
};
constexpr PadCodes kPadCodes[] = {
    {0x47, 0x77, 0x97}, {0x48, 0x8D, 0x98}, {0x49, 0x84, 0x99}, {0x4B, 0x73, 0x9B},
    {0x4D, 0x74, 0x9D}, {0x4F, 0x75, 0x9F}, {0x50, 0x91, 0xA0}, {0x51, 0x76, 0xA1},
    {0x52, 0x92, 0xA2}, {0x53, 0x93, 0xA3},
};

// The US keyboard by PC scan code, unshifted and shifted, for Alt with a
// character. The digit row's Alt codes lie elsewhere (0x78 for Alt-1).
struct KeyRow {
  uint8_t firstScan;
  const char* plain;
  const char* shifted;
};
constexpr KeyRow kKeyRows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},  {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"}, {0x2B, "\\", "|"},
    {0x2C, "zxcvbnm,./", "ZXCVBNM<>?"},
};
constexpr uint8_t kAltDigitRowOffset = 0x76;  // scan 0x02 ('1') -> 0x78

}  // namespace

uint8_t FunctionKeyScan(int number, KeyModifier modifier) {
  int m = static_cast<int>(modifier);
  if (number <= 10) return static_cast<uint8_t>(kFirstF1[m] + number - 1);
  return static_cast<uint8_t>(kFirstF11[m] + number - 11);
}

uint8_t PadKeyScan(PadKey key, KeyModifier modifier) {
  const PadCodes& codes = kPadCodes[static_cast<int>(key)];
  if (modifier == KeyModifier::kCtrl) return codes.ctrl;
  if (modifier == KeyModifier::kAlt) return codes.alt;
  return codes.plain;
}

KeyModifier StrongestModifier(bool ctrl, bool alt, bool shift) {
  return ctrl    ? KeyModifier::kCtrl
         : alt   ? KeyModifier::kAlt
         : shift ? KeyModifier::kShift
                 : KeyModifier::kPlain;
}

uint8_t AltCharacterScan(int character) {
  if (character <= ' ' || character >= 127) return 0;
  for (const KeyRow& row : kKeyRows) {
    for (const char* keys : {row.plain, row.shifted}) {
      const char* at = std::strchr(keys, character);
      if (at == nullptr) continue;
      uint8_t scan = static_cast<uint8_t>(row.firstScan + (at - keys));
      return row.firstScan == 0x02 ? scan + kAltDigitRowOffset : scan;
    }
  }
  return 0;
}

std::vector<uint8_t> TranslateTextInput(const char* utf8) {
  std::vector<uint8_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    char32_t code = *p;
    int more = code < 0x80 ? 0 : code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : -1;
    ++p;
    if (more < 0) continue;  // a stray continuation byte
    if (more > 0) code &= 0x3F >> more;
    for (; more > 0 && (*p & 0xC0) == 0x80; --more) code = (code << 6) | (*p++ & 0x3F);
    if (more > 0) continue;  // cut short
    if (code >= 32 && code < 127) {
      out.push_back(uint8_t(code));
    } else if (uint8_t byte = UnicodeToCp437(code); byte >= 128) {
      out.push_back(byte);
    }
  }
  return out;
}

}  // namespace platform
