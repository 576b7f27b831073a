// The PC as the game sees it: an 80 x 25 text screen of cells, a keyboard
// buffer of PC key codes, a speaker, a clock, the command line and the
// end-of-program chain. Everything Linux-specific sits behind FrontEnd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ---- Text screen -----------------------------------------------------------

constexpr int kColumns = 80;
constexpr int kRows = 25;

// One cell as in PC video memory: character (code page 437), then attribute.
struct Cell {
  uint8_t ch = 0;
  uint8_t attr = 0;
  bool operator==(const Cell&) const = default;
};

// The screen, row-major; screen[(row-1)*80 + (col-1)]. Front-ends show it.
extern Cell screen[kColumns * kRows];

// Screen cell at 1-based screen column and row (not window-relative).
Cell& CellAt(int column, int row);

// The current attribute every written character takes.
extern uint8_t textAttribute;

// Output window in screen coordinates, 1-based and inclusive.
struct Window {
  int left = 1, top = 1, right = kColumns, bottom = kRows;
};
extern Window window;

void SetWindow(int left, int top, int right, int bottom);
// Cursor, relative to the window (1-based).
void GotoXY(int column, int row);
int WhereX();
int WhereY();
// Blanks (character 32) the window in textAttribute, cursor to its home.
void ClearWindow();
// Blanks from the cursor to the window's right edge; the cursor stays.
void ClearToEndOfRow();
// Writes at the cursor and advances: past the right edge to the window's next
// row, past its bottom-right corner the window scrolls up one row. Every byte
// is a glyph: screen text is code page 437, control codes included (suits).
void WriteChar(uint8_t ch);
void WriteText(std::string_view text);

// Video BIOS cursor type word: high byte first scan line, low byte last;
// bit 5 of the high byte hides the cursor.
uint16_t GetCursorShape();
void SetCursorShape(uint16_t shape);

// Video BIOS services used by the screen routes (absolute screen positions).
void BiosSetCursor(int column, int row);   // service 02h
Cell BiosReadCell();                        // service 08h, at the cursor

// What the video BIOS tells about the adapter (services 0Fh and 12h/10h).
struct DisplayInfo {
  uint8_t videoMode = 3;   // 3 colour text, 7 monochrome text
  uint8_t egaBL = 0;       // 0x10 when no EGA/VGA answered
  uint8_t egaBH = 0;       // non-zero: EGA/VGA in monochrome mode
};
DisplayInfo QueryDisplay();

// ---- Keyboard --------------------------------------------------------------

// Reads one byte from the keyboard buffer, waiting for it. Extended keys arrive
// as 0 followed by their PC scan code, as from the DOS keyboard.
uint8_t ReadChar();
// True when a byte waits in the buffer; never blocks.
bool KeyPressed();
// Front-ends put keys into the buffer with these.
void PushChar(uint8_t ch);
void PushExtended(uint8_t scanCode);
void FlushKeys();
// Bytes in the buffer, without asking the front-end for more.
size_t KeysBuffered();

// ---- Speaker and time ------------------------------------------------------

void Sound(int hertz);
void NoSound();
// Waits, keeping the screen alive; headless runs advance a virtual clock.
void Delay(int milliseconds);

struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};
TimeOfDay GetTime();

// ---- Command line ----------------------------------------------------------

void SetCommandLine(int argc, char** argv);
int ParamCount();
std::string ParamStr(int index);  // 1..ParamCount

// ---- End of program --------------------------------------------------------

// A handler runs once when the program ends for any reason; it hands over to
// the handler that was current before it by calling that one itself.
using ExitHandler = void (*)();
ExitHandler CurrentExitHandler();
void SetExitHandler(ExitHandler handler);
// Runs the current handler chain (once) and shuts the front-end down.
void RunExitChain();
// Ends the program: the chain, the front-end's shutdown, then exit(code).
[[noreturn]] void Exit(int code);

// Called (outside any signal context) when SIGTERM or SIGHUP asks the program
// to end, before the exit chain runs; the shell saves the rules here.
using TerminationHook = void (*)(int signalNumber);
void SetTerminationHook(TerminationHook hook);
// Front-ends call this from their wait loops; it ends the program when a
// termination signal has arrived.
void CheckPendingSignal();
// Asks for the end as if the signal had arrived (a front-end whose terminal
// has gone away); it takes effect at the next CheckPendingSignal.
void RequestTermination(int signalNumber);
// Installs the signal handlers (termination, crash) once.
void InstallSignalHandlers();

// ---- Front-end -------------------------------------------------------------

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Handles events and delivers keys into the buffer; waits up to timeoutMs
  // for one (-1: until a key arrives; 0: just look).
  virtual void Pump(int timeoutMs) = 0;
  // Waits milliseconds while keeping the screen alive.
  virtual void Sleep(int milliseconds) = 0;
  // The screen has changed; shown at the next frame (at most ~60 a second).
  virtual void Invalidate() {}
  // Shows the screen now (before a long silence such as a blocking wait).
  virtual void Present() {}
  virtual void Tone(int hertz) = 0;
  virtual void Silence() = 0;
  virtual TimeOfDay Now() = 0;
  virtual DisplayInfo Display() = 0;
  // Gives the terminal or window back. Safe to call twice.
  virtual void Shutdown() {}
  // Async-signal-safe minimum of Shutdown for crashes.
  virtual void EmergencyRestore() {}
};

void SetFrontEnd(FrontEnd* frontEnd);
FrontEnd* CurrentFrontEnd();

// Resets the screen, window, cursor, attribute and key buffer (for tests).
void ResetConsoleState();

}  // namespace platform
