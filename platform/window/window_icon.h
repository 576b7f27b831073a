// The window's icons: the desktop entry's, drawn at build time by the game's
// own graphics kernel (desktop/icongen.cpp), built into the program at the
// sizes a desktop shows a window's icon (the title bar, the task bar, the
// window switcher: platform/window/CMakeLists.txt lists them).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// One icon after the other, as X's _NET_WM_ICON property holds them: its
// width, its height, then its pixels row by row, 0xAARRGGBB.
extern const uint32_t kWindowIcons[];
extern const size_t kWindowIconsLength;

}  // namespace platform
