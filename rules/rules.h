// The table rules between evenings: the two payoff presets and the rules file
// TALMOREX.PKR (one 500-byte record, money in the 6-byte real format of the
// DOS original). Knows the engine's table and files, no screen: the analysis
// command links it without any of the PC.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/table_rules.h"

namespace rules {

// ---- State -------------------------------------------------------------------

// Hands the hand test deals unless the player asks otherwise; reset with the table.
extern int32_t testHandsToDeal;
// Where the rules are kept (the working directory).
inline constexpr const char* kRulesFileName = "TALMOREX.PKR";
inline constexpr size_t kRulesRecordSize = 500;
using RulesRecord = std::array<uint8_t, kRulesRecordSize>;

// Back to the start of a run: the hand-test target 1000, no save failure kept.
// The table reset and the tests both use it.
void ResetRulesState();

// ---- Presets -----------------------------------------------------------------

// The given rules with a preset's payoff table, jackpot and a coin of 1.00;
// every other rule as given. The game applies them to engine::tableRules,
// the analysis command to a table of its own.
engine::TableRules GenerousPayoffs(engine::TableRules rules = {});
engine::TableRules StingyPayoffs(engine::TableRules rules = {});

// ---- Rules file --------------------------------------------------------------

// Why the last SaveRules left the rules unsaved, as "path: reason" with the
// file's full path; empty after a save that worked. The game says nothing
// while it plays; the shell names it once the screen is given back.
extern std::string lastSaveFailure;

// Writes the rules file; a failure is silent but kept in lastSaveFailure.
// Returns true in every case. A file the player may not both read and
// write, or that is not a regular file, is left as it is; one the game
// cannot use is kept beside itself first (unusableRules), and left as it is
// where that cannot be done.
bool SaveRules();
// Reads the rules file when a whole record of values the game can use can be
// read; else changes nothing. Never waits: anything but a regular file counts
// as missing. A whole record the game cannot use is noted (unusableRules).
void LoadRules();

// ---- A rules file the game cannot use ------------------------------------------

// A TALMOREX.PKR whose record holds values the editor would never accept
// (another program's file, random bytes) is read as no file at all, but it
// is the player's: before a save replaces it, it is kept beside itself.
struct UnusableRules {
  bool found = false;  // one was found this run (by LoadRules or a save): say so at the end
  std::string keptAs;  // the full path it was kept under; empty while not kept
};
extern UnusableRules unusableRules;
// The suffix of the name it is kept under; ".1", ".2" ... follow it when
// that name is taken.
inline constexpr const char* kUnusableSuffix = ".unusable";

// ---- The evening kept as it goes ---------------------------------------------

// Where a program that can be ended without notice (in a browser tab) keeps
// the evening as it stands, beside the rules file. Only at the next start
// does it become the rules file, as the save at a hang-up would have: until
// then the rules file is still last night's, for the menu's U.
inline constexpr const char* kKeptRulesFileName = "TALMOREX.NOW";
// Writes the rules to the kept file when they differ from what this program
// last kept there; true when it wrote.
bool KeepRules(const engine::TableRules& rules);
// At start-up: an evening kept and never ended (the tab was closed) is saved
// as the rules file and the kept file removed. A kept file that cannot be
// saved stays for the next start; one the game cannot use (UnusableValue) is
// not taken, and the next KeepRules writes over it.
void TakeKeptRules();
// The evening ended with the rules saved: the kept file goes.
void DropKeptRules();

// How reading a rules file went, for ReadRulesFile.
enum class FileRead {
  kWhole,       // a whole record was read
  kMissing,     // no file of that name (or a link to nothing)
  kNotRegular,  // a FIFO, a device, a folder: never opened, never waited for
  kShort,       // fewer bytes than a record; bytes says how many
  kFailed,      // the system refused; error holds errno
};
struct FileReadResult {
  FileRead outcome = FileRead::kFailed;
  size_t bytes = 0;
  int error = 0;
};
// The one way both the game and the analysis command read a rules file:
// the first record of a regular file (or a link to one), without waiting.
FileReadResult ReadRulesFile(const char* path, RulesRecord& record);

// Text from outside (a file or folder name, an argument) made safe to print
// on a terminal: control characters are shown as \xNN instead of being sent,
// so a name cannot move the cursor or retitle the window. So are bytes that
// are not well-formed UTF-8 (overlong forms, UTF-16 surrogates, beyond
// U+10FFFF, cut short), which a terminal might still take for a character.
std::string Printable(std::string_view text);
// The length (1 to 4) of the well-formed UTF-8 character at text[at]; 0 when
// the bytes there are not one.
size_t Utf8Length(std::string_view text, size_t at);

// ---- What the game can use ------------------------------------------------------

// The editor's bounds, which a rules file is held to as well.
inline constexpr int kMostDelayFactor = 10;
inline constexpr int32_t kMostPayoff = 99999;     // coins per coin: five digits
inline constexpr double kMostMoney = 9999999.99;  // the widest amount the fields hold
// Play adds a win to the stake with no bound (a royal flush at the largest
// jackpot adds ten million at once) and takes bets below zero, so a stake the
// game saved itself may lie beyond what the editor takes: a file is refused
// only for a stake no evening comes near.
inline constexpr double kMostStake = 1e12;
// One of the six coins: .25, .50, 1, 5, 10 or 100.
bool IsCoinValue(double value);
// The first value in a record that the game cannot use, said for a person
// ("a delay factor of 111 (not 0 to 10)"); empty when every value is one the
// editor accepts. Switches are 0 or 1, as every version wrote them; a stake
// may be below zero or beyond the editor's bound (play allows both), not past
// kMostStake
// either way. The bytes after the stake are not the game's and not judged.
std::string UnusableValue(const RulesRecord& record);

// ---- The record and its 6-byte real (exposed for tests) ----------------------

using Real6 = std::array<uint8_t, 6>;
Real6 EncodeReal6(double value);
double DecodeReal6(const uint8_t* bytes);

RulesRecord BuildRulesRecord(const engine::TableRules& rules);
void ParseRulesRecord(const RulesRecord& record, engine::TableRules& rules);

}  // namespace rules
