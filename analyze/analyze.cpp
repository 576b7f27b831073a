#include "analyze/analyze.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <ostream>
#include <sstream>

#include "engine/analysis.h"
#include "engine/table_rules.h"
#include "rules/rules.h"

namespace analyze {

using engine::HandAnalysis;
using engine::HoldResult;
using engine::kPayLineCount;
using engine::payLineNames;
using engine::PayTable;
using engine::TableReturn;
using engine::TableRules;

const char* const usageText =
    "Usage: talmorex-analyze [options] hand CARD CARD CARD CARD CARD\n"
    "       talmorex-analyze [options] return\n"
    "\n"
    "Exact odds for Talmorex Video Poker, with the payoffs of the game's rules.\n"
    "\n"
    "  hand      every one of the 32 ways to hold the five cards, best first: the\n"
    "            expected payout per coin and how many of the draws from the 47\n"
    "            unseen cards end in each hand. A card is a rank 2..10, J, Q, K, A\n"
    "            (or T for Ten) and a suit H, D, C, S or the game's own suit\n"
    "            symbols, in either case, with or without spaces between cards:\n"
    "            AS 10h Td, A\u2660 K\u2660 Q\u2660 J\u2660 10\u2666 and ASKSQSJS2D all work.\n"
    "  return    what the payoff table returns with perfect play over all\n"
    "            2,598,960 deals, for 1 to 5 coins (the royal flush's jackpot is\n"
    "            one sum whatever the bet), with the share of each final hand and\n"
    "            of the number of cards the best hold keeps.\n"
    "\n"
    "Options:\n"
    "  --rules FILE   the rules file to read (default: TALMOREX.PKR here; without\n"
    "                 one, the Generous table the game starts with)\n"
    "  --generous     the Generous preset table\n"
    "  --stingy       the Stingy preset table\n"
    "  --coins N      hand: the coins bet, 1 to 5 (default 5)\n"
    "  --top N        hand: show only the N best holds (above 32: all 32)\n"
    "  --hold CARDS   hand: score this hold of the dealt cards (\"JH QH KH\", or\n"
    "                 \"\" to draw five): its value, its rank among the 32 and\n"
    "                 what it costs against the best; with --top, the list too\n"
    "  --wide         one long line per hold or row instead of fitting 80 columns\n"
    "  --json         the figures as JSON\n"
    "  --version      the version of the program\n"
    "  --help, -h     this text\n"
    "\n"
    "Bad input gives a one-line message and exit code 2.\n";

namespace {

// --- The request ---------------------------------------------------------------

// Thrown on bad input and caught in RunAnalyze: the message names the fault.
struct BadInput {
  std::string message;
};

enum class RulesChoice { kFile, kGenerous, kStingy };

struct Request {
  std::string command;             // "hand" or "return"
  std::vector<std::string> cards;  // as typed
  RulesChoice rules = RulesChoice::kFile;
  std::string rulesFile;  // empty: the one in the working directory
  int coins = 5;
  int top = 32;
  bool topGiven = false;
  bool holdGiven = false;
  std::string hold;  // --hold: the cards kept, as typed
  bool wide = false;
  bool json = false;
  bool help = false;
  bool version = false;
};

int NumberFrom(const std::string& option, const std::string& text, int low, int high) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high)
    throw BadInput{option + " needs a number " +
                   (high == INT_MAX
                        ? "of at least " + std::to_string(low)
                        : "from " + std::to_string(low) + " to " + std::to_string(high)) +
                   ", not '" + text + "'"};
  return static_cast<int>(value);
}

void ChooseRules(Request& request, RulesChoice choice, bool& chosen) {
  if (chosen) throw BadInput{"give only one of --rules, --generous and --stingy"};
  chosen = true;
  request.rules = choice;
}

// Words of a quoted hand ("AS KS QS JS 2D" as one argument) count one by one.
void AddWords(std::vector<std::string>& words, const std::string& text) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) words.push_back(word);
}

Request ParseArguments(const std::vector<std::string>& args) {
  Request request;
  bool rulesChosen = false, coinsGiven = false;
  std::vector<std::string> words;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    const size_t equals = arg.find('=');
    const bool inlineValue = arg.rfind("--", 0) == 0 && equals != std::string::npos;
    if (inlineValue) value = arg.substr(equals + 1), arg = arg.substr(0, equals);
    const auto takeValue = [&]() {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw BadInput{arg + " needs a value"};
      return args[++i];
    };
    if (arg == "--help" || arg == "-h") request.help = true;
    else if (arg == "--version") request.version = true;
    else if (arg == "--json") request.json = true;
    else if (arg == "--wide") request.wide = true;
    else if (arg == "--hold") request.hold = takeValue(), request.holdGiven = true;
    else if (arg == "--generous") ChooseRules(request, RulesChoice::kGenerous, rulesChosen);
    else if (arg == "--stingy") ChooseRules(request, RulesChoice::kStingy, rulesChosen);
    else if (arg == "--rules") {
      ChooseRules(request, RulesChoice::kFile, rulesChosen);
      request.rulesFile = takeValue();
      if (request.rulesFile.empty()) throw BadInput{"--rules needs a file name"};
    } else if (arg == "--top") {
      // There are only 32 holds: asking for more shows them all.
      request.top = std::min(32, NumberFrom("--top", takeValue(), 1, INT_MAX));
      request.topGiven = true;
    } else if (arg == "--coins")
      request.coins = NumberFrom("--coins", takeValue(), 1, 5), coinsGiven = true;
    else if (arg.size() > 1 && arg[0] == '-')
      throw BadInput{"unknown option '" + arg + "' (--help lists them)"};
    else AddWords(words, args[i]);
  }
  if (request.help || request.version) return request;
  if (words.empty())
    throw BadInput{"say what to analyse: 'hand' and five cards, or 'return' (--help for more)"};
  request.command = words[0];
  request.cards.assign(words.begin() + 1, words.end());
  if (request.command == "return") {
    if (!request.cards.empty())
      throw BadInput{"'return' takes no cards, but got '" + request.cards[0] + "'"};
    if (request.topGiven || coinsGiven || request.holdGiven)
      throw BadInput{"--top, --coins and --hold are for 'hand'; 'return' shows every bet"};
  } else if (request.command != "hand") {
    throw BadInput{"unknown command '" + request.command +
                   "': 'hand' or 'return' (--help for more)"};
  }
  return request;
}

// --- Cards -----------------------------------------------------------------------

constexpr const char* kRankLetters = "23456789TJQKA";
constexpr const char* kSuitLetters = "HDCS";
// The suits as the game's table draws them, black and white, in the order of
// kSuitLetters.
constexpr const char* kSuitSymbols[2][4] = {{"\u2665", "\u2666", "\u2663", "\u2660"},
                                            {"\u2661", "\u2662", "\u2667", "\u2664"}};

std::string CardName(uint8_t code) { return {kRankLetters[code % 13], kSuitLetters[code / 13]}; }

// The rank at text[at] (2..9, 10, T, J, Q, K, A in either case), as its
// index in kRankLetters and the characters it takes; -1 when there is none.
int RankAt(const std::string& text, size_t at, size_t& length) {
  length = 1;
  if (text.compare(at, 2, "10") == 0) return length = 2, 8;
  const char* rank = std::strchr(kRankLetters, std::toupper(static_cast<unsigned char>(text[at])));
  return rank && *rank ? static_cast<int>(rank - kRankLetters) : -1;
}

// The suit at text[at]: a letter H, D, C, S in either case or one of the
// game's suit symbols.
int SuitAt(const std::string& text, size_t at, size_t& length) {
  length = 1;
  if (at >= text.size()) return -1;
  const char* suit = std::strchr(kSuitLetters, std::toupper(static_cast<unsigned char>(text[at])));
  if (suit && *suit) return static_cast<int>(suit - kSuitLetters);
  for (const auto& symbols : kSuitSymbols)
    for (int s = 0; s < 4; ++s)
      if (text.compare(at, std::strlen(symbols[s]), symbols[s]) == 0)
        return length = std::strlen(symbols[s]), s;
  return -1;
}

// Cards written as the game shows them, one to a word or run together
// ("AS KS", "A\u2660K\u2660", "asks10d"), as codes 0..51 in the order given.
std::vector<uint8_t> ParseCards(const std::vector<std::string>& words) {
  std::vector<uint8_t> codes;
  for (const std::string& word : words) {
    for (size_t at = 0; at < word.size();) {
      size_t rankLength = 0, suitLength = 0;
      const int rank = RankAt(word, at, rankLength);
      const int suit = rank < 0 ? -1 : SuitAt(word, at + rankLength, suitLength);
      if (suit < 0)
        throw BadInput{"unknown card '" + word.substr(at) +
                       "': a rank 2..10, J, Q, K, A (or T) and a suit H, D, C or S"};
      const uint8_t code = static_cast<uint8_t>(13 * suit + rank);
      if (std::find(codes.begin(), codes.end(), code) != codes.end())
        throw BadInput{"card " + CardName(code) + " is given twice"};
      codes.push_back(code);
      at += rankLength + suitLength;
    }
  }
  return codes;
}

void ParseHand(const std::vector<std::string>& words, uint8_t (&codes)[5]) {
  const std::vector<uint8_t> cards = ParseCards(words);
  if (cards.size() != 5)
    throw BadInput{"a hand has five cards, but " + std::to_string(cards.size()) +
                   (cards.size() == 1 ? " was" : " were") + " given"};
  std::copy(cards.begin(), cards.end(), codes);
}

// --hold's cards as the slots they are dealt in; "" or "none" keeps nothing.
uint8_t HeldSlots(const std::string& text, const uint8_t (&codes)[5]) {
  if (text == "none") return 0;
  std::vector<std::string> words;
  AddWords(words, text);
  uint8_t held = 0;
  for (uint8_t code : ParseCards(words)) {
    const uint8_t* slot = std::find(std::begin(codes), std::end(codes), code);
    if (slot == std::end(codes))
      throw BadInput{"--hold: " + CardName(code) + " is not one of the five cards dealt"};
    held |= static_cast<uint8_t>(1u << (slot - codes));
  }
  return held;
}

// --- Rules ------------------------------------------------------------------------

struct Rules {
  TableRules table;
  std::string source;  // where they came from, for the report
};

Rules PresetRules(bool generous, std::string source) {
  return {generous ? rules::GenerousPayoffs() : rules::StingyPayoffs(), std::move(source)};
}

// The game reads a rules file only when it holds a whole record; so does the
// analysis, but it says so instead of going on with other rules. As in the
// game, anything but a regular file (a FIFO, a device) is never opened and
// counts as missing: the file here then leaves the game's own Generous table.
Rules RulesFromFile(const std::string& name, bool isTheGamesOwn) {
  rules::RulesRecord record{};
  const rules::FileReadResult read = rules::ReadRulesFile(name.c_str(), record);
  const std::string cannot = "cannot read rules file '" + name + "': ";
  switch (read.outcome) {
    case rules::FileRead::kMissing:
      if (isTheGamesOwn) return PresetRules(true, "Generous (no " + name + " here)");
      throw BadInput{cannot + std::strerror(read.error)};
    case rules::FileRead::kNotRegular:
      if (isTheGamesOwn)
        return PresetRules(true, "Generous (" + name + " here is not a regular file)");
      throw BadInput{cannot + "not a regular file"};
    case rules::FileRead::kFailed: throw BadInput{cannot + std::strerror(read.error)};
    case rules::FileRead::kShort:
      throw BadInput{"rules file '" + name + "' is too short: " + std::to_string(read.bytes) +
                     " bytes of " + std::to_string(record.size())};
    case rules::FileRead::kWhole: break;
  }
  // The game plays its own table instead of one it cannot use: the analysis
  // of such a file would be of no table anyone plays (a return of millions
  // of per cent, or a division by a coin of nothing), so it is refused.
  const std::string unusable = rules::UnusableValue(record);
  if (!unusable.empty())
    throw BadInput{"rules file '" + name + "' is not one the game can use: it has " + unusable};
  Rules rules{TableRules{}, name};
  rules::ParseRulesRecord(record, rules.table);
  return rules;
}

Rules LoadRequestedRules(const Request& request) {
  switch (request.rules) {
    case RulesChoice::kGenerous: return PresetRules(true, "Generous");
    case RulesChoice::kStingy: return PresetRules(false, "Stingy");
    default: break;
  }
  if (request.rulesFile.empty()) return RulesFromFile(rules::kRulesFileName, true);
  return RulesFromFile(request.rulesFile, false);
}

// --- Formatting ---------------------------------------------------------------------

std::string Fixed(long double value, int decimals) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

std::string Money(double value) { return Fixed(value, 2); }

// The reports fit a terminal of 80 columns unless --wide asks for one long
// line per row, as spreadsheets and wide windows like.
constexpr size_t kScreenColumns = 80;

// Columns a text takes: one per character, so a suit symbol's three bytes
// take one.
size_t Columns(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The bytes of the first n characters of text.
size_t BytesOf(const std::string& text, size_t n) {
  size_t at = 0;
  for (; at < text.size(); ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && n-- == 0) break;
  return at;
}

// A sentence as lines, broken at spaces to fit width columns (0: one line),
// later lines indented; a word too long for any line (a long file name) is
// cut where the line ends.
std::string Wrapped(const std::string& text, size_t width, size_t indent = 2) {
  if (width == 0) return text + "\n";
  std::string result, line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    const size_t room = width - (result.empty() ? 0 : indent);
    if (!line.empty() && Columns(line) + 1 + Columns(word) > room) {
      result += (result.empty() ? "" : std::string(indent, ' ')) + line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    for (size_t lineRoom = width - (result.empty() ? 0 : indent); Columns(line) > lineRoom;
         lineRoom = width - indent) {
      const size_t cut = BytesOf(line, lineRoom);
      result += (result.empty() ? "" : std::string(indent, ' ')) + line.substr(0, cut) + "\n";
      line.erase(0, cut);
    }
  }
  if (!line.empty()) result += (result.empty() ? "" : std::string(indent, ' ')) + line + "\n";
  return result;
}

// Numbers in JSON: integers as they are, other values to the last bit.
std::string JsonNumber(long double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
  return text;
}

// A string in JSON, whatever bytes it holds: controls (C0, DEL, C1) as
// \u escapes, so the report can be printed on a terminal too; a byte that is
// no part of well-formed UTF-8 as the four characters \xNN, as the text
// report shows it, so the JSON stays valid.
std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const size_t length = rules::Utf8Length(text, at);
    const unsigned char c1 =
        length == 2 && c == 0xC2 ? static_cast<unsigned char>(text[at + 1]) : 0;
    char escaped[8];
    if (length == 0) {
      std::snprintf(escaped, sizeof escaped, "\\\\x%02x", c);
      quoted += escaped;
    } else if (c < 0x20 || c == 0x7F || (c1 >= 0x80 && c1 < 0xA0)) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c1 ? c1 : c);
      quoted += escaped;
    } else {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted.append(text, at, length);
    }
    at += length == 0 ? 1 : length;
  }
  return quoted + "\"";
}

// The table as a player reads it: coins paid per coin bet, the jackpot apart.
std::string PaysPerCoin(const TableRules& rules) {
  std::ostringstream text;
  text << "Jacks or Better 1";
  for (int k = 0; k < 7; ++k)
    text << ", " << payLineNames[k + 2] << " " << rules.payoffMultipliers[k];
  text << ", Royal Flush " << rules.payoffMultipliers[engine::kStraightFlush] << " + jackpot "
       << Money(rules.jackpot);
  return text.str();
}

void JsonRules(std::ostream& out, const Rules& rules) {
  out << "  \"rules\": " << JsonString(rules.source)
      << ",\n  \"coinValue\": " << JsonNumber(rules.table.coinValue)
      << ",\n  \"jackpot\": " << JsonNumber(rules.table.jackpot) << ",\n  \"multipliers\": {";
  for (int k = 0; k < 7; ++k)
    out << (k ? ", " : "") << JsonString(std::string(payLineNames[k + 2])) << ": "
        << rules.table.payoffMultipliers[k];
  out << "},\n";
}

void JsonPayouts(std::ostream& out, const PayTable& table) {
  out << "{";
  for (int line = kPayLineCount - 1; line >= 0; --line)
    out << (line < kPayLineCount - 1 ? ", " : "") << JsonString(std::string(payLineNames[line]))
        << ": " << JsonNumber(table.payouts[line]);
  out << "}";
}

// --- hand ---------------------------------------------------------------------------

// The value shown for a hold: per coin bet (the coin is always worth something).
long double Shown(const HoldResult& hold, const PayTable& table) {
  return hold.expected / table.bet;
}

// Enough decimals (at least four) that two holds of different expected value
// never print the same; since rounding keeps the order, neighbours suffice.
int DecimalsFor(const HandAnalysis& analysis, const PayTable& table) {
  int decimals = 4;
  for (int i = 1; i < 32; ++i) {
    const HoldResult& above = analysis.holds[analysis.ranking[i - 1]];
    const HoldResult& below = analysis.holds[analysis.ranking[i]];
    if (engine::CompareHolds(above, below, table) == 0) continue;
    while (decimals < 15 &&
           Fixed(Shown(above, table), decimals) == Fixed(Shown(below, table), decimals))
      ++decimals;
  }
  return decimals;
}

// The rank of each hold in the ranking, shared by exact ties: 1, 2, 2, 4, ...
std::vector<int> Ranks(const HandAnalysis& analysis, const PayTable& table) {
  std::vector<int> ranks(32);
  for (int i = 0; i < 32; ++i)
    ranks[i] = engine::StandingOf(analysis, table, analysis.ranking[i]).rank;
  return ranks;
}

std::string HoldText(const uint8_t (&codes)[5], uint8_t held) {
  std::string text;
  for (int slot = 0; slot < 5; ++slot) {
    if (slot) text += ' ';
    text += held >> slot & 1 ? CardName(codes[slot]) : "--";
  }
  return text;
}

// Short headings for the count columns, best line first.
constexpr const char* kLineHeadings[kPayLineCount] = {"Nothing",  "Jacks+", "2 Pairs", "Trips",
                                                      "Straight", "Flush",  "F.House", "Fours",
                                                      "St.Flush", "Royal"};

// A column of the holds' table: right-aligned cells under a heading.
struct Column {
  std::string heading;
  int width;
  std::vector<std::string> cells;  // one a hold, best first
};

// The holds' table: each row starts with the rank and the hold, then the
// columns. Too wide for the screen, the columns go on in a second table of
// the same rows below, and so on; --wide keeps them on one line.
void HoldTables(std::ostream& out, const std::vector<std::string>& rowStarts,
                const std::vector<Column>& columns, size_t width) {
  constexpr const char* kHeadingStart = "Rank  Hold           ";  // as wide as a row's start
  for (size_t first = 0; first < columns.size();) {
    size_t used = std::strlen(kHeadingStart), last = first;
    do used += columns[last++].width;
    while (last < columns.size() && (width == 0 || used + columns[last].width <= width));
    if (first > 0) out << "\n";
    out << kHeadingStart;
    for (size_t c = first; c < last; ++c) out << std::setw(columns[c].width) << columns[c].heading;
    out << "\n";
    for (size_t row = 0; row < rowStarts.size(); ++row) {
      out << rowStarts[row];
      for (size_t c = first; c < last; ++c)
        out << std::setw(columns[c].width) << columns[c].cells[row];
      out << "\n";
    }
    first = last;
  }
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// --hold: the player's own hold, against the best.
void HoldScore(std::ostream& out, const uint8_t (&codes)[5], uint8_t held, const PayTable& table,
               const HandAnalysis& analysis, int decimals, size_t width) {
  const engine::HoldStanding standing = engine::StandingOf(analysis, table, held);
  const HoldResult& hold = analysis.holds[held];
  const HoldResult& best = analysis.holds[analysis.ranking[0]];
  std::string line = "Your hold " + HoldText(codes, held) + ": " +
                     Fixed(Shown(hold, table), decimals) + " per coin, rank " +
                     std::to_string(standing.rank) + " of 32";
  if (standing.sharedWith > 0)
    line += ", tied with " + Plural(standing.sharedWith, "other hold", "other holds");
  out << Wrapped(line + ".", width);
  line = "Best hold " + HoldText(codes, best.held) + ": " + Fixed(Shown(best, table), decimals) +
         " per coin";
  if (analysis.bestCount > 1)
    line += ", one of " + std::to_string(analysis.bestCount) + " holds tied for best";
  out << Wrapped(line + ".", width);
  if (standing.rank == 1) out << Wrapped("Cost: nothing; yours is a best hold.", width);
  else
    out << Wrapped("Cost: " + Fixed(standing.cost / table.bet, decimals) + " per coin bet, " +
                       Money(standing.cost) + " dollars on this bet, on average against the best.",
                   width);
}

void HandText(std::ostream& out, const Request& request, const Rules& rules,
              const uint8_t (&codes)[5], const PayTable& table, const HandAnalysis& analysis) {
  const size_t width = request.wide ? 0 : kScreenColumns;
  out << Wrapped("Hand " + HoldText(codes, 31) + ", " + Plural(table.coins, "coin", "coins") +
                     " of " + Money(rules.table.coinValue) +
                     "; rules: " + rules::Printable(rules.source),
                 width);
  out << Wrapped("Pays per coin: " + PaysPerCoin(rules.table), width) << "\n";
  const int decimals = DecimalsFor(analysis, table);
  if (request.holdGiven) {
    HoldScore(out, codes, HeldSlots(request.hold, codes), table, analysis, decimals, width);
    if (!request.topGiven) return;
    out << "\n";
  }
  const std::vector<int> ranks = Ranks(analysis, table);
  std::vector<std::string> rowStarts;
  std::vector<Column> columns = {{"Per coin", std::max(10, decimals + 6), {}}, {"Draws", 8, {}}};
  for (int line = kPayLineCount - 1; line >= 0; --line)
    columns.push_back({kLineHeadings[line], 9, {}});
  for (int i = 0; i < request.top; ++i) {
    const HoldResult& hold = analysis.holds[analysis.ranking[i]];
    std::ostringstream start;
    start << std::setw(3) << ranks[i] << (ranks[i] == 1 ? '*' : ' ') << "  "
          << HoldText(codes, hold.held) << " ";
    rowStarts.push_back(start.str());
    columns[0].cells.push_back(Fixed(Shown(hold, table), decimals));
    columns[1].cells.push_back(std::to_string(hold.draws));
    for (int line = kPayLineCount - 1; line >= 0; --line)
      columns[kPayLineCount + 1 - line].cells.push_back(std::to_string(hold.counts[line]));
  }
  HoldTables(out, rowStarts, columns, width);
  std::string note =
      "* the best hold. Holds of the same rank have exactly the same expected payout";
  if (analysis.bestCount > 1)
    note += "; " + std::to_string(analysis.bestCount) + " holds share the best";
  out << "\n"
      << Wrapped(note + ".", width, 0)
      << Wrapped(
             "Expected payouts are per coin bet; the counts are final hands over all draws from "
             "the 47 "
             "unseen cards.",
             width, 0);
}

void HandJson(std::ostream& out, const Request& request, const Rules& rules,
              const uint8_t (&codes)[5], const PayTable& table, const HandAnalysis& analysis) {
  const std::vector<int> ranks = Ranks(analysis, table);
  const auto heldCards = [&](uint8_t held) {
    std::string list = "[";
    for (int slot = 0; slot < 5; ++slot)
      if (held >> slot & 1)
        list += (list.size() > 1 ? ", " : "") + JsonString(CardName(codes[slot]));
    return list + "]";
  };
  out << "{\n  \"hand\": [";
  for (int slot = 0; slot < 5; ++slot)
    out << (slot ? ", " : "") << JsonString(CardName(codes[slot]));
  out << "],\n  \"coins\": " << table.coins << ",\n  \"bet\": " << JsonNumber(table.bet) << ",\n";
  JsonRules(out, rules);
  out << "  \"payouts\": ";
  JsonPayouts(out, table);
  out << ",\n  \"bestCount\": " << analysis.bestCount << ",\n";
  if (request.holdGiven) {
    const uint8_t held = HeldSlots(request.hold, codes);
    const engine::HoldStanding standing = engine::StandingOf(analysis, table, held);
    out << "  \"yourHold\": {\"held\": " << heldCards(held) << ", \"rank\": " << standing.rank
        << ", \"sharedWith\": " << standing.sharedWith
        << ", \"expectedPayout\": " << JsonNumber(analysis.holds[held].expected)
        << ", \"expectedPerCoin\": " << JsonNumber(Shown(analysis.holds[held], table))
        << ", \"cost\": " << JsonNumber(standing.cost)
        << ", \"costPerCoin\": " << JsonNumber(standing.cost / table.bet) << "},\n";
  }
  out << "  \"holds\": [\n";
  for (int i = 0; i < request.top; ++i) {
    const HoldResult& hold = analysis.holds[analysis.ranking[i]];
    out << "    {\"rank\": " << ranks[i] << ", \"best\": " << (ranks[i] == 1 ? "true" : "false")
        << ", \"held\": " << heldCards(hold.held);
    out << ", \"draws\": " << hold.draws << ", \"expectedPayout\": " << JsonNumber(hold.expected);
    out << ", \"expectedPerCoin\": " << JsonNumber(Shown(hold, table));
    out << ", \"counts\": {";
    for (int line = kPayLineCount - 1; line >= 0; --line)
      out << (line < kPayLineCount - 1 ? ", " : "") << JsonString(std::string(payLineNames[line]))
          << ": " << hold.counts[line];
    out << "}}" << (i + 1 < request.top ? "," : "") << "\n";
  }
  out << "  ]\n}\n";
}

void ReportHand(std::ostream& out, const Request& request, const Rules& rules) {
  uint8_t codes[5];
  ParseHand(request.cards, codes);
  if (request.holdGiven) HeldSlots(request.hold, codes);  // bad input before any work
  const PayTable table = engine::MakePayTable(rules.table, request.coins);
  const HandAnalysis analysis = engine::AnalyseHand(codes, table);
  if (request.json) HandJson(out, request, rules, codes, table, analysis);
  else HandText(out, request, rules, codes, table, analysis);
}

// --- return -------------------------------------------------------------------------

// A progress line on the terminal once the work has taken over a second;
// nothing when stderr is not a terminal.
std::chrono::steady_clock::time_point progressStart;
volatile std::sig_atomic_t progressShown = 0;

void ShowProgress(double shareDone) {
  if (!isatty(STDERR_FILENO)) return;
  if (std::chrono::steady_clock::now() - progressStart < std::chrono::seconds(1) && !progressShown)
    return;
  if (shareDone >= 1.0) {
    if (progressShown) std::fputs("\r\033[K", stderr);
    progressShown = 0;
    return;
  }
  std::fprintf(stderr,
               "\rtalmorex-analyze: working out the returns of all 2,598,960 deals... %3d%%",
               static_cast<int>(shareDone * 100));
  std::fflush(stderr);
  progressShown = 1;
}

// Ctrl+C, a hang-up or a kill while the progress line shows: the line is
// wiped before the program ends of the signal, so the shell's prompt does
// not start behind a stale percentage.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void WipeProgressAndEnd(int sig) {
  if (progressShown) {
    static const char kWipe[] = "\r\033[K";
    (void)!write(STDERR_FILENO, kWipe, sizeof kWipe - 1);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// While it lives, the ending signals wipe the progress line first; a signal
// the command was started with ignored stays ignored.
class ProgressWipedOnSignals {
 public:
  ProgressWipedOnSignals() {
    struct sigaction wipe {};
    wipe.sa_handler = WipeProgressAndEnd;
    sigemptyset(&wipe.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      if (previous_[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &wipe, nullptr);
    }
  }
  ~ProgressWipedOnSignals() {
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  ProgressWipedOnSignals(const ProgressWipedOnSignals&) = delete;
  ProgressWipedOnSignals& operator=(const ProgressWipedOnSignals&) = delete;

 private:
  struct sigaction previous_[std::size(kEndingSignals)]{};
};

std::string Percent(long double share, int decimals) { return Fixed(share * 100, decimals) + "%"; }

// The rows of the return's table: a label and a cell for each bet, or a
// title alone.
struct ReturnRow {
  std::string label;
  std::vector<std::string> cells;
};

void ReturnText(std::ostream& out, const Request& request, const Rules& rules,
                const std::vector<TableReturn>& returns) {
  const size_t width = request.wide ? 0 : kScreenColumns;
  out << Wrapped(
      "Return with perfect play over all 2,598,960 deals; rules: " + rules::Printable(rules.source),
      width);
  out << Wrapped("Coin " + Money(rules.table.coinValue) +
                     "; pays per coin: " + PaysPerCoin(rules.table),
                 width)
      << "\n";
  std::vector<ReturnRow> rows;
  const auto row = [&](const std::string& label, auto cell) {
    rows.push_back({label, {}});
    for (const TableReturn& r : returns) rows.back().cells.push_back(cell(r));
  };
  row("", [](const TableReturn& r) { return Plural(r.table.coins, "coin", "coins"); });
  row("Return", [](const TableReturn& r) { return Percent(r.expectedReturn, 4); });
  rows.push_back({"", {}});
  rows.push_back({"Final hands (share of all hands played)", {}});
  for (int line = kPayLineCount - 1; line >= 0; --line)
    row("  " + std::string(payLineNames[line]),
        [&](const TableReturn& r) { return Percent(r.lineShares[line], 5); });
  rows.push_back({"", {}});
  rows.push_back({"The best hold keeps (share of deals)", {}});
  for (int held = 5; held >= 0; --held)
    row("  " + std::to_string(held) + (held == 1 ? " card" : " cards"),
        [&](const TableReturn& r) { return Percent(r.heldShares[held], 5); });

  // --wide: the columns as they always were. Otherwise as narrow as the
  // figures allow, and the bets in more than one table if even that is too
  // wide (a jackpot of millions on a coin of a cent).
  size_t labelWidth = 22, cellWidth = 13, betsPerTable = returns.size();
  if (width != 0) {
    labelWidth = cellWidth = 0;
    for (const ReturnRow& r : rows) {
      if (r.cells.empty()) continue;
      labelWidth = std::max(labelWidth, r.label.size() + 1);
      for (const std::string& cell : r.cells) cellWidth = std::max(cellWidth, cell.size() + 2);
    }
    betsPerTable = std::max<size_t>(1, (width - std::min(width, labelWidth)) / cellWidth);
  }
  for (size_t first = 0; first < returns.size(); first += betsPerTable) {
    if (first > 0) out << "\n";
    for (const ReturnRow& r : rows) {
      if (r.cells.empty()) {
        out << r.label << "\n";
        continue;
      }
      out << std::left << std::setw(static_cast<int>(labelWidth)) << r.label << std::right;
      for (size_t bet = first; bet < std::min(returns.size(), first + betsPerTable); ++bet)
        out << std::setw(static_cast<int>(cellWidth)) << r.cells[bet];
      out << "\n";
    }
  }
  out << "\nThe royal flush pays the jackpot once whatever the bet, so the return\n"
         "depends on the coins. Holds of exactly the same value are played keeping\n"
         "more cards, then higher ones, then hearts, diamonds, clubs, spades first.\n";
}

void ReturnJson(std::ostream& out, const Rules& rules, const std::vector<TableReturn>& returns) {
  out << "{\n";
  JsonRules(out, rules);
  out << "  \"deals\": " << engine::kAllDeals
      << ",\n  \"distinctDeals\": " << engine::kDistinctDeals << ",\n  \"bets\": [\n";
  for (size_t i = 0; i < returns.size(); ++i) {
    const TableReturn& r = returns[i];
    out << "    {\"coins\": " << r.table.coins << ", \"bet\": " << JsonNumber(r.table.bet)
        << ", \"return\": " << JsonNumber(r.expectedReturn) << ",\n     \"payouts\": ";
    JsonPayouts(out, r.table);
    out << ",\n     \"finalHandShares\": {";
    for (int line = kPayLineCount - 1; line >= 0; --line)
      out << (line < kPayLineCount - 1 ? ", " : "") << JsonString(std::string(payLineNames[line]))
          << ": " << JsonNumber(r.lineShares[line]);
    out << "},\n     \"bestHoldKeepsShares\": {";
    for (int held = 5; held >= 0; --held)
      out << (held < 5 ? ", " : "") << "\"" << held << "\": " << JsonNumber(r.heldShares[held]);
    out << "}}" << (i + 1 < returns.size() ? "," : "") << "\n";
  }
  out << "  ]\n}\n";
}

void ReportReturn(std::ostream& out, const Request& request, const Rules& rules) {
  std::vector<PayTable> tables;
  for (int coins = 1; coins <= 5; ++coins)
    tables.push_back(engine::MakePayTable(rules.table, coins));
  progressStart = std::chrono::steady_clock::now();
  std::vector<TableReturn> returns;
  {
    const ProgressWipedOnSignals wiped;
    returns = engine::ComputeReturns(tables, ShowProgress);
  }
  if (request.json) ReturnJson(out, rules, returns);
  else ReturnText(out, request, rules, returns);
}

}  // namespace

int RunAnalyze(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const Request request = ParseArguments(args);
    if (request.help) {
      out << usageText;
      return 0;
    }
    if (request.version) {
      out << "talmorex-analyze (Talmorex Video Poker) " << TALMOREX_VERSION << "\n";
      return 0;
    }
    const Rules rules = LoadRequestedRules(request);
    std::ostringstream report;
    if (request.command == "hand") ReportHand(report, request, rules);
    else ReportReturn(report, request, rules);
    out << report.str();
    return 0;
  } catch (const BadInput& bad) {
    // The message may quote what was typed: shown, never obeyed, by the terminal.
    err << "talmorex-analyze: " << rules::Printable(bad.message) << "\n";
    return 2;
  }
}

}  // namespace analyze
