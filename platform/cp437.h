// Code page 437, the PC's character set, as Unicode: what a terminal or a
// printer needs to show the screen's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph each byte shows on the PC screen. 0 is a blank, 1-31 and 127 are
// the pictures the video adapter draws for them, 255 a no-break space.
extern const char32_t cp437ToUnicode[256];

// The byte a Unicode character came from; 0 when code page 437 has no such
// character among its codes 128-255 (below that, input is taken as it is).
uint8_t UnicodeToCp437(char32_t code);

// Screen text as UTF-8, byte for glyph.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace platform
