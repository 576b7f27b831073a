/*
 * Keeps the state of a text console: the cell array, the current attribute, a window, a cursor
 * relative to that window, and a key queue. Console writes change cells and then tell the
 * front-end to invalidate, if one is set. Keyboard reads pump the front-end's events until keys
 * are queued. Signals are only recorded when they arrive and are acted on at CheckPendingSignal,
 * which keyboard reads and delays call. Exit runs the exit handler at most once and then shuts the
 * front-end down. ResetConsoleState puts all of it back except the front-end and arguments.
 */
#include "platform/platform.h"

#include <csignal>
#include <cstdlib>
#include <deque>
#include <vector>

namespace platform {

// ---- State -------------------------------------------------------------------

Cell screen[kColumns * kRows];
uint8_t textAttribute = 0x07;
Window window;

namespace {

// 1-based within the window. After the bottom-right cell is written, cursorY sits one past the
// window height until the next character scrolls.
int cursorX = 1;  // window-relative
int cursorY = 1;
uint16_t cursorShape = 0x0607;  // the CGA underline a PC boots with
std::deque<uint8_t> keyBuffer;
FrontEnd* frontEnd = nullptr;
std::vector<std::string> arguments;
ExitHandler exitHandler = nullptr;
bool exitChainRan = false;
TerminationHook terminationHook = nullptr;
// Written by the signal handler and read only in CheckPendingSignal.
volatile std::sig_atomic_t pendingSignal = 0;

void Changed() {
  if (frontEnd) frontEnd->Invalidate();
}

// Scrolls the window up one row, blanking its bottom row.
void ScrollWindowUp() {
  // Rows are copied top to bottom, so each source row is read before it is overwritten.
  for (int row = window.top; row < window.bottom; ++row)
    for (int col = window.left; col <= window.right; ++col)
      CellAt(col, row) = CellAt(col, row + 1);
  for (int col = window.left; col <= window.right; ++col)
    CellAt(col, window.bottom) = Cell{' ', textAttribute};
}

int WindowWidth() { return window.right - window.left + 1; }
int WindowHeight() { return window.bottom - window.top + 1; }

}  // namespace

Cell& CellAt(int column, int row) {
  // Column and row are absolute and 1-based; callers must keep them within the screen.
  return screen[(row - 1) * kColumns + (column - 1)];
}

// ---- Console -----------------------------------------------------------------

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kColumns || bottom > kRows ||
      left > right || top > bottom)
    return;  // an impossible window is ignored, as the BIOS console did
  // A new window homes the cursor.
  window = Window{left, top, right, bottom};
  cursorX = 1;
  cursorY = 1;
}

void GotoXY(int column, int row) {
  // A position outside the window is ignored and the cursor stays put.
  if (column < 1 || row < 1 || column > WindowWidth() || row > WindowHeight())
    return;
  cursorX = column;
  cursorY = row;
}

int WhereX() { return cursorX; }
// Reports the bottom row while a scroll is pending.
int WhereY() { return cursorY > WindowHeight() ? WindowHeight() : cursorY; }

void ClearWindow() {
  for (int row = window.top; row <= window.bottom; ++row)
    for (int col = window.left; col <= window.right; ++col)
      CellAt(col, row) = Cell{' ', textAttribute};
  cursorX = 1;
  cursorY = 1;
  Changed();
}

void ClearToEndOfRow() {
  // WhereY keeps a pending scroll row on the window's bottom row.
  int row = window.top + WhereY() - 1;
  for (int col = window.left + cursorX - 1; col <= window.right; ++col)
    CellAt(col, row) = Cell{' ', textAttribute};
  Changed();
}

void WriteChar(uint8_t ch) {
  // The scroll waits until a character really lands below the window, so a
  // text ending in the bottom-right corner leaves the screen as it is.
  if (cursorY > WindowHeight()) {
    ScrollWindowUp();
    cursorY = WindowHeight();
  }
  CellAt(window.left + cursorX - 1, window.top + cursorY - 1) =
      Cell{ch, textAttribute};
  // Writing the last column wraps to column 1 of the next row, which may be past the bottom; only
  // the next character scrolls.
  if (++cursorX > WindowWidth()) {
    cursorX = 1;
    ++cursorY;
  }
  Changed();
}

void WriteText(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

uint16_t GetCursorShape() { return cursorShape; }

void SetCursorShape(uint16_t shape) {
  cursorShape = shape;
  Changed();
}

void BiosSetCursor(int column, int row) {
  // The BIOS cursor is absolute; the console's cursor follows it, as the CRT
  // console reads the hardware cursor back.
  cursorX = column - window.left + 1;
  cursorY = row - window.top + 1;
  Changed();
}

Cell BiosReadCell() {
  int col = window.left + cursorX - 1;
  int row = window.top + WhereY() - 1;
  // A position off the screen reads as a default Cell.
  if (col < 1 || col > kColumns || row < 1 || row > kRows) return Cell{};
  return CellAt(col, row);
}

DisplayInfo QueryDisplay() {
  return frontEnd ? frontEnd->Display() : DisplayInfo{};
}

// ---- Keyboard ----------------------------------------------------------------

uint8_t ReadChar() {
  while (keyBuffer.empty()) {
    if (!frontEnd) std::abort();  // nothing could ever type a key
    // Presents the screen before blocking for events, so a program waiting for a key shows its
    // latest output.
    frontEnd->Present();
    frontEnd->Pump(-1);
    CheckPendingSignal();
  }
  uint8_t ch = keyBuffer.front();
  keyBuffer.pop_front();
  return ch;
}

bool KeyPressed() {
  // Pumps only when the queue is empty, and without blocking.
  if (keyBuffer.empty() && frontEnd) {
    frontEnd->Pump(0);
    CheckPendingSignal();
  }
  return !keyBuffer.empty();
}

void PushChar(uint8_t ch) { keyBuffer.push_back(ch); }

void PushExtended(uint8_t scanCode) {
  // Extended keys take two reads: 0 and then the scan code.
  keyBuffer.push_back(0);
  keyBuffer.push_back(scanCode);
}

void FlushKeys() { keyBuffer.clear(); }

size_t KeysBuffered() { return keyBuffer.size(); }

// ---- Speaker and time --------------------------------------------------------

void Sound(int hertz) {
  if (frontEnd) frontEnd->Tone(hertz);
}

void NoSound() {
  if (frontEnd) frontEnd->Silence();
}

void Delay(int milliseconds) {
  // A non-positive delay returns at once, without checking for signals.
  if (milliseconds <= 0) return;
  if (frontEnd) frontEnd->Sleep(milliseconds);
  CheckPendingSignal();
}

TimeOfDay GetTime() { return frontEnd ? frontEnd->Now() : TimeOfDay{}; }

// ---- Command line ------------------------------------------------------------

void SetCommandLine(int argc, char** argv) {
  arguments.assign(argv, argv + argc);
}

int ParamCount() {
  // argv[0] is not counted.
  return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1;
}

std::string ParamStr(int index) {
  if (index < 0 || index >= static_cast<int>(arguments.size())) return {};
  return arguments[index];
}

// ---- End of program ----------------------------------------------------------

ExitHandler CurrentExitHandler() { return exitHandler; }
void SetExitHandler(ExitHandler handler) { exitHandler = handler; }

void RunExitChain() {
  // The exit handler runs at most once, but the front-end is shut down on every call.
  if (!exitChainRan) {
    exitChainRan = true;
    if (exitHandler) exitHandler();
  }
  if (frontEnd) frontEnd->Shutdown();
}

void Exit(int code) {
  RunExitChain();
  std::exit(code);
}

void SetTerminationHook(TerminationHook hook) { terminationHook = hook; }

void CheckPendingSignal() {
  int sig = pendingSignal;
  if (sig == 0) return;
  // Cleared before acting, so the Exit below does not handle the same signal again.
  pendingSignal = 0;
  // Only SIGTERM and SIGHUP reach the hook; SIGINT and SIGQUIT go straight to exit.
  if ((sig == SIGTERM || sig == SIGHUP) && terminationHook) terminationHook(sig);
  // The exit status is 128 plus the signal number, as shells report it.
  Exit(128 + sig);
}

void RequestTermination(int signalNumber) { pendingSignal = signalNumber; }

namespace {

// Only stores the number; the work waits for CheckPendingSignal.
void OnTerminationSignal(int sig) { pendingSignal = sig; }

void OnCrashSignal(int sig) {
  // Only the async-signal-safe part: give the terminal back, then die of the
  // same signal so the exit status tells what happened.
  if (frontEnd) frontEnd->EmergencyRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &action, nullptr);
  struct sigaction crash {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  // SA_RESETHAND restores the default action on entry, so a second crash inside the handler ends
  // the process.
  crash.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    sigaction(sig, &crash, nullptr);
}

// ---- Front-end ---------------------------------------------------------------

void SetFrontEnd(FrontEnd* fe) { frontEnd = fe; }
FrontEnd* CurrentFrontEnd() { return frontEnd; }

void ResetConsoleState() {
  // The front-end and the command-line arguments are left as they are.
  for (Cell& c : screen) c = Cell{};
  textAttribute = 0x07;
  window = Window{};
  cursorX = cursorY = 1;
  cursorShape = 0x0607;
  keyBuffer.clear();
  exitHandler = nullptr;
  exitChainRan = false;
  terminationHook = nullptr;
  pendingSignal = 0;
}

}  // namespace platform
