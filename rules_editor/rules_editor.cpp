// The rules editor. Entry points last ("Operations"): AdjustRules,
// ChoosePreset, ShowLastNightRules. Before them, in the order they are needed:
// the fields, reading numbers, values as shown, the editor screen, storing
// an edited field.
#include "rules_editor/rules_editor.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/help.h"
#include "console/settings.h"
#include "engine/table_rules.h"
#include "rules/rules.h"
#include "table_state/table_state.h"

namespace rules_editor {

using namespace console;
using engine::tableRules;

// ---- Fields ------------------------------------------------------------------

namespace {

enum class Kind { kGraphics, kDelay, kSound, kMultiplier, kJackpot, kCoin, kStake };

struct Field {
  const char* prompt;
  int width;  // characters the line editor takes
  Kind kind;
  int editorRow;  // row in the editor
  int showRow;    // row in the read-only display
};

// The characters a whole number up to most takes.
constexpr int DigitsOf(int64_t most) { return most < 10 ? 1 : 1 + DigitsOf(most / 10); }
// A payoff takes the digits of the largest one; an amount its dollars, the
// point and the cents.
constexpr int kPayoffWidth = DigitsOf(rules::kMostPayoff);
constexpr int kMoneyWidth = DigitsOf(static_cast<int64_t>(rules::kMostMoney)) + 3;

constexpr Field kFields[kFieldCount] = {
    {"Turn Game graphics on    [Y/N]? ", 1, Kind::kGraphics, 2, 3},
    {"Real-Time Delay Factor [0..10]? ", DigitsOf(rules::kMostDelayFactor), Kind::kDelay, 3, 4},
    {"Sound effects on         [Y/N]? ", 1, Kind::kSound, 4, 5},
    {"Two Pairs                     = ", kPayoffWidth, Kind::kMultiplier, 9, 9},
    {"Three of a kind               = ", kPayoffWidth, Kind::kMultiplier, 10, 10},
    {"Straight                      = ", kPayoffWidth, Kind::kMultiplier, 11, 11},
    {"Flush                         = ", kPayoffWidth, Kind::kMultiplier, 12, 12},
    {"Full House                    = ", kPayoffWidth, Kind::kMultiplier, 13, 13},
    {"Four of a kind                = ", kPayoffWidth, Kind::kMultiplier, 14, 14},
    {"Straight Flush                = ", kPayoffWidth, Kind::kMultiplier, 15, 15},
    {"Jackpot Royal Flush Payoff    = $", kMoneyWidth, Kind::kJackpot, 17, 17},
    {"Coin to play = $", 6, Kind::kCoin, 21, 21},
    {"Your stake   = $", kMoneyWidth, Kind::kStake, 22, 22},
};

constexpr const char* kTitle = " Adjust the Payoffs and Table Rules ";
constexpr const char* kShowTitle = "Using Last Nite's Rules";
constexpr const char* kPairLine =
    "A pair of Jacks, Queens, Kings, or Aces pays back 1 coin for each coin played.";
constexpr const char* kPayoffLine =
    "Enter the Payoffs for other hands below ( # coins paid for each coin played ).";
constexpr std::string_view kCoinLine =
    "The \"Coin to Play\" may be .25, .50, 1, 5, 10, or 100.  Enter the amount below.";
constexpr const char* kKeyLine = "Esc=Exit  \x18\x19/Home/End=Move cursor  F9=Set defaults";
constexpr const char* kPresetPrompt =
    "Press 'S' for Stingy, 'G' for Generous payoffs, or 'Esc' to exit: ";

const Field& FieldNo(int field) { return kFields[field - 1]; }

}  // namespace

FieldPosition fieldPositions[kFieldCount];
int firstField = 2;

// ---- Reading numbers ---------------------------------------------------------

namespace {

// Skips leading blanks and an optional sign; says whether the sign was minus.
std::string_view StripSign(std::string_view text, bool& negative) {
  size_t i = text.find_first_not_of(' ');
  text.remove_prefix(i == std::string_view::npos ? text.size() : i);
  negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return text;
}

}  // namespace

std::optional<int32_t> ReadInteger(std::string_view text) {
  bool negative = false;
  std::string_view digits = StripSign(text, negative);
  if (digits.empty()) return std::nullopt;
  // One more than the largest positive value, so -2147483648 still reads.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kLimit) return std::nullopt;  // beyond 32 bits: not a number we can hold
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> ReadReal(std::string_view text) {
  bool negative = false;
  std::string_view body = StripSign(text, negative);
  size_t digitCount = 0, points = 0;
  for (char c : body) {
    if (c >= '0' && c <= '9') ++digitCount;
    else if (c == '.') ++points;
    else return std::nullopt;
  }
  if (digitCount == 0 || points > 1) return std::nullopt;
  // from_chars ignores the locale, so a decimal comma in the player's
  // environment cannot change what ".25" means.
  double value = 0;
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no from_chars for reals; its C
  // library reads them the C way whatever the page's language.
  const std::string digits(body);
  char* end = nullptr;
  value = std::strtod(digits.c_str(), &end);
  if (end != digits.c_str() + digits.size()) return std::nullopt;
#else
  auto [end, error] =
      std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::fixed);
  if (error != std::errc() || end != body.data() + body.size()) return std::nullopt;
#endif
  // The rules file's reals have no negative zero: "-0" is plain 0.
  if (value == 0) return 0.0;
  return negative ? -value : value;
}

// ---- Values as shown ---------------------------------------------------------

namespace {

std::string Formatted(const char* format, double value) {
  int n = std::snprintf(nullptr, 0, format, value);
  std::string out(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, value);
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

std::string Formatted(const char* format, int value) {
  char buffer[32];
  int n = std::snprintf(buffer, sizeof buffer, format, value);
  return std::string(buffer, static_cast<size_t>(std::clamp(n, 0, int{sizeof buffer} - 1)));
}

std::string Amount(double value) { return Formatted("%10.2f", value); }

double& MoneyOf(Kind kind) {
  return kind == Kind::kJackpot ? tableRules.jackpot
         : kind == Kind::kCoin  ? tableRules.coinValue
                                : tableRules.stake;
}

// The value in the field's display format; a value wider than its field
// (only a rules file can hold one) is shown whole, as a formatted write would.
std::string DisplayText(int field) {
  switch (FieldNo(field).kind) {
    case Kind::kGraphics: return tableRules.graphicsWanted ? "Y" : "N";
    case Kind::kDelay: return Formatted("%-2d", int{tableRules.delayFactor});
    case Kind::kSound: return tableRules.soundEffects ? "Y" : "N";
    case Kind::kMultiplier: return Formatted("%5d", int{tableRules.payoffMultipliers[field - 4]});
    default: return Amount(MoneyOf(FieldNo(field).kind));
  }
}

// What the line editor starts with: the value without leading blanks.
std::string InitialText(int field) {
  std::string text;
  switch (FieldNo(field).kind) {
    case Kind::kDelay: text = Formatted("%d", int{tableRules.delayFactor}); break;
    case Kind::kMultiplier:
      text = Formatted("%d", int{tableRules.payoffMultipliers[field - 4]});
      break;
    default: text = DisplayText(field); break;
  }
  TrimLeft(text);
  return text;
}

// Writes a field's value at its position and clears the rest of the row. A
// value running past column 80 is cut there: it must never wrap onto the
// next row of the form.
void DrawValue(int field) {
  const FieldPosition& at = fieldPositions[field - 1];
  std::string text = DisplayText(field);
  WriteAtInRow(at.column, at.row, text);
  if (at.column + static_cast<int>(text.size()) <= platform::kColumns) ClearToEndOfRow();
}

void UseValueColours() {
  textAttribute = scheme.feltAttr;
  SetForeground(15);
}

void DrawAllValues() {
  UseValueColours();
  for (int field = firstField; field <= kFieldCount; ++field) DrawValue(field);
}

// Blanks one whole row in the current attribute.
void ClearRow(int row) {
  GotoXY(1, row);
  ClearToEndOfRow();
}

// Writes a prompt at column 2 and notes where its value starts.
void WritePrompt(int field, int row) {
  WriteAt(2, row, FieldNo(field).prompt);
  fieldPositions[field - 1] = {WhereX(), WhereY()};
}

// ---- The editor screen -------------------------------------------------------

void DrawEditorScreen() {
  HideCursor();
  textAttribute = scheme.feltAttr;
  ClearScreen();
  textAttribute = scheme.inverseAttr;
  ClearRow(1);
  WriteCentred(kTitle, 1);

  firstField = graphicsAvailable ? 1 : 2;
  for (int field = firstField; field <= kFieldCount; ++field) {
    UseValueColours();
    WritePrompt(field, FieldNo(field).editorRow);
  }
  textAttribute = scheme.feltAttr;
  WriteAt(2, 6, kPairLine);
  WriteAt(2, 7, kPayoffLine);
  WriteAt(2, 19, kCoinLine);

  DrawAllValues();

  textAttribute = scheme.inverseAttr;
  ClearRow(25);
  WriteCentred(kKeyLine, 25);
}

// ---- Storing an edited field -------------------------------------------------

// The field's text as it is stored: trimmed, upper-cased, "0" when empty.
std::string StoredText(std::string text) {
  TrimBoth(text);
  UpperCase(text);
  if (text.empty()) text.push_back('0');
  return text;
}

// Stores a text as StoredText leaves it into the field's rule; false when
// the value is refused and the rule stays as it was.
bool StoreValue(int field, const std::string& text) {
  Kind kind = FieldNo(field).kind;
  switch (kind) {
    case Kind::kGraphics:
      if (graphicsAvailable) tableRules.graphicsWanted = text.front() == 'Y';
      return true;
    case Kind::kDelay:
      tableRules.delayFactor = static_cast<uint8_t>(
          std::clamp(ReadInteger(text).value_or(0), 0, rules::kMostDelayFactor));
      return true;
    case Kind::kSound:
      // Sound can only be switched on when the player did not ask for silence.
      tableRules.soundEffects = text.front() == 'N' ? false : switches.soundAllowed;
      return true;
    case Kind::kMultiplier: {
      // A payoff is a whole number of coins, none or more: a negative one
      // would take money from a winner, and "8.5" must not quietly become 0.
      std::optional<int32_t> coins = ReadInteger(text);
      if (!coins || *coins < 0 || *coins > rules::kMostPayoff) return false;
      tableRules.payoffMultipliers[field - 4] = *coins;
      return true;
    }
    default: break;
  }
  double v = ReadReal(text).value_or(0);
  bool accepted = kind == Kind::kCoin ? rules::IsCoinValue(v) : (v >= 0 && v <= rules::kMostMoney);
  if (accepted) MoneyOf(kind) = v;
  return accepted;
}

// The field the line editor has open, 0 between fields; the program may end
// while it is open, and what was typed into it must not be lost.
int fieldBeingEdited = 0;

// Marks a field as open for as long as the line editor has it, however the
// editing ends.
class OpenField {
 public:
  explicit OpenField(int field) { fieldBeingEdited = field; }
  ~OpenField() { fieldBeingEdited = 0; }
  OpenField(const OpenField&) = delete;
  OpenField& operator=(const OpenField&) = delete;
};

// Edits one field and stores it; returns the key that ended the editing.
KeyCode EditField(int field) {
  const FieldPosition at = fieldPositions[field - 1];
  const CharSet yesNo = MakeCharSet("YNyn");
  const CharSet numeric = MakeCharSet("+-.0123456789");
  const CharSet terminators = MakeKeySet(
      {KeyUp, KeyBackspace, KeyTab, KeyEnter, KeyHome, KeyDown, KeyEnd, KeyEsc, KeyF1, KeyF9});
  Kind kind = FieldNo(field).kind;
  bool isYesNo = kind == Kind::kGraphics || kind == Kind::kSound;

  GotoXY(at.column, at.row);
  std::string initial = InitialText(field);
  ShowCursor();
  ClearToEndOfRow();
  KeyCode exitKey = 0;
  std::string text;
  {
    OpenField open(field);
    text = EditLine(at.column, at.row, FieldNo(field).width, initial, false,
                    isYesNo ? yesNo : numeric, terminators, exitKey);
  }
  HideCursor();
  if (!StoreValue(field, StoredText(text))) ErrorBeep();  // Esc too: there is no cancel
  UseValueColours();
  DrawValue(field);
  return exitKey;
}

}  // namespace

// ---- Operations --------------------------------------------------------------

void TakeFieldBeingEdited() {
  const std::string* typed = TextBeingEdited();
  if (fieldBeingEdited == 0 || typed == nullptr) return;
  const int field = fieldBeingEdited;
  fieldBeingEdited = 0;
  // No beep for a refused value: the program is ending, and the rule simply
  // keeps the value it had, as the field would have shown after Enter.
  StoreValue(field, StoredText(*typed));
}

void ChoosePreset() {
  OpenBox(5, 12, 70, 3);
  textAttribute = scheme.promptAttr;
  WriteAt(7, 13, kPresetPrompt);
  ShowCursor();
  KeyCode key = 0;
  do {
    key = UpperKey(ReadKeyCode());
  } while (key != KeyEsc && key != 'G' && key != 'S');
  if (key != KeyEsc) {
    tableRules = key == 'G' ? rules::GenerousPayoffs(tableRules) : rules::StingyPayoffs(tableRules);
    table_state::ResetTableDefaults();
  }
  RestoreRegion(5, 12, 70, 3);
  DrawAllValues();
}

void AdjustRules() {
  for (FieldPosition& at : fieldPositions) at = {};
  DrawEditorScreen();
  UseValueColours();

  int field = firstField;
  bool editing = true;
  while (editing) {
    switch (EditField(field)) {
      case KeyUp:
      case KeyBackspace: field = field == firstField ? kFieldCount : field - 1; break;
      case KeyTab:
      case KeyEnter:
      case KeyDown: field = field == kFieldCount ? firstField : field + 1; break;
      case KeyHome: field = firstField; break;
      case KeyEnd: field = kFieldCount; break;
      case KeyF1: console::ShowDocument(console::kHelpFileName, "ADJUST", false, true); break;
      case KeyF9: ChoosePreset(); break;
      case KeyEsc: editing = false; break;
      default: break;
    }
  }
  table_state::SettleDerivedState(table_state::RulesChange::kEdited);
}

void ShowLastNightRules() {
  HideCursor();
  textAttribute = scheme.plainAttr;
  ClearScreen();
  textAttribute = scheme.inverseAttr;
  ClearRow(1);
  WriteCentred(kShowTitle, 1);

  firstField = graphicsAvailable ? 1 : 2;
  for (int field = firstField; field <= kFieldCount; ++field) {
    textAttribute = scheme.normalAttr;
    WritePrompt(field, FieldNo(field).showRow);
    textAttribute = scheme.plainAttr;
    DrawValue(field);
  }
  textAttribute = scheme.normalAttr;
  WriteAt(2, 7, kPairLine);
  // Nothing can be entered here, so the coin line stops before "Enter ...".
  WriteAt(2, 19, kCoinLine.substr(0, kCoinLine.find('E')));

  textAttribute = static_cast<uint8_t>(scheme.inverseAttr | 0x80);
  ClearRow(25);
  WriteCentred(" Press a key to continue.", 25);
  ShowCursor();
  ReadKeyCode();
}

}  // namespace rules_editor
