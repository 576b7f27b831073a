// The terminal front-end: the 80 x 25 screen shown through ncursesw in the
// terminal the program was started in, the terminal's keys turned into PC
// scan codes, and the speaker through SDL audio when a sound device exists.
// Curses itself stays inside terminal.cpp, so its macros reach no one else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wait_loop.h"

namespace platform {

// ---- How an attribute looks on the terminal ------------------------------------

// What the terminal can show: no colours at all (shown as a monochrome
// adapter), 8 colours (bright foregrounds drawn bold), or 16.
enum class ColourMode { kMonochrome, kEightColours, kSixteenColours };

// Curses' rendering of one PC attribute byte. Colours are curses colour
// numbers (ANSI order, 8-15 bright); -1 where the mode has no colours.
struct CellLook {
  int foreground = -1;
  int background = -1;
  bool bold = false;
  bool reverse = false;
  bool blink = false;
  bool hidden = false;  // the glyph is drawn as a blank
  bool operator==(const CellLook&) const = default;
};

// PC colour number to curses colour number: bits 0 (blue) and 2 (red) swap.
int CursesColour(int pcColour);
CellLook LookOf(uint8_t attribute, ColourMode mode);
// The colour pair a look is drawn with (0 in monochrome). Pairs are set up
// once for every foreground and background the mode has.
int ColourPair(const CellLook& look, ColourMode mode);

// ---- Keys ----------------------------------------------------------------------

// One key as curses delivers it: a character (Unicode) or a curses key code.
struct TermKey {
  bool function = false;  // code is a curses KEY_ value
  int code = 0;
};

// The bytes the keys of one burst (everything the terminal had sent when the
// program looked) put into the keyboard buffer: characters as their code page
// 437 byte, extended keys as 0 and the PC scan code. Esc straight followed by
// a key in the same burst is that key with Alt; an escape sequence curses did
// not recognise is dropped rather than typed.
std::vector<uint8_t> TranslateKeys(const std::vector<TermKey>& burst);

// Escape sequences terminals send for keys, with their PC scan codes: the
// usual spellings of the plain keys, and keys with Shift, Ctrl or Alt in the
// xterm style that terminals and tmux send (ESC [ 1 ; 2 P is Shift-F1).
// Those the terminal type does not describe (modified keys under
// screen-256color, Home as ESC [ 1 ~ under a TERM of xterm) are defined at
// start-up.
struct KeySequence {
  std::string bytes;
  uint8_t scanCode;
};
std::vector<KeySequence> TerminalKeySequences();

// Teaches TranslateKeys a curses key code that stands for a PC scan code.
void RegisterKeyCode(int cursesCode, uint8_t scanCode);

// ---- The request to enlarge -----------------------------------------------------

// "Please enlarge the terminal to at least 80 x 25." in lines for a terminal
// of that many columns: two lines where they fit, else broken at blanks (a
// word wider than the terminal in pieces), so all of it can be read.
std::vector<std::string> EnlargeRequestLines(int width);

// ---- The front-end -------------------------------------------------------------

// One terminal per program: constructing it takes the terminal over (raw
// keys, no echo, no signals from the keyboard, a UTF-8 locale for the
// glyphs), Shutdown or the destructor gives it back as it was. With
// asciiOnly the screen is sent as ASCII and the terminal's line-drawing
// characters (Cp437ToAscii), never a byte above 127 whatever the locale, for
// terminals that show no UTF-8.
class Terminal : public PacedFrontEnd {
 public:
  explicit Terminal(bool asciiOnly = false);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // False when the terminal could not be taken over; Failure() says why.
  // Waiting for a key then ends the program with exit code 1, as nothing
  // could ever type one.
  bool IsOpen() const override;
  const std::string& Failure() const override;
  ColourMode Colours() const;

  // Without a sound device the terminal's bell rings for the error beep.
  void ErrorTone(int hertz) override;
  // A colour EGA/VGA in text mode 3, or a monochrome adapter in mode 7 on a
  // terminal without colours, so start-up picks the matching colour scheme.
  DisplayInfo Display() override;
  void Shutdown() override;
  void EmergencyRestore() override;
  // Output to a terminal that takes none goes to /dev/null from now on.
  void CutOffDevice() override;

 protected:
  bool ReadInput() override;
  void WaitForInput(int64_t timeoutNs, const sigset_t& signalMask) override;
  void ShowScreen() override;
};

}  // namespace platform
