// The terminal front-end. Read from the bottom for the entry points:
//   Terminal            what the core's wait loop asks of it (show the changed
//                       cells, read the keys, wait for them), taking the
//                       terminal over, Shutdown and the crash restore
//   Terminal state      colours, key sequences, input modes, resize, drawing
//                       a cell (core's ShownScreen tells which changed)
//   Request to enlarge  its lines for the terminal's width (EnlargeRequestLines)
//   Key translation     curses keys to PC scan codes (TranslateKeys)
//   Attributes          a PC attribute byte as a curses look (LookOf)
//   Constants           key tables
#include "platform/terminal/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <string_view>

#include "platform/audio/speaker.h"
#include "platform/cp437.h"
#include "platform/pc_keys.h"
#include "platform/sound.h"

namespace platform {

// ---- Constants -------------------------------------------------------------------

namespace {

// Esc on its own answers after this long; curses' default is a whole second.
constexpr int kEscDelayMs = 25;

// Key codes of our own for the sequences defined at start-up, well above
// anything curses hands out for the key names it knows.
constexpr int kFirstOwnKeyCode = 0x4000;

// Bracketed paste: the terminal marks pasted text with these, so a paste
// is not taken for keys (a page of text would otherwise play hands).
constexpr const char* kPasteModeOn = "\033[?2004h";
constexpr const char* kPasteModeOff = "\033[?2004l";
constexpr const char* kPasteStart = "\033[200~";
constexpr const char* kPasteEnd = "\033[201~";
constexpr int kPasteStartCode = kFirstOwnKeyCode - 2;
constexpr int kPasteEndCode = kFirstOwnKeyCode - 1;

constexpr uint8_t kEsc = 27;

// The cursor pad's curses codes; their scan codes are the PC keyboard's
// (pc_keys.h).
struct CursesPadKey {
  int cursesCode;
  PadKey key;
  const char* xtermKey;  // the key's part of the xterm sequence
};
constexpr CursesPadKey kPadKeys[] = {
    {KEY_HOME, PadKey::kHome, "1;%dH"},   {KEY_UP, PadKey::kUp, "1;%dA"},
    {KEY_PPAGE, PadKey::kPgUp, "5;%d~"},  {KEY_LEFT, PadKey::kLeft, "1;%dD"},
    {KEY_RIGHT, PadKey::kRight, "1;%dC"}, {KEY_END, PadKey::kEnd, "1;%dF"},
    {KEY_DOWN, PadKey::kDown, "1;%dB"},   {KEY_NPAGE, PadKey::kPgDn, "6;%d~"},
    {KEY_IC, PadKey::kIns, "2;%d~"},      {KEY_DC, PadKey::kDel, "3;%d~"},
};

// Curses' names for the shifted cursor pad and the keypad's own keys.
constexpr std::pair<int, uint8_t> kOtherKeys[] = {
    {KEY_SHOME, 0x47},  {KEY_SR, 0x48},   {KEY_SPREVIOUS, 0x49}, {KEY_SLEFT, 0x4B},
    {KEY_SRIGHT, 0x4D}, {KEY_SEND, 0x4F}, {KEY_SF, 0x50},        {KEY_SNEXT, 0x51},
    {KEY_SIC, 0x52},    {KEY_SDC, 0x53},  {KEY_A1, 0x47},        {KEY_A3, 0x49},
    {KEY_B2, 0x4C},     {KEY_C1, 0x4F},   {KEY_C3, 0x51},        {KEY_BTAB, 0x0F},
};

using enum KeyModifier;
using Modifier = KeyModifier;

// The xterm sequences' parts for F1-F12.
constexpr const char* kXtermFunctionKeys[] = {
    "1;%dP",  "1;%dQ",  "1;%dR",  "1;%dS",  "15;%d~", "17;%d~",
    "18;%d~", "19;%d~", "20;%d~", "21;%d~", "23;%d~", "24;%d~",
};

// Other spellings of the unmodified keys (and Shift-Tab), for terminals
// whose TERM does not list them.
constexpr std::pair<const char*, uint8_t> kPlainKeySequences[] = {
    {"\033[A", 0x48},   {"\033OA", 0x48},   {"\033[B", 0x50},   {"\033OB", 0x50},
    {"\033[D", 0x4B},   {"\033OD", 0x4B},   {"\033[C", 0x4D},   {"\033OC", 0x4D},
    {"\033[H", 0x47},   {"\033OH", 0x47},   {"\033[1~", 0x47},  {"\033[7~", 0x47},
    {"\033[F", 0x4F},   {"\033OF", 0x4F},   {"\033[4~", 0x4F},  {"\033[8~", 0x4F},
    {"\033[5~", 0x49},  {"\033[6~", 0x51},  {"\033[2~", 0x52},  {"\033[3~", 0x53},
    {"\033OP", 0x3B},   {"\033OQ", 0x3C},   {"\033OR", 0x3D},   {"\033OS", 0x3E},
    {"\033[11~", 0x3B}, {"\033[12~", 0x3C}, {"\033[13~", 0x3D}, {"\033[14~", 0x3E},
    {"\033[[A", 0x3B},  {"\033[[B", 0x3C},  {"\033[[C", 0x3D},  {"\033[[D", 0x3E},
    {"\033[[E", 0x3F},  {"\033[15~", 0x3F}, {"\033[17~", 0x40}, {"\033[18~", 0x41},
    {"\033[19~", 0x42}, {"\033[20~", 0x43}, {"\033[21~", 0x44}, {"\033[23~", 0x85},
    {"\033[24~", 0x86}, {"\033[Z", 0x0F},
};

}  // namespace

// ---- Attributes --------------------------------------------------------------------

int CursesColour(int pcColour) {
  return (pcColour & ~5) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2);
}

CellLook LookOf(uint8_t attribute, ColourMode mode) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  CellLook look;
  look.blink = (attribute & 0x80) != 0;
  switch (mode) {
    case ColourMode::kSixteenColours:
      look.foreground = CursesColour(foreground);
      look.background = CursesColour(background);
      break;
    case ColourMode::kEightColours:
      look.foreground = CursesColour(foreground & 7);
      look.background = CursesColour(background);
      look.bold = (foreground & 8) != 0;
      break;
    case ColourMode::kMonochrome:
      // As on a monochrome adapter: a light background is inverse video,
      // a bright foreground is bold, and text in its background's colour
      // cannot be seen.
      look.reverse = background != 0;
      look.bold = (foreground & 8) != 0;
      look.hidden = !look.bold && (foreground & 7) == background;
      break;
  }
  return look;
}

int ColourPair(const CellLook& look, ColourMode mode) {
  switch (mode) {
    case ColourMode::kSixteenColours: return 1 + look.background * 16 + look.foreground;
    case ColourMode::kEightColours:
      // Only 64 pairs on such terminals (the Linux console), pair 0 among
      // them: it is the terminal's own light grey on black, so that
      // combination takes it.
      return look.background * 8 + (look.foreground ^ 7);
    case ColourMode::kMonochrome: break;
  }
  return 0;
}

// ---- Key translation ----------------------------------------------------------------

namespace {

std::map<int, uint8_t> registeredKeys;

// A modifier number of the xterm sequences: 1 + Shift 1, Alt 2, Ctrl 4.
Modifier ModifierOf(int xtermModifier) {
  int bits = xtermModifier - 1;
  if (bits & 4) return kCtrl;
  if (bits & 2) return kAlt;
  if (bits & 1) return kShift;
  return kPlain;
}

// Curses numbers the modified function keys on from F12 in groups of
// twelve: Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift. It has codes up to F63;
// the codes after those are other keys (Delete Line, Insert Char, ...).
bool CursesFunctionKey(int code, int& number, Modifier& modifier) {
  if (code < KEY_F(1) || code > KEY_F(63)) return false;
  int n = code - KEY_F0 - 1;
  constexpr Modifier kGroups[] = {kPlain, kShift, kCtrl, kCtrl, kAlt, kAlt};
  number = n % 12 + 1;
  modifier = kGroups[n / 12];
  return true;
}

// The scan code of a curses key code; 0 for a key we know nothing of.
uint8_t ScanOf(int code) {
  int number;
  Modifier modifier;
  if (CursesFunctionKey(code, number, modifier)) return FunctionKeyScan(number, modifier);
  for (const CursesPadKey& pad : kPadKeys)
    if (pad.cursesCode == code) return PadKeyScan(pad.key, kPlain);
  for (auto [cursesCode, scan] : kOtherKeys)
    if (cursesCode == code) return scan;
  auto it = registeredKeys.find(code);
  return it == registeredKeys.end() ? 0 : it->second;
}

// The scan code of a plain F-key or cursor pad key with Alt; 0 for others,
// which do not combine with Alt.
uint8_t AltScanOf(int code) {
  int number;
  Modifier modifier;
  if (CursesFunctionKey(code, number, modifier) && modifier == kPlain)
    return FunctionKeyScan(number, kAlt);
  for (const CursesPadKey& pad : kPadKeys)
    if (pad.cursesCode == code) return PadKeyScan(pad.key, kAlt);
  return 0;
}

void PushExtendedTo(std::vector<uint8_t>& out, uint8_t scan) {
  out.push_back(0);
  out.push_back(scan);
}

// One key without Alt.
void TranslateKey(const TermKey& key, std::vector<uint8_t>& out) {
  if (key.function) {
    if (key.code == KEY_BACKSPACE) {
      out.push_back(8);
    } else if (key.code == KEY_ENTER) {
      out.push_back(13);
    } else if (key.code == KEY_SUSPEND) {
      out.push_back(26);  // Ctrl-Z, the Linux console's Suspend key
    } else if (uint8_t scan = ScanOf(key.code)) {
      PushExtendedTo(out, scan);
    }
    return;
  }
  int c = key.code;
  if (c == 0) {
    PushExtendedTo(out, kScanCtrlAt);  // Ctrl-@, which the PC reports as an extended key
  } else if (c == 127) {
    out.push_back(8);  // most terminals send DEL for Backspace
  } else if (c < 128) {
    out.push_back(static_cast<uint8_t>(c));
  } else if (uint8_t byte = UnicodeToCp437(static_cast<char32_t>(c))) {
    out.push_back(byte);
  }
}

// One key typed with Alt; false when Alt does not combine with it.
bool TranslateAltKey(const TermKey& key, std::vector<uint8_t>& out) {
  uint8_t scan = 0;
  if (!key.function) {
    scan = AltCharacterScan(key.code);
  } else if (key.code == KEY_BACKSPACE) {
    scan = kScanAltBackspace;
  } else if (key.code == KEY_ENTER) {
    scan = kScanAltEnter;
  } else {
    scan = AltScanOf(key.code);
  }
  if (scan == 0) return false;
  PushExtendedTo(out, scan);
  return true;
}

bool IsCharacter(const TermKey& key, int c) { return !key.function && key.code == c; }

// At burst[i] an escape sequence begins that curses did not know (a CSI or
// SS3 sequence of some key): the index after it, or i when there is none.
size_t SkipUnknownSequence(const std::vector<TermKey>& burst, size_t i) {
  // Esc with '[' or 'O' and nothing after them is Alt with that key.
  if (i + 2 >= burst.size()) return i;
  if (IsCharacter(burst[i + 1], 'O')) return burst[i + 2].function ? i + 2 : i + 3;
  if (!IsCharacter(burst[i + 1], '[')) return i;
  // Parameter and intermediate bytes, then one final byte.
  size_t j = i + 2;
  auto inRange = [&](int low, int high) {
    return j < burst.size() && !burst[j].function && burst[j].code >= low && burst[j].code <= high;
  };
  while (inRange(0x20, 0x3F)) ++j;
  if (inRange(0x40, 0x7E)) ++j;
  return j;
}

}  // namespace

std::vector<uint8_t> TranslateKeys(const std::vector<TermKey>& burst) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < burst.size(); ++i) {
    if (IsCharacter(burst[i], kEsc) && i + 1 < burst.size()) {
      size_t after = SkipUnknownSequence(burst, i);
      if (after != i) {
        i = after - 1;
        continue;
      }
      if (TranslateAltKey(burst[i + 1], out)) {
        ++i;
        continue;
      }
    }
    TranslateKey(burst[i], out);
  }
  return out;
}

std::vector<KeySequence> TerminalKeySequences() {
  std::vector<KeySequence> sequences;
  // The spellings of unmodified keys across xterm, rxvt, PuTTY, the Linux
  // console and tmux, for a TERM that describes another terminal than the
  // one in use (common over ssh).
  for (const auto& [bytes, scan] : kPlainKeySequences) sequences.push_back({bytes, scan});
  char text[32];
  for (int modifier = 2; modifier <= 8; ++modifier) {
    Modifier m = ModifierOf(modifier);
    for (int f = 1; f <= 12; ++f) {
      std::snprintf(text, sizeof text, kXtermFunctionKeys[f - 1], modifier);
      sequences.push_back({std::string("\033[") + text, FunctionKeyScan(f, m)});
    }
    for (const CursesPadKey& pad : kPadKeys) {
      std::snprintf(text, sizeof text, pad.xtermKey, modifier);
      sequences.push_back({std::string("\033[") + text, PadKeyScan(pad.key, m)});
    }
  }
  return sequences;
}

void RegisterKeyCode(int cursesCode, uint8_t scanCode) { registeredKeys[cursesCode] = scanCode; }

// ---- The request to enlarge -----------------------------------------------------------

std::vector<std::string> EnlargeRequestLines(int width) {
  width = std::max(width, 1);
  std::vector<std::string> wrapped;
  for (std::string_view rest : {"Please enlarge the terminal", "to at least 80 x 25."}) {
    // Each line of the request as far as it fits, broken at the last blank
    // that fits; a word wider than the terminal goes in pieces.
    while (static_cast<int>(rest.size()) > width) {
      size_t cut = rest.rfind(' ', width);
      if (cut == 0) {
        rest.remove_prefix(1);  // the blank after a piece of a word
      } else if (cut == std::string_view::npos) {
        wrapped.emplace_back(rest.substr(0, width));
        rest.remove_prefix(width);
      } else {
        wrapped.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut + 1);
      }
    }
    wrapped.emplace_back(rest);
  }
  return wrapped;
}

// ---- Terminal state ------------------------------------------------------------------

namespace {

bool isOpen = false;
std::string failure;
SCREEN* term = nullptr;
ColourMode colourMode = ColourMode::kSixteenColours;

// The terminal as the shell had it, and what puts its screen back, ready
// for a crash handler that may only call write() and tcsetattr().
struct termios savedTermios;
bool haveSavedTermios = false;
char restoreSequence[256];
size_t restoreLength = 0;

// What the terminal shows now, to send only the cells that changed.
ShownScreen shown;

bool tooSmall = false;
bool ascii = false;  // ASCII and line drawing instead of UTF-8
// Under ascii, the VT100 line-drawing letters the terminal type draws with a
// byte above 127; those are sent as plain ASCII.
bool lineDrawingAbove127[128] = {};
bool inPaste = false;  // between the terminal's paste brackets
FramePacing pacing;    // when the screen is next pushed to the terminal

// Wide glyphs need a UTF-8 character type; LC_CTYPE alone is taken, so
// numbers keep being written with a decimal point whatever the locale.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

// For --ascii the player's own character type, unless it is UTF-8: then
// curses would send its line drawing as UTF-8 (it does for tmux, screen and
// the Linux console), and the terminal that wanted ASCII shows garbage. "C"
// makes it use the terminal's own line-drawing set.
void UseAsciiLocale() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) std::setlocale(LC_CTYPE, "C");
}

// Some terminal types draw lines with bytes of the PC's character set (ANSI
// and the BSD consoles): their acsc pairs each VT100 letter with the byte
// sent for it. Those lines go out as plain ASCII instead.
void FindLineDrawingAbove127() {
  std::fill(std::begin(lineDrawingAbove127), std::end(lineDrawingAbove127), false);
  const char* pairs = tigetstr("acsc");
  if (pairs == nullptr || pairs == reinterpret_cast<char*>(-1)) return;
  for (size_t i = 0; pairs[i] != '\0' && pairs[i + 1] != '\0'; i += 2) {
    auto letter = static_cast<unsigned char>(pairs[i]);
    auto sent = static_cast<unsigned char>(pairs[i + 1]);
    if (letter < 128 && sent > 127) lineDrawingAbove127[letter] = true;
  }
}

// A box piece as plain ASCII, by its VT100 line-drawing letter.
char PlainLinePiece(char letter) {
  switch (letter) {
    case 'q': return '-';
    case 'x': return '|';
    case 'a': return ':';
    case '0': return '#';
    case '~': return 'o';
    default: return '+';
  }
}

void AppendCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  size_t length = std::strlen(value);
  if (restoreLength + length > sizeof restoreSequence) return;
  std::memcpy(restoreSequence + restoreLength, value, length);
  restoreLength += length;
}

// A terminal mode of its own, straight to the terminal: curses' output is
// flushed (or not begun), and the mode is no part of the screen's contents.
void WriteRaw(const char* sequence) {
  ssize_t written = write(STDOUT_FILENO, sequence, std::strlen(sequence));
  (void)written;  // a terminal that takes no bracketed paste ignores it anyway
}

// The screen needs a cursor that moves to any cell.
bool CanAddressCells() {
  char* cup = tigetstr("cup");
  bool hasCup = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  return hasCup && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
}

void PrepareEmergencyRestore() {
  restoreLength = 0;
  for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) AppendCapability(name);
  size_t length = std::strlen(kPasteModeOff);
  if (restoreLength + length <= sizeof restoreSequence) {
    std::memcpy(restoreSequence + restoreLength, kPasteModeOff, length);
    restoreLength += length;
  }
}

void SetUpColours() {
  colourMode = ColourMode::kMonochrome;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS > 128) colourMode = ColourMode::kSixteenColours;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64) colourMode = ColourMode::kEightColours;
  else return;
  int foregrounds = colourMode == ColourMode::kSixteenColours ? 16 : 8;
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < foregrounds; ++foreground) {
      CellLook look;
      look.foreground = foreground;
      look.background = background;
      int pair = ColourPair(look, colourMode);
      if (pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(foreground),
                  static_cast<short>(background));
    }
  }
}

// Key sequences the terminal type does not describe get codes of our own;
// those it names under a code TranslateKeys does not know get theirs looked up.
void DefineKeySequences() {
  define_key(kPasteStart, kPasteStartCode);
  define_key(kPasteEnd, kPasteEndCode);
  int ownCode = kFirstOwnKeyCode;
  for (const KeySequence& sequence : TerminalKeySequences()) {
    int code = key_defined(sequence.bytes.c_str());
    if (code > 0) {
      TermKey key{true, code};
      if (TranslateKeys({key}).empty()) RegisterKeyCode(code, sequence.scanCode);
    } else if (code == 0 && define_key(sequence.bytes.c_str(), ownCode) == OK) {
      RegisterKeyCode(ownCode++, sequence.scanCode);
    }
  }
}

// Keyboard raw mode as the PC's keyboard: Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z and
// Ctrl-\ are keys like any other.
void SetInputModes() {
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~(IXON | IXOFF);
    modes.c_lflag &= ~(ISIG | IEXTEN);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();  // so curses restores these after a suspend
  }
}

void ShowTooSmall() {
  erase();
  std::vector<std::string> message = EnlargeRequestLines(COLS);
  int row = std::max(0, (LINES - static_cast<int>(message.size())) / 2);
  for (const std::string& line : message) {
    int length = static_cast<int>(line.size());
    mvaddnstr(row++, std::max(0, (COLS - length) / 2), line.c_str(), COLS);
  }
  curs_set(0);
  refresh();
}

void OnResize() {
  tooSmall = LINES < kRows || COLS < kColumns;
  // Everything is drawn afresh: what the terminal shows after a resize is
  // anyone's guess.
  clearok(curscr, TRUE);
  erase();
  shown.Forget();
  pacing.RequestNow();
  if (tooSmall) {
    // Keys typed ahead go too, or the game would act on them unseen.
    FlushKeys();
    ShowTooSmall();
  }
}

void DrawCell(int index) {
  const Cell& cell = screen[index];
  CellLook look = LookOf(cell.attr, colourMode);
  wchar_t glyph[2] = {look.hidden ? L' ' : static_cast<wchar_t>(cp437ToUnicode[cell.ch]), 0};
  attr_t attributes = A_NORMAL;
  if (ascii && !look.hidden) {
    AsciiGlyph plain = Cp437ToAscii(cell.ch);
    glyph[0] = static_cast<wchar_t>(plain.ch);
    if (plain.lineDrawing) {
      if (lineDrawingAbove127[static_cast<uint8_t>(plain.ch) & 127])
        glyph[0] = static_cast<wchar_t>(PlainLinePiece(plain.ch));
      else attributes |= A_ALTCHARSET;
    }
  }
  if (look.bold) attributes |= A_BOLD;
  if (look.reverse) attributes |= A_REVERSE;
  if (look.blink) attributes |= A_BLINK;
  cchar_t out;
  setcchar(&out, glyph, attributes, static_cast<short>(ColourPair(look, colourMode)), nullptr);
  // The bottom-right cell reports an error (the cursor cannot move on), but
  // it is drawn.
  mvadd_wch(index / kColumns, index % kColumns, &out);
}

bool PlaceCursor() {
  ScreenCursor now = CurrentScreenCursor();
  const ScreenCursor* before = shown.ShownCursor();
  if (before == nullptr || before->visible != now.visible) curs_set(now.visible ? 1 : 0);
  move(now.row - 1, now.column - 1);
  return shown.TakeCursor(now);
}

}  // namespace

// ---- Terminal ------------------------------------------------------------------------

void Terminal::ShowScreen() {
  if (tooSmall) return;  // the request to enlarge stays up
  bool changed = shown.TakeChangedCells(DrawCell);
  if (PlaceCursor() || changed) refresh();
}

bool Terminal::ReadInput() {
  std::vector<TermKey> burst;
  for (;;) {
    wint_t code;
    int kind = wget_wch(stdscr, &code);
    if (kind == ERR) break;
    if (kind == KEY_CODE_YES && (code == kPasteStartCode || code == kPasteEndCode)) {
      inPaste = code == kPasteStartCode;
      continue;
    }
    if (inPaste) continue;  // pasted text is not typed keys
    if (kind == KEY_CODE_YES && code == KEY_RESIZE) {
      if (tooSmall) burst.clear();  // typed behind the request to enlarge
      OnResize();
      continue;
    }
    burst.push_back({kind == KEY_CODE_YES, static_cast<int>(code)});
  }
  // While the request to enlarge hides the screen, keys are dropped: the
  // player cannot see what they would do, and held back they would act
  // just as blindly once the screen is back.
  if (tooSmall) return false;
  std::vector<uint8_t> bytes = TranslateKeys(burst);
  for (uint8_t byte : bytes) PushChar(byte);
  return !bytes.empty();
}

void Terminal::WaitForInput(int64_t timeoutNs, const sigset_t& signalMask) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  timespec limit{static_cast<time_t>(timeoutNs / 1'000'000'000),
                 static_cast<long>(timeoutNs % 1'000'000'000)};
  ppoll(&input, 1, timeoutNs < 0 ? nullptr : &limit, &signalMask);
  // A terminal that has gone away (its window closed, ssh dropped) reads as
  // ready for ever; the SIGHUP that should come with it does not always reach
  // us. Take it as the hang-up it is, so the rules are saved and we end.
  if (input.revents & (POLLHUP | POLLERR | POLLNVAL)) RequestTermination(SIGHUP);
}

Terminal::Terminal(bool asciiOnly) : PacedFrontEnd(pacing) {
  if (isOpen) return;
  ascii = asciiOnly;
  failure.clear();
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    failure = "standard input and output must be a terminal";
    return;
  }
  if (ascii) UseAsciiLocale();
  else UseUtf8Locale();
  haveSavedTermios = tcgetattr(STDIN_FILENO, &savedTermios) == 0;
  // The speaker opens at the first tone or the first wait for a key, once
  // the first screen is up (the wait loop: Tone, Pump).
  term = newterm(nullptr, stdout, stdin);
  if (term != nullptr && !CanAddressCells()) {
    // A dumb terminal or a printing one: curses would write the screen as
    // one long line of text.
    endwin();
    delscreen(term);
    term = nullptr;
    if (haveSavedTermios) tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
  }
  if (term == nullptr) {
    const char* type = std::getenv("TERM");
    failure = std::string("cannot use terminal type ") + (type ? type : "(TERM not set)");
    return;
  }
  set_term(term);
  if (ascii) FindLineDrawingAbove127();
  SetInputModes();
  SetUpColours();
  PrepareEmergencyRestore();
  DefineKeySequences();
  WriteRaw(kPasteModeOn);
  isOpen = true;
  OnResize();
}

Terminal::~Terminal() { Shutdown(); }

bool Terminal::IsOpen() const { return isOpen; }
const std::string& Terminal::Failure() const { return failure; }
ColourMode Terminal::Colours() const { return colourMode; }

void Terminal::ErrorTone(int hertz) {
  InFrontEnd device;  // the bell is written to the terminal
  Tone(hertz);  // the first tone looks for the sound device
  if (hertz > 0 && isOpen && !SpeakerOpen()) WriteRaw("\a");
}

DisplayInfo Terminal::Display() {
  if (isOpen && colourMode == ColourMode::kMonochrome) return DisplayInfo{7, 0x10, 0};
  return DisplayInfo{3, 0, 0};
}

void Terminal::Shutdown() {
  if (!isOpen) return;
  isOpen = false;
  CloseSpeaker();
  attrset(A_NORMAL);
  curs_set(1);
  endwin();
  delscreen(term);
  term = nullptr;
  WriteRaw(kPasteModeOff);
  if (haveSavedTermios) tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
}

void Terminal::CutOffDevice() {
  // The terminal takes no more output (stopped, or an ssh session whose
  // network stalls): what is still to be written goes nowhere, so curses'
  // write, retried after the interrupt, finishes and the program ends. Its
  // modes are put back on standard input, at once (TCSANOW), never after
  // output that will not drain. Standard error goes too when it is the same
  // terminal: the messages after the end would block there.
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0) return;
  struct stat output, errors;
  const bool errorsHere = fstat(STDOUT_FILENO, &output) == 0 && isatty(STDERR_FILENO) &&
                          fstat(STDERR_FILENO, &errors) == 0 && errors.st_rdev == output.st_rdev;
  dup2(null, STDOUT_FILENO);
  if (errorsHere) dup2(null, STDERR_FILENO);
  close(null);
}

void Terminal::EmergencyRestore() {
  if (!isOpen) return;
  ssize_t written = write(STDOUT_FILENO, restoreSequence, restoreLength);
  (void)written;  // nothing more can be done from a crash handler
  if (haveSavedTermios) tcsetattr(STDIN_FILENO, TCSANOW, &savedTermios);
}

}  // namespace platform
