#include "analyze/analyze.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "rules/rules.h"

namespace analyze {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int code;
  std::string out, err;
};

Outcome Analyze(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunAnalyze(args, out, err);
  return {code, out.str(), err.str()};
}

// Each test runs in a directory of its own, as the command reads the rules
// file of the working directory.
class AnalyzeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("talmorex-analyze-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  // The standard published table: 1, 2, 3, 4, 6, 9, 25, 50 and 800 for the
  // royal at five coins (a jackpot of 3750).
  static void WriteStandardRules(const std::string& name, double coinValue = 1) {
    engine::TableRules rules;
    const int32_t multipliers[7] = {2, 3, 4, 6, 9, 25, 50};
    std::copy(std::begin(multipliers), std::end(multipliers), rules.payoffMultipliers);
    rules.jackpot = 3750;
    rules.coinValue = coinValue;
    const rules::RulesRecord record = rules::BuildRulesRecord(rules);
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(record.data()), record.size());
  }

  fs::path previous_, dir_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rows of the holds: a rank, the best's star, the hold from column 6.
std::vector<std::string> HoldRows(const std::string& report) {
  std::vector<std::string> rows;
  for (const std::string& line : Lines(report))
    if (line.size() > 20 && std::isdigit(static_cast<unsigned char>(line[2])) &&
        (line[3] == '*' || line[3] == ' '))
      rows.push_back(line);
  return rows;
}

std::string RowOf(const std::string& report, const std::string& hold) {
  for (const std::string& row : HoldRows(report))
    if (row.compare(6, hold.size(), hold) == 0) return row;
  return "";
}

// The expected value column of a hold row.
std::string ValueOf(const std::string& row) {
  std::istringstream in(row.substr(20));
  std::string value;
  in >> value;
  return value;
}

TEST_F(AnalyzeCommand, BadInputNamesTheFaultInOneLineAndWritesNothing) {
  std::ofstream("short.pkr", std::ios::binary) << std::string(499, '\0');
  fs::create_directory("folder.pkr");
  WriteStandardRules("free.pkr", 0.0);
  WriteStandardRules("owing.pkr", -5.0);
  std::string passwd;
  while (passwd.size() < 600) passwd += "root:x:0:0:root:/root:/bin/bash\n";
  std::ofstream("passwd.pkr", std::ios::binary) << passwd;
  WriteStandardRules("slow.pkr");
  std::fstream("slow.pkr", std::ios::binary | std::ios::in | std::ios::out).seekp(1).put(111);
  struct Case {
    std::vector<std::string> args;
    std::string named;
  } cases[] = {
      {{}, "say what to analyse"},
      {{"deal"}, "unknown command 'deal'"},
      {{"hand", "AS", "KS", "QS", "JS"}, "five cards, but 4 were given"},
      {{"hand", "AS", "KS", "QS", "JS", "2D", "3D"}, "five cards, but 6 were given"},
      {{"hand", "AS", "KS", "QS", "JS", "1D"}, "unknown card '1D'"},
      {{"hand", "AS", "KS", "QS", "JS", "2X"}, "unknown card '2X'"},
      {{"hand", "AS", "KS", "QS", "JS", "10"}, "unknown card '10'"},
      {{"hand", "AS", "KS", "QS", "JS", "as"}, "card AS is given twice"},
      {{"hand", "TS JS QS KS 10s"}, "card TS is given twice"},
      {{"--top", "0", "hand", "AS", "KS", "QS", "JS", "2D"},
       "--top needs a number of at least 1, not '0'"},
      {{"hand", "ASKSQSJS2X"}, "unknown card '2X'"},
      {{"hand", "A\u2660K\u2660Q\u2660J\u2660", "10\u2665\u2665"}, "unknown card '\u2665'"},
      {{"hand", "ASKSQSJS"}, "five cards, but 4 were given"},
      {{"hand", "ASKSQSJS2D", "--hold", "AS 2S"}, "--hold: 2S is not one of the five cards dealt"},
      {{"hand", "ASKSQSJS2D", "--hold", "AS AS"}, "card AS is given twice"},
      {{"hand", "ASKSQSJS2D", "--hold", "A"}, "unknown card 'A'"},
      {{"return", "--hold", "AS"}, "--top, --coins and --hold are for 'hand'"},
      {{"--coins=6", "hand", "AS", "KS", "QS", "JS", "2D"}, "--coins needs a number from 1 to 5"},
      {{"hand", "AS", "KS", "QS", "JS", "2D", "--top"}, "--top needs a value"},
      {{"--fast", "return"}, "unknown option '--fast'"},
      {{"return", "AS"}, "'return' takes no cards"},
      {{"return", "--top", "3"}, "--top, --coins and --hold are for 'hand'"},
      {{"--generous", "--stingy", "return"}, "only one of --rules, --generous and --stingy"},
      {{"--rules", "missing.pkr", "return"}, "cannot read rules file 'missing.pkr': No such file"},
      {{"--rules", "short.pkr", "return"}, "rules file 'short.pkr' is too short: 499 bytes of 500"},
      {{"--rules", "folder.pkr", "return"},
       "cannot read rules file 'folder.pkr': not a regular file"},
      {{"--rules", "/dev/zero", "return"},
       "cannot read rules file '/dev/zero': not a regular file"},
      // Values the game would not play with: a coin of nothing (a return of
      // paid over nothing bet is no number), another program's file.
      {{"--rules", "free.pkr", "return"},
       "rules file 'free.pkr' is not one the game can use: it has a coin of 0 dollars (not .25, "
       ".50, 1, 5, 10 or 100)"},
      {{"--rules", "free.pkr", "hand", "AS KS QS JS 2D"},
       "'free.pkr' is not one the game can use: it has a coin of 0 dollars"},
      {{"--rules", "owing.pkr", "hand", "AS KS QS JS 2D"},
       "'owing.pkr' is not one the game can use: it has a coin of -5 dollars"},
      {{"--rules", "passwd.pkr", "return"},
       "'passwd.pkr' is not one the game can use: it has a graphics switch of 114 (not 0 or 1)"},
      {{"--rules", "slow.pkr", "--json", "return"},
       "'slow.pkr' is not one the game can use: it has a delay factor of 111 (not 0 to 10)"},
      // What was typed comes back shown, never as a terminal's command.
      {{"--\x1b]0;owned\x07", "return"}, "unknown option '--\\x1b]0;owned\\x07'"},
      {{"hand", "AS", "KS", "QS", "JS", "\x1b[2J"}, "unknown card '\\x1b[2J'"},
      {{"--rules",
        "gone\n\x9b"
        "2J.pkr",
        "return"},
       "cannot read rules file 'gone\\x0a\\x9b2J.pkr'"},
      // Not UTF-8, though a terminal might take it for a character: an
      // overlong form, a UTF-16 surrogate, a code point past U+10FFFF.
      {{"--rules", "gone\xe0\x80\xaf\xed\xa0\x80\xf4\x90\x80\x80.pkr", "return"},
       "cannot read rules file 'gone\\xe0\\x80\\xaf\\xed\\xa0\\x80\\xf4\\x90\\x80\\x80.pkr'"},
  };
  for (const Case& c : cases) {
    const Outcome run = Analyze(c.args);
    SCOPED_TRACE(c.named);
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(
        std::count_if(run.err.begin(), run.err.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\n'; }),
        0)
        << run.err;
  }
}

TEST_F(AnalyzeCommand, AShortRulesFileInTheWorkingDirectoryIsBadInputToo) {
  std::ofstream(rules::kRulesFileName, std::ios::binary) << std::string(100, '\1');
  const Outcome run = Analyze({"hand", "AS", "KS", "QS", "JS", "2D"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("'TALMOREX.PKR' is too short: 100 bytes"), std::string::npos) << run.err;
}

// The game plays its Generous table instead of a file of its name it cannot
// use; the analysis says so instead of analysing either.
TEST_F(AnalyzeCommand, ARulesFileHereTheGameCannotUseIsBadInputToo) {
  std::ofstream(rules::kRulesFileName, std::ios::binary) << std::string(500, '\0');
  const Outcome run = Analyze({"return"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "talmorex-analyze: rules file 'TALMOREX.PKR' is not one the game can use: it has a "
            "coin of 0 dollars (not .25, .50, 1, 5, 10 or 100)\n");
}

// The game takes anything but a regular file under its name as no file at
// all, and plays the Generous table: so does the analysis.
TEST_F(AnalyzeCommand, ARulesFileHereThatIsNoRegularFileLeavesTheGamesDefaults) {
  fs::create_symlink("/dev/zero", rules::kRulesFileName);
  const Outcome run = Analyze({"--wide", "hand", "AS", "KS", "QS", "JS", "2D"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Lines(run.out)[0],
            "Hand AS KS QS JS 2D, 5 coins of 1.00; rules: Generous (TALMOREX.PKR here is not a "
            "regular file)");
  EXPECT_NE(Lines(run.out)[1].find("Straight Flush 1000, Royal Flush 1000 + jackpot 10000.00"),
            std::string::npos)
      << Lines(run.out)[1];
}

TEST_F(AnalyzeCommand, TheReportShowsAFileNameWithoutObeyingIt) {
  WriteStandardRules("\x1b[31mred.pkr");
  const Outcome run = Analyze({"--rules", "\x1b[31mred.pkr", "hand", "AS", "KS", "QS", "JS", "2D"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Lines(run.out)[0], "Hand AS KS QS JS 2D, 5 coins of 1.00; rules: \\x1b[31mred.pkr");
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

TEST_F(AnalyzeCommand, HandRanksTheHoldsFromTheRulesFileHere) {
  WriteStandardRules(rules::kRulesFileName);
  const Outcome run = Analyze({"--wide", "hand", "as", "Ks", "qs", "js", "2d"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  EXPECT_EQ(lines[0], "Hand AS KS QS JS 2D, 5 coins of 1.00; rules: TALMOREX.PKR");
  EXPECT_NE(
      lines[1].find(
          "Full House 9, Four of a Kind 25, Straight Flush 50, Royal Flush 50 + jackpot 3750.00"),
      std::string::npos)
      << lines[1];
  // 872 / 47 per coin, the best of the 32.
  const std::string best = RowOf(run.out, "AS KS QS JS --");
  EXPECT_EQ(best.rfind("  1*  AS KS QS JS --", 0), 0u) << best;
  EXPECT_NE(best.find(" 18.5532"), std::string::npos) << best;
  std::istringstream counts(best.substr(best.find(" 18.5532") + 8));
  std::vector<long> numbers{std::istream_iterator<long>(counts), std::istream_iterator<long>()};
  EXPECT_EQ(numbers, (std::vector<long>{47, 1, 0, 0, 0, 8, 3, 0, 0, 12, 23}));
  EXPECT_EQ(HoldRows(run.out).size(), 32u);
}

TEST_F(AnalyzeCommand, TiedHoldsShareARankAndTopCutsTheList) {
  const Outcome run =
      Analyze({"--generous", "--wide", "--top", "12", "hand", "KH", "KD", "2C", "7S", "9C"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("rules: Generous\n"), std::string::npos);
  const std::string heart = RowOf(run.out, "KH -- -- -- --"),
                    diamond = RowOf(run.out, "-- KD -- -- --");
  ASSERT_NE(heart, "");
  ASSERT_NE(diamond, "");
  EXPECT_EQ(heart.substr(0, 4), diamond.substr(0, 4)) << heart << "\n" << diamond;
  EXPECT_EQ(heart.substr(20), diamond.substr(20)) << "the same value and counts";
  EXPECT_EQ(HoldRows(run.out).size(), 12u);
  EXPECT_EQ(RowOf(run.out, "KH KD -- -- --").rfind("  1*", 0), 0u);
}

TEST_F(AnalyzeCommand, DecimalsGrowUntilDifferentHoldsPrintDifferently) {
  const Outcome run = Analyze({"--stingy", "--wide", "hand", "2H", "5C", "9D", "JS", "KH"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> rows = HoldRows(run.out);
  ASSERT_EQ(rows.size(), 32u);
  for (size_t i = 1; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].substr(0, 3) == rows[i - 1].substr(0, 3),
              ValueOf(rows[i]) == ValueOf(rows[i - 1]))
        << rows[i - 1] << "\n"
        << rows[i] << "\na shared rank exactly when the value prints the same";
}

TEST_F(AnalyzeCommand, JsonGivesTheCountsOfEachHold) {
  WriteStandardRules("standard.pkr");
  const Outcome run =
      Analyze({"--json", "--top", "1", "--rules", "standard.pkr", "hand", "AS KS QS JS 2D"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.out.find("\"hand\": [\"AS\", \"KS\", \"QS\", \"JS\", \"2D\"]"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("{\"rank\": 1, \"best\": true, \"held\": [\"AS\", \"KS\", \"QS\", "
                         "\"JS\"], \"draws\": 47"),
            std::string::npos)
      << run.out;
  EXPECT_NE(
      run.out.find(
          "\"Royal Flush\": 1, \"Straight Flush\": 0, \"Four of a Kind\": 0, \"Full House\": 0, "
          "\"Flush\": 8, \"Straight\": 3, \"Three of a Kind\": 0, \"Two Pairs\": 0, "
          "\"Jacks or Better\": 12, \"Nothing\": 23"),
      std::string::npos)
      << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '{'),
            std::count(run.out.begin(), run.out.end(), '}'));
}

TEST_F(AnalyzeCommand, ReturnOfTheStandardTableForEachBet) {
  WriteStandardRules("standard.pkr");
  const Outcome run = Analyze({"return", "--rules=standard.pkr"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::string returnRow;
  for (const std::string& line : Lines(run.out))
    if (line.rfind("Return ", 0) == 0) returnRow = line;
  std::istringstream in(returnRow.substr(6));
  std::vector<std::string> cells{std::istream_iterator<std::string>(in),
                                 std::istream_iterator<std::string>()};
  ASSERT_EQ(cells.size(), 5u) << returnRow;
  EXPECT_EQ(cells[4], "99.5439%");
  // The jackpot is the same at every bet, so it weighs most on one coin.
  for (int coins = 1; coins < 5; ++coins)
    EXPECT_GT(std::stod(cells[coins - 1]), std::stod(cells[coins]));
}

// Columns a line takes on a terminal: one per UTF-8 character.
size_t Columns(const std::string& line) {
  return std::count_if(line.begin(), line.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

size_t WidestLine(const std::string& text) {
  size_t widest = 0;
  for (const std::string& line : Lines(text)) widest = std::max(widest, Columns(line));
  return widest;
}

TEST_F(AnalyzeCommand, ReportsFitEightyColumnsUnlessWide) {
  const std::string longName(90, 'r');
  WriteStandardRules(longName + ".pkr");
  const std::vector<std::vector<std::string>> runs = {
      {"--generous", "hand", "AS KS QS JS 2D"},
      {"--stingy", "hand", "2H", "5C", "9D", "JS", "KH"},
      {"--rules", longName + ".pkr", "--coins", "1", "hand",
       "K\u2665 K\u2666 2\u2663 7\u2660 9\u2663"},
      {"--generous", "--hold", "KH", "--top", "40", "hand", "KH KD 2C 7S 9C"},
      {"--stingy", "return"},
  };
  for (std::vector<std::string> args : runs) {
    const Outcome narrow = Analyze(args);
    SCOPED_TRACE(args.back());
    ASSERT_EQ(narrow.code, 0) << narrow.err;
    EXPECT_LE(WidestLine(narrow.out), 80u) << narrow.out;
    args.insert(args.begin(), "--wide");
    const Outcome wide = Analyze(args);
    ASSERT_EQ(wide.code, 0) << wide.err;
    EXPECT_GT(WidestLine(wide.out), 80u) << "--wide keeps one long line per row";
  }
}

// Fitting the screen moves figures to a second table; it loses none.
TEST_F(AnalyzeCommand, TheNarrowTablesHoldEveryFigureOfTheWideRows) {
  for (const char* hand : {"AS KS QS JS 2D", "2H 5C 9D JS KH"}) {
    const Outcome narrow = Analyze({"--stingy", "hand", hand}),
                  wide = Analyze({"--stingy", "--wide", "hand", hand});
    ASSERT_EQ(narrow.code, 0) << narrow.err;
    ASSERT_EQ(wide.code, 0) << wide.err;
    const auto figures = [](const std::string& report) {
      std::map<std::string, std::vector<std::string>> byHold;
      for (const std::string& row : HoldRows(report)) {
        std::vector<std::string>& cells = byHold[row.substr(0, 20)];
        std::istringstream in(row.substr(20));
        cells.insert(cells.end(), std::istream_iterator<std::string>(in),
                     std::istream_iterator<std::string>());
      }
      return byHold;
    };
    const auto byHold = figures(narrow.out);
    EXPECT_EQ(byHold.size(), 32u);
    EXPECT_EQ(byHold, figures(wide.out)) << narrow.out << wide.out;
  }
}

TEST_F(AnalyzeCommand, CardsAreReadAsTheGameShowsThem) {
  const Outcome reference = Analyze({"--generous", "hand", "AS", "KS", "QS", "JS", "TD"});
  ASSERT_EQ(reference.code, 0) << reference.err;
  ASSERT_EQ(Lines(reference.out)[0], "Hand AS KS QS JS TD, 5 coins of 1.00; rules: Generous");
  const std::vector<std::vector<std::string>> forms = {
      {"A\u2660 K\u2660 Q\u2660 J\u2660 10\u2666"},
      {"A\u2660", "K\u2660", "Q\u2660", "J\u2660", "10\u2666"},
      {"A\u2660K\u2660Q\u2660J\u266010\u2666"},
      {"a\u2664 k\u2664 Q\u2664 j\u2664 t\u2662"},  // the white suits, lower case
      {"AS KS QS JS TD"},
      {"as ks qs js 10d"},
      {"ASKSQSJSTD"},
      {"asks", "QSJS10d"},
      {"A\u2660KS", "q\u2660 js", "10\u2666"},
  };
  for (std::vector<std::string> args : forms) {
    SCOPED_TRACE(args[0]);
    args.insert(args.begin(), {"--generous", "hand"});
    const Outcome run = Analyze(args);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, reference.out);
  }
}

// The text of the report as one line, whatever the wrapping.
std::string Unwrapped(const std::string& report) {
  std::string text;
  for (const std::string& line : Lines(report))
    text += (line.rfind("  ", 0) == 0 ? line.substr(1) : "\n" + line);
  return text + "\n";
}

TEST_F(AnalyzeCommand, HoldScoresTheHoldsValueRankAndCost) {
  const Outcome table = Analyze({"--generous", "--wide", "hand", "KH KD 2C 7S 9C"});
  ASSERT_EQ(table.code, 0) << table.err;
  const std::string kingRow = RowOf(table.out, "KH -- -- -- --"),
                    bestRow = RowOf(table.out, "KH KD -- -- --");
  ASSERT_NE(kingRow, "");
  ASSERT_EQ(bestRow.rfind("  1*", 0), 0u) << bestRow;
  const std::string kingRank = std::to_string(std::stoi(kingRow.substr(0, 3)));

  const Outcome run = Analyze({"--generous", "hand", "KH KD 2C 7S 9C", "--hold", "K\u2665"});
  ASSERT_EQ(run.code, 0) << run.err;
  const std::string text = Unwrapped(run.out);
  EXPECT_NE(text.find("\nYour hold KH -- -- -- --: " + ValueOf(kingRow) + " per coin, rank " +
                      kingRank + " of 32, tied with 1 other hold.\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nBest hold KH KD -- -- --: " + ValueOf(bestRow) + " per coin.\n"),
            std::string::npos)
      << text;
  const size_t cost = text.find("\nCost: ");
  ASSERT_NE(cost, std::string::npos) << text;
  EXPECT_NEAR(std::stod(text.substr(cost + 7)),
              std::stod(ValueOf(bestRow)) - std::stod(ValueOf(kingRow)), 0.0002);
  EXPECT_EQ(HoldRows(run.out).size(), 0u) << "no list of holds unless --top asks for one";

  const Outcome best =
      Analyze({"--generous", "--top", "2", "--hold", "KD KH", "hand", "KH KD 2C 7S 9C"});
  ASSERT_EQ(best.code, 0) << best.err;
  EXPECT_NE(best.out.find("rank 1 of 32.\n"), std::string::npos) << best.out;
  EXPECT_NE(best.out.find("\nCost: nothing; yours is a best hold.\n"), std::string::npos)
      << best.out;
  EXPECT_EQ(HoldRows(best.out).size(), 4u) << "--top 2 in two tables";

  // Drawing five: "" holds nothing.
  const Outcome none = Analyze({"--generous", "--wide", "--hold", "", "hand", "KH KD 2C 7S 9C"});
  ASSERT_EQ(none.code, 0) << none.err;
  EXPECT_NE(
      none.out.find("Your hold -- -- -- -- --: " + ValueOf(RowOf(table.out, "-- -- -- -- --"))),
      std::string::npos)
      << none.out;

  const Outcome json = Analyze({"--generous", "--json", "--hold", "KH", "hand", "KH KD 2C 7S 9C"});
  EXPECT_NE(json.out.find("\"yourHold\": {\"held\": [\"KH\"], \"rank\": " + kingRank +
                          ", \"sharedWith\": 1"),
            std::string::npos)
      << json.out;
}

TEST_F(AnalyzeCommand, VersionAndATopAboveThirtyTwo) {
  const Outcome version = Analyze({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out,
            std::string("talmorex-analyze (Talmorex Video Poker) ") + TALMOREX_VERSION + "\n");
  const Outcome all = Analyze({"--generous", "--wide", "--top", "40", "hand", "KH KD 2C 7S 9C"});
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(HoldRows(all.out).size(), 32u);
  EXPECT_EQ(all.out, Analyze({"--generous", "--wide", "hand", "KH KD 2C 7S 9C"}).out);
}

// python3's reader is strict: no trailing comma, no bare words, one value.
bool IsJson(const std::string& text) {
  std::ofstream("report.json") << text;
  return std::system(
             "python3 -c 'import json,sys; json.load(open(sys.argv[1]))' report.json "
             "2>/dev/null") == 0;
}

TEST_F(AnalyzeCommand, JsonReportsAreJson) {
  ASSERT_TRUE(IsJson("{\"holds\": [{\"rank\": 1}]}"));
  ASSERT_FALSE(IsJson("{\"holds\": [{\"rank\": 1},]}")) << "the check must catch a trailing comma";
  const std::vector<std::vector<std::string>> runs = {
      {"--generous", "--json", "hand", "AS KS QS JS 2D"},
      {"--json", "--top", "1", "hand", "KH KD 2C 7S 9C"},
      {"--json", "--top", "40", "--hold", "", "--coins", "1", "hand",
       "K\u2665 K\u2666 2\u2663 7\u2660 9\u2663"},
      {"--json", "--hold", "KH KD", "hand", "KH KD 2C 7S 9C"},
      {"--stingy", "--json", "return"},
  };
  for (const std::vector<std::string>& args : runs) {
    const Outcome run = Analyze(args);
    SCOPED_TRACE(args.back());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(IsJson(run.out)) << run.out;
  }
}

// A file name is bytes, not always UTF-8; the JSON stays JSON: controls as
// \u escapes, a byte that is no UTF-8 as the text \xNN, as the text report
// shows it.
TEST_F(AnalyzeCommand, JsonStaysJsonWhateverBytesTheRulesFileNameHolds) {
  struct Case {
    std::string name, json;
  } cases[] = {
      {"lone \x9b.pkr", "\"lone \\\\x9b.pkr\""},
      {"latin1 Pok\xe9r.pkr", "\"latin1 Pok\\\\xe9r.pkr\""},
      {"overlong \xc0\xaf and surrogate \xed\xa0\x80.pkr",
       "\"overlong \\\\xc0\\\\xaf and surrogate \\\\xed\\\\xa0\\\\x80.pkr\""},
      {"c1 \xc2\x85 del \x7f tab \t.pkr", "\"c1 \\u0085 del \\u007f tab \\u0009.pkr\""},
      {"quote \" backslash \\ Pok\xc3\xa9r \xe2\x99\xa0.pkr",
       "\"quote \\\" backslash \\\\ Pok\xc3\xa9r \xe2\x99\xa0.pkr\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    WriteStandardRules(c.name);
    const Outcome run =
        Analyze({"--json", "--top", "1", "--rules", c.name, "hand", "AS KS QS JS 2D"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(IsJson(run.out)) << run.out;
    EXPECT_NE(run.out.find("\"rules\": " + c.json + ","), std::string::npos) << run.out;
  }
}

// The real command run by the shell, in the test's folder.
Outcome RunInstalled(const std::string& command, const std::string& args) {
  const int status = std::system((command + " " + args + " >out.txt 2>err.txt").c_str());
  std::ifstream out("out.txt"), err("err.txt");
  std::stringstream o, e;
  o << out.rdbuf();
  e << err.rdbuf();
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, o.str(), e.str()};
}

// The real command: exit codes and where its output goes.
TEST_F(AnalyzeCommand, TheInstalledCommandExitsWithTwoOnBadInput) {
  const auto run = [](const std::string& args) { return RunInstalled(TALMOREX_ANALYZE, args); };
  const Outcome bad = run("hand AS KS QS JS JS");
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "talmorex-analyze: card JS is given twice\n");
  const Outcome help = run("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out, usageText);
}

// A FIFO is never opened: opening one to read would wait for a writer that
// never comes. The command must end on its own; timeout(1) ends a hang.
TEST_F(AnalyzeCommand, AFifoForARulesFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo("fifo.pkr", 0644), 0);
  const auto run = [](const std::string& args) {
    return RunInstalled(std::string("timeout -s KILL 20 ") + TALMOREX_ANALYZE, args);
  };
  const Outcome named = run("--rules fifo.pkr hand AS KS QS JS 2D");
  EXPECT_NE(named.code, 137) << "it waited on the FIFO until killed";
  EXPECT_EQ(named.code, 2);
  EXPECT_EQ(named.err, "talmorex-analyze: cannot read rules file 'fifo.pkr': not a regular file\n");
  ASSERT_EQ(mkfifo(rules::kRulesFileName, 0644), 0);
  const Outcome here = run("--wide hand AS KS QS JS 2D");
  EXPECT_NE(here.code, 137) << "it waited on the FIFO until killed";
  EXPECT_EQ(here.code, 0) << here.err;
  EXPECT_EQ(Lines(here.out).at(0),
            "Hand AS KS QS JS 2D, 5 coins of 1.00; rules: Generous (TALMOREX.PKR here is not a "
            "regular file)");
}

}  // namespace
}  // namespace analyze
