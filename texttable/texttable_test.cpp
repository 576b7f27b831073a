// The text table played headless: scripted keys, a fixed clock so every hand
// can be stacked, and the cells, stake and sound log read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/screen_test_support.h"
#include "engine/analysis.h"
#include "engine/cards.h"
#include "engine/coach.h"
#include "engine/cues.h"
#include "engine/evaluator.h"
#include "engine/hooks.h"
#include "engine/payoff.h"
#include "engine/play_rules.h"
#include "engine/state.h"
#include "engine/table_rules.h"
#include "engine/test_support.h"
#include "platform/headless/headless.h"
#include "shell/engine_wiring.h"
#include "texttable/cards.h"
#include "texttable/handtest.h"
#include "texttable/panels.h"
#include "texttable/play.h"

namespace texttable {
namespace {

using platform::CellAt;
using platform::SoundEvent;

// Attribute bytes the cells are checked against. In these tests kFelt is the table's background,
// kInverse is text and card faces, kNormal is card edges, backs and draw shading, kPlain is the
// stake figure on row 24, and kRed is the suits drawn red.
constexpr uint8_t kFelt = 0x20;
constexpr uint8_t kInverse = 0x70;
constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kPlain = 0x0F;
constexpr uint8_t kRed = 0x74;

// Every Play script ends with kEsc. Depending on the phase, kEnter plays a coin, repeats the bet,
// deals or draws.
const std::string kEsc = "\x1b";
const std::string kEnter = "\r";

// A clock that never moves: a StartHand after SetSeed always reseeds to the
// same value, so its three passes move the pack's entries the same way and a
// hand can be stacked.
void FixedClock(int& h, int& m, int& s, int& hs) { h = 21, m = 30, s = 0, hs = 0; }

// The fixture puts the engine, the platform wiring and the table's screen state back before each
// test, so that a stacked deck and the fixed clock fully determine what a visit draws.
class TableTest : public console::ScreenTest {
 protected:
  void SetUp() override {
    console::ScreenTest::SetUp();
    ResetTable();
  }

  // The order matters: the engine is reset and wired to the platform first, and only then is the
  // clock hook replaced, so the later assignment leaves FixedClock in place. The deck is then
  // rebuilt, and the document viewer is cleared so that F1 records nothing unless a test installs
  // a viewer.
  void ResetTable() {
    engine::ResetEngine();
    shell::ConnectEngineToPlatform();
    engine::hooks.timeOfDay = FixedClock;
    engine::BuildDeck();
    ResetTableScreenState();
    console::SetDocumentViewer(nullptr);
  }

  // The screen's cells, row by row, one line a row: "NN" then each cell as
  // its character and attribute in hex.
  static std::string ScreenCapture() {
    // Each row becomes "NN" followed by 80 groups of " CCAA". For example, a blank cell in
    // kInverse reads " 2070". A full capture is 25 such lines, which is the unit the golden-file
    // comparison counts screens by.
    std::string text;
    char hex[8];
    for (int row = 1; row <= 25; ++row) {
      std::snprintf(hex, sizeof hex, "%02d", row);
      text += hex;
      for (int col = 1; col <= 80; ++col) {
        std::snprintf(hex, sizeof hex, " %02X%02X", CellAt(col, row).ch, CellAt(col, row).attr);
        text += hex;
      }
      text += '\n';
    }
    return text;
  }

  // Arranges the pack so that the next StartHand deals these cards: the first
  // five into slots 1..5, the rest as the replacements of the draw.
  void Stack(std::vector<std::string_view> cards) { engine::test::StackDeck(cards); }

  // Plays a visit; the script must end it (Esc).
  void Play(const std::string& keys) {
    TypeKeys(keys);
    PlayTextTable();
    EXPECT_EQ(fe.KeysLeft(), 0u) << "the visit ended before the script did";
  }

  // Plays until the table waits for a key the script does not have, so the
  // screen can be read in the middle of a phase.
  void PlayUntilWaiting(const std::string& keys) {
    // The headless platform throws OutOfKeys when the table asks for a key after the script is
    // exhausted. Catching that throw freezes the screen exactly at the waiting point, for example
    // at the hold phase right after the deal.
    TypeKeys(keys);
    EXPECT_THROW(PlayTextTable(), platform::OutOfKeys);
  }

  // Counts tone events of one pitch in the recorded sound log, across the whole test so far unless
  // a test clears fe.sounds first.
  int Tones(int hertz) const {
    int n = 0;
    for (const auto& e : fe.sounds) n += e.kind == SoundEvent::kTone && e.value == hertz;
    return n;
  }
  // Each coin cue and win cue is recorded as two tone events of its pitch, so the count is halved:
  // three coin cues leave six 528 Hz events, giving 3. Deal clicks are counted one event each.
  int CoinCues() const { return Tones(528) / 2; }
  int WinCues() const { return Tones(728) / 2; }
  int DealClicks() const { return Tones(123); }

  static double Stake() { return engine::tableRules.stake; }
  static std::string Cells(int column, int row, int length) { return Text(column, row, length); }
  static int Width(std::string_view text) { return static_cast<int>(text.size()); }
  // Finds the 1-based column of centred text using integer division. For a 41-character line this
  // is (80 - 41) / 2 + 1 = 19 + 1 = 20.
  static int CentredStart(std::string_view text) { return (80 - Width(text)) / 2 + 1; }
  // A draw-shaded cell has character 0xB0 in kNormal. Both parts must match, so a face cell that
  // keeps kInverse does not count as shaded.
  static bool Shaded(int column, int row) {
    return CellAt(column, row).ch == 0xB0 && CellAt(column, row).attr == kNormal;
  }
  static std::vector<platform::Cell> Screen() {
    std::vector<platform::Cell> cells;
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) cells.push_back(CellAt(col, row));
    return cells;
  }
  // A clean face cell is a space in kInverse, which is what a held card's face looks like away
  // from its corner label.
  static bool Clean(int column, int row) {
    return CellAt(column, row).ch == ' ' && CellAt(column, row).attr == kInverse;
  }
};

// ---- Reset -------------------------------------------------------------------

// Every test starts from ResetTableScreenState: what a visit leaves behind
// (the highlight, the buck's slot, the recorded layout) must not reach the
// next test.
TEST_F(TableTest, ResetGivesBackTheStateTheProgramStartsWith) {
  // Dirties every piece of screen state a visit can leave behind, both through the drawing calls
  // and by assigning the globals directly.
  ClearTable();
  DrawPayoffPanel();
  HighlightCoinColumn(4);
  DrawHoldBoxes();
  DrawCoinLine();
  DrawBuck(3);
  statusRow = 12;
  winnerSpot = {1, 1};
  buckSlot = 4;
  openTestScreen = clearPreviousTest = [] {};
  previousTest.hands = 7;
  previousTest.hand[0] = engine::test::ParseCard("AS");
  // Guards the test itself: if the drawing calls had not changed highlightedColumn and
  // lastBuckSlot, the checks after the reset would prove nothing.
  ASSERT_EQ(std::pair(highlightedColumn, lastBuckSlot), std::pair(4, 3)) << "the visit's state";

  ResetTableScreenState();

  // Turns a Spot into a pair so that column and row can be compared in one check.
  const auto at = [](Spot spot) { return std::pair(spot.column, spot.row); };
  const std::pair nowhere(0, 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(at(nameSpots[i]), nowhere) << i;
    EXPECT_EQ(at(holdSpots[i]), nowhere) << i;
    EXPECT_EQ(at(buckSpots[i]), nowhere) << i;
    EXPECT_EQ(at(coinColumnSpots[i]), nowhere) << i;
  }
  EXPECT_EQ(lastBuckSlot, 1);
  EXPECT_EQ(statusRow, 16);
  EXPECT_EQ(highlightedColumn, 0);
  EXPECT_FALSE(panelFresh);
  EXPECT_EQ(std::tuple(coinsSpot, creditSpot, stakeSpot), std::tuple(0, 0, 0));
  // The default winnerSpot (35, 20) is where the Winner/Loser lines are read in the later tests.
  EXPECT_EQ(at(winnerSpot), std::pair(35, 20));
  EXPECT_EQ(buckSlot, 1);
  EXPECT_EQ(openTestScreen, nullptr);
  EXPECT_EQ(clearPreviousTest, nullptr);
  EXPECT_EQ(previousTest.hands, 0);
  EXPECT_EQ(previousTest.hand[0].rank, 0) << "no tested hand";
}

// ---- Layout and cards --------------------------------------------------------

TEST_F(TableTest, SlotsLieOnRowTenThirteenColumnsApart) {
  // Slot n starts at column 10 + 13 × (n - 1), so slot 5 starts at 62. The assertions below on the
  // drawn cards pin the same columns.
  const int columns[5] = {10, 23, 36, 49, 62};
  for (int slot = 1; slot <= 5; ++slot) {
    EXPECT_EQ(SlotPosition(slot).column, columns[slot - 1]);
    EXPECT_EQ(SlotPosition(slot).row, 10);
  }
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // Enter in the first betting box plays one coin and deals; Esc then leaves from the hold phase.
  Play(kEnter + kEsc);
  for (int c : columns) {
    // A card spans 8 columns and rows 10 to 15: the top edge is on row 10 and the bottom edge on
    // row 15.
    EXPECT_EQ(Cells(c, 10, 8), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF") << c;
    EXPECT_EQ(Cells(c, 15, 8), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9") << c;
    // The card's left edge column is kNormal and the next column is already face (kInverse), so
    // the face starts one column inside the edge.
    EXPECT_EQ(CellAt(c, 12).attr, kNormal);
    EXPECT_EQ(CellAt(c + 1, 12).attr, kInverse);
  }
  // Slot 5 covers columns 62 to 69, so column 70 keeps the felt.
  EXPECT_EQ(Cells(70, 10, 1), " ") << "slot 5 ends at column 69";
  EXPECT_EQ(Attr(70, 12), kFelt);
}

TEST_F(TableTest, CardFaceShowsRankAndSuitInTheCorner) {
  struct Case {
    const char* rank;
    char suit;
    int suitColumn;  // offset of the suit from the card's left edge
    uint8_t suitAttr;
  } cases[] = {{"10", 3, 3, kRed}, {"A", 6, 2, kInverse}, {"9", 4, 2, kRed}, {"K", 5, 2, kInverse}};
  for (const Case& c : cases) {
    // Every case draws at the same spot, so the console is wiped first to stop one case's
    // leftovers from satisfying the next case's checks.
    platform::ResetConsoleState();
    // The arguments are row, then column; the final 1 draws the face. The card-back test passes 0
    // here.
    DrawTextCard(10, 23, c.rank, std::string(1, c.suit), 1);
    EXPECT_EQ(CellAt(23, 11).ch, 0xB3);
    EXPECT_EQ(Attr(23, 11), kNormal);
    EXPECT_EQ(Cells(24, 11, static_cast<int>(std::string_view(c.rank).size())), c.rank);
    EXPECT_EQ(Attr(24, 11), kInverse);
    EXPECT_EQ(CellAt(23 + c.suitColumn, 11).ch, static_cast<uint8_t>(c.suit)) << c.rank;
    EXPECT_EQ(Attr(23 + c.suitColumn, 11), c.suitAttr) << c.rank;
    // Past the suit, the corner row must be blank face up to column 29. Column 30 is the card's
    // right edge.
    for (int col = 23 + c.suitColumn + 1; col <= 29; ++col)
      EXPECT_TRUE(Clean(col, 11)) << c.rank << col;
    EXPECT_EQ(CellAt(30, 11).ch, 0xB3);
    for (int row = 12; row <= 14; ++row)
      for (int col = 24; col <= 29; ++col) EXPECT_TRUE(Clean(col, row));
  }
}

TEST_F(TableTest, CardBackIsShadedInNormalColours) {
  // A face-down card drawn at row 3, column 12: its rank and suit must not appear anywhere on it.
  DrawTextCard(3, 12, "Q", "\x05", 0);
  EXPECT_EQ(Cells(12, 3, 8), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  for (int row = 4; row <= 7; ++row) {
    EXPECT_EQ(Cells(12, row, 8), "\xB3\xB0\xB0\xB0\xB0\xB0\xB0\xB3") << row;
    for (int col = 12; col <= 19; ++col) EXPECT_EQ(Attr(col, row), kNormal);
  }
  EXPECT_EQ(Cells(12, 8, 8), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  // Drawing a card leaves the cursor hidden.
  EXPECT_EQ(platform::GetCursorShape(), console::kHiddenCursor);
}

TEST_F(TableTest, CardsMarkedDrawAreShadedAroundTheirLabel) {
  // A Ten's label is two columns wide, so its shading starts one column later.
  Stack({"TH", "9S", "2C", "5D", "KH"});
  // "DD" marks slots 1 and 2 Draw, moving the buck one slot after each mark.
  Play(kEnter + "DD" + kEsc);
  // The Ten's label fills columns 11 and 12, its suit is at 13, and shading begins at 14. A
  // single-character rank such as slot 2's Nine starts shading one column nearer its label.
  EXPECT_EQ(Cells(11, 11, 3), "10\x03");
  EXPECT_EQ(CellAt(13, 11).ch, 3);
  for (int col = 14; col <= 16; ++col) EXPECT_TRUE(Shaded(col, 11)) << col;
  EXPECT_EQ(Cells(24, 11, 2), "9\x06");
  for (int col = 26; col <= 29; ++col) EXPECT_TRUE(Shaded(col, 11)) << col;
  for (int row = 12; row <= 14; ++row)
    for (int col : {11, 16, 24, 29}) EXPECT_TRUE(Shaded(col, row)) << col << "," << row;
  for (int col = 37; col <= 42; ++col) EXPECT_TRUE(Clean(col, 12)) << "slot 3 is still held";
}

TEST_F(TableTest, HoldingAgainCleansTheFaceAndOnlyHoldCardRewritesTheName) {
  // With card names on, held cards carry their name in three 6-character lines on rows 12 to 14.
  console::switches.showCardNames = true;
  Stack({"QD", "9S", "2C", "5D", "KH"});
  // Slots 1 and 2 to Draw, then back to slot 1 and hold it with "H".
  Play(kEnter + "DD" + "\x13\x13" + "H" + kEsc);
  for (int row = 12; row <= 14; ++row)
    for (int col = 11; col <= 16; ++col)
      EXPECT_TRUE(Clean(col, row)) << "H repaints blank, no name";
  EXPECT_TRUE(Shaded(24, 12)) << "slot 2 is still to be drawn";

  // The second half replays from a reset table, so the "R" path is checked without anything left
  // over from the "H" path.
  ResetTable();
  platform::ResetConsoleState();
  console::switches.showCardNames = true;
  Stack({"QD", "9S", "2C", "5D", "KH"});
  Play(kEnter + "DD" + "R" + kEsc);  // HoldAll rewrites the names of the cards marked Draw
  EXPECT_EQ(Cells(11, 12, 6), "Queen ");
  EXPECT_EQ(Cells(11, 13, 6), "of    ");
  EXPECT_EQ(Cells(11, 14, 6), "Diam's");
  EXPECT_EQ(Cells(24, 12, 6), "Nine  ");
  EXPECT_EQ(Attr(11, 12), kInverse);
  EXPECT_EQ(Cells(37, 14, 6), "Clubs ") << "dealt with its name";
}

TEST_F(TableTest, EraseCardsPaintsUpToTheFirstEmptySlot) {
  struct Case {
    int filled;
    int paintedSlots;
  } cases[] = {{0, 1}, {1, 2}, {5, 5}};
  for (const Case& c : cases) {
    platform::ResetConsoleState();
    engine::hand = engine::Hand{};
    // Any filled card value serves here; the case depends only on how many slots hold a card.
    for (int s = 0; s < c.filled; ++s) engine::hand.slots[s] = {5, 3, 1};
    // All five slots get a card first, so a slot that is not painted keeps its kNormal edge and
    // shows as unpainted.
    for (int slot = 1; slot <= 5; ++slot) {
      Spot at = SlotPosition(slot);
      DrawTextCard(at.row, at.column, "7", "\x03", 1);
    }
    EraseCards();
    for (int slot = 1; slot <= 5; ++slot) {
      Spot at = SlotPosition(slot);
      const bool painted = slot <= c.paintedSlots;
      // The top-left and bottom-right corners, (column + 7, row + 5), are checked, so a painted
      // slot must be felt over its whole 8 by 6 area.
      EXPECT_EQ(Attr(at.column, at.row), painted ? 0x20 : kNormal) << c.filled << " slot " << slot;
      EXPECT_EQ(Attr(at.column + 7, at.row + 5), painted ? 0x20 : kNormal);
    }
  }
}

// ---- Hold/Draw boxes and the buck ---------------------------------------------

TEST_F(TableTest, HoldDrawBoxesAndTheBuckFollowTheKeys) {
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // Just after the deal, the table waits in the hold phase with every card marked Hold.
  PlayUntilWaiting(kEnter);
  for (int slot = 1; slot <= 5; ++slot) {
    const int c = SlotPosition(slot).column;
    // Each slot's Hold/Draw box starts one column left of the card and fills rows 17 to 19. The
    // Hold half begins at the slot's column and the Draw half at column + 5.
    EXPECT_EQ(Cells(c - 1, 17, 11), "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(Cells(c - 1, 18, 11),
              "\xB3Hold\xB3"
              "Draw\xB3");
    EXPECT_EQ(Cells(c - 1, 19, 11), "\xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xD9");
    EXPECT_EQ(Attr(c, 18), kInverse) << "every card starts as Hold";
    EXPECT_EQ(Attr(c + 5, 18), kFelt);
  }
  // The buck under slot 1 occupies columns 10 to 19 on rows 20 to 22, in kInverse.
  EXPECT_EQ(Cells(10, 20, 10), " H\x18=Hold  ");
  EXPECT_EQ(Cells(10, 21, 10), " D\x19=Draw  ");
  EXPECT_EQ(Cells(10, 22, 10), " \x11\xC4\xD9=Deal ");
  EXPECT_EQ(Attr(10, 20), kInverse);

  // Down marks slot 1 Draw and moves on; Left twice wraps to slot 5; space
  // moves on from 5 to 1.
  ResetTable();
  platform::ResetConsoleState();
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // Down marks slot 1 Draw and moves the buck to slot 2. Left moves it to slot 1, and the second
  // Left wraps to slot 5, at column 62.
  PlayUntilWaiting(kEnter + "\x18" + "\x13\x13");
  EXPECT_EQ(Attr(10, 18), kFelt);
  EXPECT_EQ(Attr(15, 18), kInverse) << "Draw highlighted";
  // The buck's old place is blanked back to felt when it moves.
  EXPECT_EQ(Cells(10, 20, 10), "          ");
  EXPECT_EQ(Attr(10, 20), kFelt);
  EXPECT_EQ(Cells(62, 20, 10), " H\x18=Hold  ") << "from slot 1 Left wraps to slot 5";
  EXPECT_EQ(lastBuckSlot, 5);

  ResetTable();
  platform::ResetConsoleState();
  Stack({"2H", "5C", "9D", "JS", "KH"});
  PlayUntilWaiting(kEnter + "\x13" + " ");  // 1 -> 5 -> 1
  EXPECT_EQ(lastBuckSlot, 1);
  EXPECT_EQ(Cells(62, 20, 10), "          ");
}

// ---- Panels ------------------------------------------------------------------

TEST_F(TableTest, PayoffPanelShowsTheGenerousTable) {
  // Draws the panel straight onto a cleared table, without a visit, so it is drawn with the
  // default rules and a $1 coin.
  ClearTable();
  DrawPayoffPanel();
  EXPECT_EQ(Cells(1, 1, 10), "\xC9\xCDPayoffs\xCD");
  EXPECT_EQ(Cells(31, 1, 48),
            "\xCD\xCD"
            "1 Coin\xCD\xCD\xCD"
            "2 Coins\xCD\xCD\xCD"
            "3 Coins\xCD\xCD\xCD"
            "4 Coins\xCD\xCD\xCD"
            "5 Coins");
  EXPECT_EQ(CellAt(30, 1).ch, 0xD1);
  EXPECT_EQ(CellAt(30, 5).ch, 0xB3);
  EXPECT_EQ(CellAt(30, 9).ch, 0xCF);
  EXPECT_EQ(CellAt(80, 1).ch, 0xBB);
  // Rows 2 to 8 list the classes from Two Pairs to Straight Flush, each with its multiplier in a
  // 27-column text field.
  EXPECT_EQ(Cells(2, 2, 27), "Two Pairs           2 for 1");
  EXPECT_EQ(Cells(2, 8, 27), "Straight Flush   1000 for 1");
  // Each coin column shows multiplier × coins × coin value: at $1, 1000 for 1 gives 1000 up to
  // 5000.
  EXPECT_EQ(Cells(32, 8, 48), "$   1000  $   2000  $   3000  $   4000  $   5000");
  EXPECT_EQ(Cells(32, 2, 8), "$      2");
  // DrawPayoffPanel records the coin columns 10 apart, starting at column 32, all on row 2.
  const int spots[5] = {32, 42, 52, 62, 72};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(coinColumnSpots[n].column, spots[n]);
    EXPECT_EQ(coinColumnSpots[n].row, 2);
  }
  EXPECT_EQ(Attr(32, 2), kFelt);
}

TEST_F(TableTest, PanelAmountsFollowTheCoin) {
  struct Case {
    double coin;
    double amount;
    const char* text;
  } cases[] = {
      {1.00, 2, "$      2"},      {0.25, 0.50, "$   0.50"},     {0.25, 2.50, "$   2.50"},
      {0.25, 100000, "$ 100000"}, {0.50, 250000.5, "$ 250001"}, {1.00, 12345678, "12345678"},
      {100, 500000, "$ 500000"},
  };
  // A quarter coin prints two decimals. 250000.5 at a 0.50 coin rounds to "$ 250001". 12345678
  // fills all eight columns, so the "$" is left out.
  for (const Case& c : cases) {
    engine::tableRules.coinValue = c.coin;
    EXPECT_EQ(engine::FormatPayoffAmount(c.amount), c.text) << c.coin << " " << c.amount;
  }
  // At $.25, Two Pairs pays 2 × 0.25 = 0.50 for one coin and 2 × 5 × 0.25 = 2.50 for five coins.
  engine::tableRules.coinValue = 0.25;
  DrawPayoffPanel();
  EXPECT_EQ(Cells(32, 2, 8), "$   0.50");
  EXPECT_EQ(Cells(72, 2, 8), "$   2.50");
}

TEST_F(TableTest, CoinLinePlacesItsValuesByTheCoinText) {
  struct Case {
    double coin;
    const char* text;
  } coins[] = {{0.25, ".25"}, {0.50, ".50"}, {1.00, "1"},
               {5.00, "5"},   {10.00, "10"}, {100.00, "100"}};
  // The coin text drops a leading zero for fractional coins and prints no decimals for whole ones.
  for (const Case& c : coins) EXPECT_EQ(engine::CoinText(c.coin), c.text);

  DrawCoinLine();
  // With "$1" the figure fields land at 38 (coins), 48 (credit) and 63 (stake). The longer ".25"
  // moves the coins field two columns right, to 40.
  EXPECT_EQ(Cells(10, 24, 53), "Play $1 Coins  Coins Played   Credit $        Stake $");
  EXPECT_EQ(coinsSpot, 38);
  EXPECT_EQ(creditSpot, 48);
  EXPECT_EQ(stakeSpot, 63);
  engine::coinsPlayed = 3;
  engine::tableRules.stake = -12.50;
  ShowCoinsPlayed();
  ShowCredit();
  ShowStake();
  EXPECT_EQ(Cells(38, 24, 1), "3");
  // Credit is coinsPlayed × coinValue, so 3 coins at $1 give "  3.00" in a 6-column field. The
  // stake sits right-aligned in 9 columns, with "-" when it is below zero.
  EXPECT_EQ(Cells(48, 24, 6), "  3.00");
  EXPECT_EQ(Cells(63, 24, 9), "   -12.50");
  EXPECT_EQ(Attr(63, 24), kPlain);
  engine::tableRules.stake = 1234567.25;
  ShowStake();
  // A stake wider than its 9 columns is printed in full rather than cut.
  EXPECT_EQ(Cells(63, 24, 10), "1234567.25") << "a large stake runs past column 71";

  platform::ResetConsoleState();
  engine::tableRules.coinValue = 0.25;
  DrawCoinLine();
  EXPECT_EQ(Cells(10, 24, 15), "Play $.25 Coins");
  EXPECT_EQ(coinsSpot, 40);
}

TEST_F(TableTest, ValuesWiderThanTheirFieldsStayInTheirRows) {
  // A hand-edited rules file can hold any multiplier and any stake.
  engine::tableRules.payoffMultipliers[0] = INT32_MIN;
  engine::tableRules.payoffMultipliers[6] = INT32_MAX;
  engine::tableRules.stake = 1e30;
  engine::coinsPlayed = 5;
  ClearTable();
  DrawPayoffPanel();
  DrawCoinLine();
  HighlightCoinColumn(5);
  ShowCoinsPlayed();
  ShowCredit();
  ShowStake();
  // If anything had scrolled, "Payoffs" would no longer be on row 1, and the left border on rows 3
  // to 8 would have been overwritten.
  EXPECT_EQ(Cells(3, 1, 7), "Payoffs") << "the screen must not scroll";
  for (int row = 3; row <= 8; ++row)
    EXPECT_EQ(CellAt(1, row).ch, 0xBA) << "row " << row << " was overwritten";
  EXPECT_EQ(Cells(1, 9, 1), "\xC8");
  EXPECT_EQ(Cells(2, 2, 17), "Two Pairs       -") << "the wide multiplier shows from its place on";
  // The huge stake still starts at column 63, and its digits run on to the right.
  EXPECT_EQ(Cells(63, 24, 9), "100000000") << "the stake overflows to the right";
  EXPECT_EQ(Cells(1, 25, 80), std::string(80, ' ')) << "nothing wraps onto row 25";
}

TEST_F(TableTest, HighlightMovesBetweenCoinColumns) {
  ClearTable();
  DrawPayoffPanel();
  // Column 3 is the one at column 52. Its highlight spans columns 52 to 59 on rows 2 to 8.
  HighlightCoinColumn(3);
  EXPECT_EQ(Attr(52, 2), kInverse);
  EXPECT_EQ(Attr(59, 8), kInverse);
  // With panelFresh false, moving the highlight to column 5 is expected to repaint column 3 back
  // in kFelt.
  panelFresh = false;
  HighlightCoinColumn(5);
  for (int row = 2; row <= 8; ++row) {
    EXPECT_EQ(Attr(52, row), kFelt) << row;
    EXPECT_EQ(Attr(72, row), kInverse) << row;
  }
  EXPECT_EQ(highlightedColumn, 5);
  // The same column again leaves the screen alone.
  console::textAttribute = kFelt;
  // Repainting column 5 in kFelt without changing highlightedColumn shows that a second
  // HighlightCoinColumn(5) writes nothing. Column 0 is also ignored, and the remembered column
  // stays 5.
  WriteCoinColumn(5);
  HighlightCoinColumn(5);
  EXPECT_EQ(Attr(72, 2), kFelt);
  HighlightCoinColumn(0);
  EXPECT_EQ(highlightedColumn, 5);
}

TEST_F(TableTest, ReopenedTableHighlightsTheRememberedColumnAgain) {
  // The first visit leaves column 3 remembered. The console is wiped but the table state is not,
  // so the second visit must draw the highlight again even though highlightedColumn already equals
  // 3.
  Stack({"2H", "5C", "9D", "JS", "KH"});
  Play("3" + kEnter + kEsc);
  ASSERT_EQ(highlightedColumn, 3);
  platform::ResetConsoleState();
  Stack({"2H", "5C", "9D", "JS", "KH"});
  PlayUntilWaiting("3");
  EXPECT_EQ(Attr(52, 2), kInverse) << "the fresh panel gets the highlight again";
}

TEST_F(TableTest, WinnerLineBlinksOnlyForAWinner) {
  struct Case {
    std::vector<std::string_view> hand;
    const char* first;
    const char* category;
    const char* detail;
    bool blink;
  } cases[] = {
      {{"KH", "KD", "2C", "7S", "9H"}, " Winner   ", " One Pair ", " Kings    ", true},
      {{"3H", "3D", "2C", "2S", "9H"}, " Winner   ", " Two Pairs", " Threes Up", true},
      {{"TH", "TD", "2C", "7S", "9H"}, " Loser    ", " One Pair ", " Tens     ", false},
  };
  for (const Case& c : cases) {
    ResetTable();
    platform::ResetConsoleState();
    Stack(c.hand);
    // "R" holds every card and the second Enter draws none, so the dealt hand is the one that is
    // scored.
    Play(kEnter + "R" + kEnter + kEsc);  // hold all, draw nothing
    EXPECT_EQ(Cells(35, 20, 10), c.first);
    EXPECT_EQ(Cells(35, 21, 10), c.category);
    EXPECT_EQ(Cells(35, 22, 10), c.detail);
    for (int row = 20; row <= 22; ++row)
      EXPECT_EQ(Attr(35, row), c.blink ? kInverse | 0x80 : kInverse) << c.first << row;
  }
}

TEST_F(TableTest, KeyLinesAndTheFirstBettingBox) {
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // With an empty script, the table stops at its first key wait, in the first betting box.
  PlayUntilWaiting("");
  EXPECT_EQ(Cells(8, 11, 1), "\xC9");
  EXPECT_EQ(Cells(70, 14, 1), "\xBC");
  EXPECT_EQ(Cells(10, 12, Width(betKeyLine)), betKeyLine);
  EXPECT_EQ(Cells(10, 13, 16), "It's your bet \x10 ");
  EXPECT_EQ(Attr(10, 13), kInverse);
  // The prompt starts at column 10 and is 16 columns wide, so the cursor waits at 26.
  EXPECT_EQ(platform::WhereX(), 26) << "the cursor waits after the prompt";
  EXPECT_EQ(platform::GetCursorShape(), console::display.startCursorShape);
  EXPECT_EQ(Cells(CentredStart(betKeyLine), 25, Width(betKeyLine)), betKeyLine);
  EXPECT_EQ(Attr(1, 25), kInverse);

  ResetTable();
  platform::ResetConsoleState();
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // Once the deal has happened, the betting box on rows 11 to 14 is erased to felt, and row 25
  // switches to the hold phase's key line.
  PlayUntilWaiting(kEnter);
  EXPECT_EQ(Cells(CentredStart(handKeyLine), 25, Width(handKeyLine)), handKeyLine);
  EXPECT_EQ(Cells(8, 11, 1), " ") << "the box is gone";
  EXPECT_EQ(Attr(8, 11), kFelt);
}

TEST_F(TableTest, BeforeDrawLineNamesTheHandAndItsDraws) {
  struct Case {
    std::vector<std::string_view> hand;
    const char* line;
  } cases[] = {
      {{"JH", "JS", "2H", "7H", "9H"}, "Before draw:  One Pair, Jacks, come flush"},
      {{"9C", "8D", "7S", "6H", "KC"}, "Before draw:  High Card, King, come straight"},
      {{"9H", "8H", "7H", "6H", "KC"}, "Before draw:  High Card, King, come straight, come flush"},
      {{"9C", "8D", "7S", "6H", "5C"}, "Before draw:  Straight, Nine Hi"},
  };
  for (const Case& c : cases) {
    ResetTable();
    platform::ResetConsoleState();
    Stack(c.hand);
    PlayUntilWaiting(kEnter);
    const std::string line = c.line;
    // For the first case, the 41-character line starts at column 20, and the cell before it must
    // be blank felt.
    const int start = CentredStart(line);
    EXPECT_EQ(Cells(start, 16, Width(line)), line);
    EXPECT_EQ(Cells(start - 1, 16, 1), " ");
    EXPECT_EQ(Attr(start, 16), kFelt);
  }
  // The evaluator's categoryName is held without leading spaces, matching the text the line shows.
  EXPECT_EQ(engine::playerEval.categoryName.view(), "Straight") << "left trimmed";
}

// ---- Betting -----------------------------------------------------------------

TEST_F(TableTest, EnterInTheFirstBoxPlaysOneCoin) {
  Stack({"2H", "5C", "9D", "JS", "KH"});
  Play(kEnter + kEsc);
  // Play starts from a stake of 500, and one $1 coin leaves 499.
  EXPECT_EQ(Stake(), 499.00);
  EXPECT_EQ(engine::coinsPlayed, 1);
  EXPECT_EQ(engine::lastCoins, 1);
  EXPECT_EQ(Cells(38, 24, 1), "1");
  EXPECT_EQ(Cells(48, 24, 6), "  1.00");
  EXPECT_EQ(Cells(63, 24, 9), "   499.00");
  EXPECT_EQ(Attr(32, 2), kInverse) << "column 1 highlighted";
  // Five cards dealt make five clicks and leave deck.next at 6.
  EXPECT_EQ(DealClicks(), 5);
  EXPECT_EQ(engine::deck.next, 6);
}

TEST_F(TableTest, SixthCoinBeeps) {
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // The sixth "+" finds five coins already in, so it beeps, charges nothing, and makes no coin
  // cue.
  PlayUntilWaiting("++++++");
  EXPECT_EQ(engine::coinsPlayed, 5);
  EXPECT_EQ(Stake(), 495.00);
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(CoinCues(), 5);
  EXPECT_EQ(Attr(72, 2), kInverse);
  EXPECT_EQ(Attr(62, 2), kFelt);
  EXPECT_EQ(Cells(63, 24, 9), "   495.00");
}

TEST_F(TableTest, DigitsSetTheBetAndChargeTheDifference) {
  Stack({"2H", "5C", "9D", "JS", "KH"});
  PlayUntilWaiting("3");
  EXPECT_EQ(Stake(), 497.00);
  ASSERT_EQ(CoinCues(), 3);
  // Each coin cue lasts 91 ms; the next one follows 100 ms after it ends.
  std::vector<int64_t> cueStarts;
  int seen = 0;
  // Only the first event of each cue's pair is kept, so the cueStarts entries are the cue start
  // times.
  for (const auto& e : fe.sounds)
    if (e.kind == SoundEvent::kTone && e.value == 528 && seen++ % 2 == 0)
      cueStarts.push_back(e.atMs);
  // 191 ms is the 91 ms cue plus the 100 ms gap before the next cue.
  EXPECT_EQ(cueStarts[1] - cueStarts[0], 191);
  EXPECT_EQ(cueStarts[2] - cueStarts[1], 191);

  ResetTable();
  platform::ResetConsoleState();
  fe.sounds.clear();
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // "3" puts three coins in; "1" then sets the bet to one coin, refunds two and plays one more
  // cue, for 4 cues in all.
  Play("31" + kEnter + kEsc);
  EXPECT_EQ(CoinCues(), 4) << "three, then one";
  EXPECT_EQ(Stake(), 499.00) << "two coin values came back";
  EXPECT_EQ(engine::coinsPlayed, 1);
  EXPECT_EQ(Attr(32, 2), kInverse);
  EXPECT_EQ(Attr(52, 2), kFelt);
}

TEST_F(TableTest, MinusAfterAFiveCoinHandForgetsTheBigBet) {
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // Hand 1: five coins, hold all, no win. Hand 2: "+" then "-" leaves one
  // coin in; a second "-" finds a one-coin history and beeps.
  Play("5" + kEnter + "R" + kEnter + "+--" + kEnter + kEsc);
  // 500 - 5 - 1 = 494: the five-coin losing hand, then the one coin that stays in.
  EXPECT_EQ(Stake(), 494.00);
  EXPECT_EQ(engine::coinsPlayed, 1);
  EXPECT_EQ(engine::lastCoins, 1);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(TableTest, MinusKeysAtTheLimits) {
  struct Case {
    std::string keys;
    double stake;
    int coins;
    int beeps;
  } cases[] = {
      {"-", 499.00, 1, 1},   // nothing to take back, last hand one coin: beep, then Enter plays one
      {"3-", 498.00, 2, 0},  // one coin back
      {"+-", 499.00, 1, 1},  // at one coin with a one-coin history
  };
  for (const Case& c : cases) {
    ResetTable();
    platform::ResetConsoleState();
    fe.sounds.clear();
    Stack({"2H", "5C", "9D", "JS", "KH"});
    // Each case adds Enter to play whatever bet is left and Esc to leave from the hold phase.
    Play(c.keys + kEnter + kEsc);
    EXPECT_EQ(Stake(), c.stake) << c.keys;
    EXPECT_EQ(engine::coinsPlayed, c.coins) << c.keys;
    EXPECT_EQ(Beeps(), c.beeps) << c.keys;
  }
}

TEST_F(TableTest, EscInABettingPhaseGivesTheCoinsBack) {
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // The four coins come back, so the stake is the starting 500.
  Play("4" + kEsc);
  EXPECT_EQ(Stake(), 500.00);

  ResetTable();
  platform::ResetConsoleState();
  Stack({"2H", "5C", "9D", "JS", "KH"});
  // A losing hand of two coins, then three coins in and Esc.
  Play("2" + kEnter + "R" + kEnter + "+++" + kEsc);
  // 500 - 2 for the losing hand; the three coins put in afterwards are refunded.
  EXPECT_EQ(Stake(), 498.00);
}

TEST_F(TableTest, EnterInALaterBettingPhaseRepeatsTheBet) {
  Stack({"2H", "5C", "9D", "JS", "KH"});
  Play("3" + kEnter + "R" + kEnter + kEnter + kEsc);
  // 500 - 3 - 3: Enter in the second betting box repeats the three-coin bet.
  EXPECT_EQ(Stake(), 494.00);
  EXPECT_EQ(engine::coinsPlayed, 3);
  EXPECT_EQ(Cells(38, 24, 1), "3");
  EXPECT_EQ(Cells(48, 24, 6), "  3.00");
  EXPECT_EQ(CoinCues(), 3) << "the repeated bet makes no coin sound";
}

// ---- Hold phase, draw and payment --------------------------------------------

TEST_F(TableTest, EscInTheHoldPhaseLeavesWithoutADraw) {
  // The three Aces after the five dealt cards would be the draws; Esc in the hold phase means none
  // of them is dealt.
  Stack({"KH", "KD", "2C", "7S", "9H", "AS", "AD", "AC"});
  Play(kEnter + "\x18" + kEsc);
  EXPECT_EQ(Stake(), 499.00) << "the coin stays spent, the pair is not paid";
  EXPECT_EQ(engine::deck.next, 6) << "no card was drawn";
  EXPECT_EQ(Cells(35, 20, 10), "          ");
  // Slot 1 was marked Draw by Down before the Esc, and the mark stays.
  EXPECT_EQ(engine::hand.slots[0].held, 0);
}

TEST_F(TableTest, DrawReplacesTheCardsMarkedDrawInSlotOrder) {
  Stack({"KH", "2C", "KD", "7S", "9H", "KS", "4D"});
  // Space moves to slot 2, "D" marks it Draw and moves to 3, space moves to 4, and "D" marks it.
  // The draw then gives slot 2 the first replacement (KS) and slot 4 the next one (4D).
  Play(kEnter + " D D" + kEnter + kEsc);  // slots 2 and 4 to Draw
  EXPECT_EQ(Cells(24, 11, 2), "K\x06");
  EXPECT_EQ(Cells(50, 11, 2), "4\x04");
  EXPECT_EQ(Cells(11, 11, 2), "K\x03");
  EXPECT_EQ(Cells(37, 11, 2), "K\x04");
  // Seven clicks: the five dealt cards plus two replacements.
  EXPECT_EQ(DealClicks(), 7);
  EXPECT_EQ(Cells(35, 21, 10), " Trips    ");
  // Three Kings pay 3 for one coin.
  EXPECT_EQ(Stake(), 499.00 + 3.00);
  EXPECT_EQ(Cells(63, 24, 9), "   502.00");
  EXPECT_EQ(Cells(10, 20, 10), "          ") << "the buck is gone";
}

TEST_F(TableTest, HoldingAllCardsDrawsNothingAndScoresTheDealtHand) {
  Stack({"KH", "KD", "2C", "7S", "9H"});
  Play(kEnter + kEnter + kEsc);
  EXPECT_EQ(engine::deck.next, 6);
  EXPECT_EQ(DealClicks(), 5);
  EXPECT_EQ(Cells(35, 20, 10), " Winner   ");
  // A pair of Kings pays 1 for one coin, so the stake comes back to 500.
  EXPECT_EQ(Stake(), 500.00) << "a pair of Kings pays the coin back";
}

TEST_F(TableTest, AutoHoldKeepsWhatMakesTheHand) {
  struct Case {
    std::vector<std::string_view> hand;
    std::string before;  // keys before "T"
    const char* held;    // per slot: H or D after "T"
  } cases[] = {
      {{"3H", "3D", "2C", "2S", "9H"}, "", "HHHHD"},
      {{"9C", "8D", "7S", "6H", "5C"}, "\x18", "DHHHH"},      // a straight: no mark changes
      {{"3H", "KD", "3C", "QS", "9H"}, "", "HDHDD"},          // a low pair
      {{"2H", "KD", "4C", "QS", "9H"}, "", "DHDDD"},          // the highest card
      {{"5H", "5D", "AC", "5S", "5C"}, "", "HHDHH"},          // four of a kind
      {{"5H", "5D", "AC", "5S", "AD"}, "\x18\x18", "DDHHH"},  // full house: untouched
  };
  for (const Case& c : cases) {
    ResetTable();
    platform::ResetConsoleState();
    Stack(c.hand);
    // "T" re-marks the cards according to the hand; the cases show both where it changes marks and
    // where it leaves them alone.
    PlayUntilWaiting(kEnter + c.before + "T");
    std::string marks;
    for (int slot = 1; slot <= 5; ++slot) {
      marks += engine::hand.slots[slot - 1].held ? 'H' : 'D';
      const int col = SlotPosition(slot).column;
      // Each slot's Hold half must be highlighted exactly when its card is held.
      EXPECT_EQ(Attr(col, 18), engine::hand.slots[slot - 1].held ? kInverse : kFelt);
    }
    EXPECT_EQ(marks, c.held) << c.hand[0] << c.hand[1] << c.hand[2] << c.hand[3] << c.hand[4];
  }
}

TEST_F(TableTest, WinIsCountedUpWithTheWinCue) {
  Stack({"3H", "3D", "2C", "2S", "9H"});
  // Five coins on two pairs: the stake counts 495 -> 500 -> 505.
  Play("5" + kEnter + kEnter + kEsc);
  // One win cue for each step of the count-up.
  EXPECT_EQ(WinCues(), 2);
  EXPECT_EQ(Stake(), 505.00);
  EXPECT_EQ(Cells(63, 24, 9), "   505.00");

  // Without pacing there is no count-up at all.
  ResetTable();
  platform::ResetConsoleState();
  fe.sounds.clear();
  // dealPacing off: the table is expected to pay the full win at once, with no count-up steps.
  engine::dealPacing = false;
  Stack({"3H", "3D", "2C", "2S", "9H"});
  Play("5" + kEnter + kEnter + kEsc);
  EXPECT_EQ(WinCues(), 0);
  EXPECT_EQ(Stake(), 505.00);
}

TEST_F(TableTest, KeyDuringTheCountUpStopsItAndDealsTheNextHand) {
  // A flush on one coin pays 8: eight steps of one dollar, 250 ms apart.
  Stack({"2H", "5H", "9H", "JH", "KH"});
  Play(kEnter + kEnter + kEsc);
  ASSERT_EQ(WinCues(), 8);
  // Records when the first win cue sounded, so the second run can press a key 1 ms after that cue
  // began.
  int64_t firstCue = -1;
  for (const auto& e : fe.sounds)
    if (e.kind == SoundEvent::kTone && e.value == 728) {
      firstCue = e.atMs;
      break;
    }

  ResetTable();
  platform::ResetConsoleState();
  fe.sounds.clear();
  // The clock is reset so the second run's times line up with those of the first.
  fe.nowMs = 0;
  Stack({"2H", "5H", "9H", "JH", "KH"});
  fe.TypeAt(firstCue + 1, '\r');  // during the first step
  Play(kEnter + kEnter + kEsc);   // the Esc now leaves the second hand's hold phase
  EXPECT_EQ(WinCues(), 1);
  EXPECT_EQ(DealClicks(), 10) << "the Enter dealt the next hand";
  // The key stops the count-up after one step, yet the whole 8 is credited: 499 + 8 - 1 = 506 once
  // the repeated bet is in.
  EXPECT_EQ(Stake(), 499.00 + 8.00 - 1.00) << "same bet again";
  EXPECT_EQ(Cells(63, 24, 9), "   506.00");
}

// ---- The coach off -------------------------------------------------------------

// With the coach off, a visit draws exactly what it drew before the coach
// existed: the screens below were captured from the table as it was then, in
// the middle of a second hand after a paid hand with draws and F4 pressed
// (no key before the coach). TALMOREX_WRITE_CAPTURE=1 writes them anew.
TEST_F(TableTest, CoachOffLeavesTheScreensAsCaptured) {
  engine::coachOn = false;
  // An extended key is a zero byte followed by its code.
  const std::string f4 = std::string(1, '\0') + "\x3E";
  const std::string scripts[] = {
      "2" + kEnter + " D D" + f4 + kEnter,                  // waiting for the next bet
      "2" + kEnter + " D D" + f4 + kEnter + kEnter + "HD",  // the next hand's hold phase
  };
  std::string captured;
  for (const std::string& keys : scripts) {
    ResetTable();
    platform::ResetConsoleState();
    Stack({"KH", "2C", "KD", "7S", "9H", "KS", "4D"});
    // Each script is played from a reset table onto the same stacked deck. The two screens are
    // appended in order, making 50 lines of capture.
    PlayUntilWaiting(keys);
    captured += ScreenCapture();
  }
  const std::string path = std::string(TALMOREX_TEXTTABLE_TESTDATA) + "/coach_off_screens.txt";
  // With the variable set, the capture is written and the test fails, so a rewrite can never count
  // as a pass.
  if (std::getenv("TALMOREX_WRITE_CAPTURE") != nullptr) {
    std::ofstream(path) << captured;
    FAIL() << "capture written to " << path;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream expected;
  expected << in.rdbuf();
  std::istringstream want(expected.str()), got(captured);
  std::string wantLine, gotLine;
  for (int line = 1; std::getline(want, wantLine); ++line) {
    ASSERT_TRUE(std::getline(got, gotLine));
    EXPECT_EQ(gotLine, wantLine) << "screen " << (line - 1) / 25 + 1 << ", row "
                                 << (line - 1) % 25 + 1;
  }
  // The captured text must not run past the file: extra lines mean an extra screen.
  EXPECT_FALSE(std::getline(got, gotLine)) << "more screens than captured";
}

// ---- Screens opened from the table -----------------------------------------

std::vector<std::string> opened;

TEST_F(TableTest, HelpAndHandTestKeysCallTheirScreensWhenInstalled) {
  // The same keys are played without and with the screens installed. Without them, F1 and F2 must
  // still leave the visit running.
  for (bool installed : {false, true}) {
    ResetTable();
    platform::ResetConsoleState();
    opened.clear();
    if (installed) {
      // The viewer records file, topic and its two flags, so the test can check both which help it
      // was asked for and how.
      console::SetDocumentViewer(
          [](std::string_view file, std::string_view topic, bool licence, bool keep) {
            opened.push_back(std::string(file) + "/" + std::string(topic) +
                             (licence ? "/licence" : "") + (keep ? "/keep" : ""));
          });
      openTestScreen = [] { opened.push_back("test"); };
      clearPreviousTest = [] { opened.push_back("clear"); };
    }
    Stack({"2H", "5C", "9D", "JS", "KH"});
    // F1 in the betting phase opens help but must not bet: the stake check below shows only the
    // later Enter played a coin.
    fe.TypeExtended(0x3B);  // F1 while betting: help, then the phase goes on
    fe.Type(kEnter);
    fe.TypeExtended(0x3B);  // F1 in the hold phase
    fe.TypeExtended(0x3C);  // F2
    fe.Type(kEsc);
    PlayTextTable();
    EXPECT_EQ(fe.KeysLeft(), 0u);
    EXPECT_EQ(Stake(), 499.00) << "F1 did not deal";
    // "clear" comes first in the list, so clearPreviousTest is called before the first key is
    // handled. F1 shows PLAYING while betting and BUCK in the hold phase, and F2 opens the test
    // screen.
    const std::vector<std::string> expected =
        installed ? std::vector<std::string>{"clear", "TALMOREX.HLP/PLAYING/keep",
                                             "TALMOREX.HLP/BUCK/keep", "test"}
                  : std::vector<std::string>{};
    EXPECT_EQ(opened, expected);
  }
}

// ---- The coach ------------------------------------------------------------------

class CoachTableTest : public TableTest {
 protected:
  // The coach is switched on and its record is emptied before each coach test.
  void SetUp() override {
    TableTest::SetUp();
    engine::coachOn = true;
    engine::coachRecord = engine::CoachRecord{};
  }
  // TearDown switches the coach back off and empties its record, so no other TableTest inherits
  // them.
  void TearDown() override {
    engine::coachOn = false;
    engine::coachRecord = engine::CoachRecord{};
    TableTest::TearDown();
  }
  static constexpr int kCoachRow = 23;
  // Row 23 with the spaces trimmed from both ends; a blank row gives "".
  static std::string CoachRow() {
    std::string row = Text(1, kCoachRow, 80);
    const size_t first = row.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return row.substr(first, row.find_last_not_of(' ') - first + 1);
  }
  // Four decimals, the precision the coach's lines are compared at.
  static std::string Fixed(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4Lf", value);
    return text;
  }
  // The analysis of the dealt hand at the coins played, made here apart from
  // the coach.
  static engine::HandAnalysis Analysis(engine::PayTable& table) {
    // Rebuilds the dealt hand's card codes and a pay table for the current coinsPlayed. The
    // coach's figures are then checked against an analysis computed independently here.
    uint8_t codes[5];
    for (int s = 0; s < 5; ++s)
      codes[s] = static_cast<uint8_t>(engine::CardCode(engine::hand.slots[s]));
    table = engine::MakePayTable(engine::tableRules, engine::coinsPlayed);
    return engine::AnalyseHand(codes, table);
  }
};

const std::string kF3 = std::string(1, '\0') + "\x3D";
const std::string kF4 = std::string(1, '\0') + "\x3E";

TEST_F(CoachTableTest, LineShowsTheMarkedHoldsValueAsTheMarksChange) {
  Stack({"JH", "QH", "KH", "4C", "9S"});
  // Three coins; the marks go from all held to the three hearts held.
  const std::string marks[] = {"", "   D", "D"};
  // Bit s is set when slot s + 1 is held. "   D" moves to slot 4 and marks it Draw, giving 0x17;
  // the next "D" marks slot 5, giving 0x07.
  const uint8_t masks[] = {0x1F, 0x17, 0x07};
  // The keys accumulate, so each step replays the whole script from a reset table.
  std::string keys = "3" + kEnter;
  for (int step = 0; step < 3; ++step) {
    keys += marks[step];
    ResetTable();
    platform::ResetConsoleState();
    Stack({"JH", "QH", "KH", "4C", "9S"});
    PlayUntilWaiting(keys);
    engine::PayTable table;
    const engine::HandAnalysis analysis = Analysis(table);
    // Dividing by the three-coin bet puts both figures in value per coin.
    const long double bet = 3 * engine::tableRules.coinValue;
    const std::string expected = "Your hold " + Fixed(analysis.holds[masks[step]].expected / bet) +
                                 " per coin  Best " + Fixed(analysis.holds[0x07].expected / bet) +
                                 ": J\x03 Q\x03 K\x03";
    // Holding J, Q and K of hearts (0x07) is the analysis's top-ranked hold.
    EXPECT_EQ(analysis.ranking[0], 0x07);
    EXPECT_EQ(CoachRow(), expected) << "step " << step;
    EXPECT_EQ(Attr(1, kCoachRow), kFelt);
  }
}

TEST_F(CoachTableTest, QuestionOnlyForAMisplayAndYDrawsNOrEscReturns) {
  struct Case {
    std::string keys;  // after the deal, ending with the draw key
    bool asked;
    std::string answer;  // "" when not asked
    bool drawn;          // the draw happened
    int clicks;          // deal clicks by the end
  } cases[] = {
      {"   DD" + kEnter, false, "", true, 7},  // the three hearts: best, no question
      {"+", true, "Y", true, 5},               // pat: worth less, Y draws
      {"DDD" + kEnter, true, "Y", true, 8},    // the hearts thrown: Y draws three
      {kEnter, true, "N", false, 5},           // N: back to marking, nothing drawn
      {kEnter, true, kEsc, false, 5},          // Esc: as N, never a draw
  };
  for (const Case& c : cases) {
    ResetTable();
    platform::ResetConsoleState();
    fe.sounds.clear();
    // JC, 2S and 3D are the replacements, in the order the draw takes them.
    Stack({"JH", "QH", "KH", "4C", "9S", "JC", "2S", "3D"});
    PlayUntilWaiting(kEnter + c.keys);
    engine::PayTable table;
    const engine::HandAnalysis analysis = Analysis(table);
    if (c.asked) {
      uint8_t marked = 0;
      // The mask is built the same way the masks are indexed: bit s for slot s + 1 held.
      for (int s = 0; s < 5; ++s) marked |= engine::hand.slots[s].held << s;
      EXPECT_EQ(CoachRow(), "Best is J\x03 Q\x03 K\x03 (" +
                                Fixed(analysis.holds[0x07].expected / table.bet) + "); yours " +
                                Fixed(analysis.holds[marked].expected / table.bet) +
                                ".  Draw anyway? Y/N")
          << c.keys;
      // The question appears before any card is drawn.
      EXPECT_EQ(engine::deck.next, 6) << "nothing drawn before the answer";
      ResetTable();
      platform::ResetConsoleState();
      fe.sounds.clear();
      Stack({"JH", "QH", "KH", "4C", "9S", "JC", "2S", "3D"});
      // The run is replayed with the answer. The "X" before it must leave the question waiting.
      PlayUntilWaiting(kEnter + c.keys + "X" + c.answer);  // any other key is no answer
    }
    EXPECT_EQ(DealClicks(), c.clicks) << c.keys;
    // The winner line is filled only after a draw has happened.
    EXPECT_EQ(Cells(35, 20, 10) != "          ", c.drawn) << "the winner line " << c.keys;
    if (c.drawn) EXPECT_EQ(CoachRow(), engine::coachBetLine) << "the next bet: " << c.keys;
    else EXPECT_EQ(CoachRow().substr(0, 10), "Your hold ") << "marking again: " << c.keys;
  }
}

// F3 turns the coach on and off in either phase and deals nothing; with it
// off the coach's row is blank again and F4 is no coach key.
TEST_F(CoachTableTest, F3TogglesInEitherPhase) {
  // The coach starts off here, so F3 is shown switching it on.
  engine::coachOn = false;
  Stack({"JH", "QH", "KH", "4C", "9S"});
  PlayUntilWaiting(kF3);
  EXPECT_TRUE(engine::coachOn);
  EXPECT_EQ(CoachRow(), engine::coachBetLine);
  EXPECT_EQ(Stake(), 500.00) << "F3 put in no coin and dealt nothing";

  ResetTable();
  platform::ResetConsoleState();
  engine::coachOn = false;
  Stack({"JH", "QH", "KH", "4C", "9S"});
  PlayUntilWaiting(kEnter + kF3);
  EXPECT_EQ(CoachRow().substr(0, 10), "Your hold ");
  ResetTable();
  platform::ResetConsoleState();
  fe.sounds.clear();
  Stack({"JH", "QH", "KH", "4C", "9S"});
  // F3 switches the coach off, after which F4 is not a coach key, and "+" then stands pat with no
  // question asked.
  PlayUntilWaiting(kEnter + kF3 + kF4 + "+");
  EXPECT_FALSE(engine::coachOn);
  EXPECT_EQ(CoachRow(), "");
  EXPECT_EQ(DealClicks(), 5) << "pat without a question";
  EXPECT_EQ(engine::coachRecord.hands, 0) << "a hand drawn with the coach off is not recorded";
}

// Three hands, each in a visit of its own so each can be stacked: the record
// counts what the table paid and what the analysis says of the holds.
TEST_F(CoachTableTest, SessionRecordAddsUpOverStackedHands) {
  struct Hand {
    std::vector<std::string_view> cards;
    std::string keys;  // bet, deal, marks, draw (and answer)
    uint8_t marked;
    int coins;
  } hands[] = {
      {{"JH", "QH", "KH", "4C", "9S", "JC", "2S"}, "5" + kEnter + "   DD" + kEnter, 0x07, 5},
      {{"JH", "QH", "KH", "4C", "9S", "5D", "7C", "3S"},
       "2" + kEnter + "DDD" + kEnter + "Y",
       0x18,
       2},
      {{"AS", "AH", "AD", "3C", "3S"}, "3" + kEnter + kEnter, 0x1F, 3},
  };
  // These totals, in coins, rebuild the record by hand for comparison with coachRecord.
  long double stakeGain = 0, expected = 0, perfect = 0;
  int misplays = 0;
  for (const Hand& h : hands) {
    ResetTable();
    platform::ResetConsoleState();
    Stack(h.cards);
    const double before = Stake();
    PlayUntilWaiting(h.keys);
    // Stake after minus stake before, plus the coins bet. For the full house: 500 goes to 497,
    // then to 602, and 602 - 500 + 3 = 105.
    stakeGain += Stake() - before + h.coins;  // what the draw paid
    // The dealt hand again, for its analysis.
    engine::test::SetHand(std::string(h.cards[0]) + " " + std::string(h.cards[1]) + " " +
                          std::string(h.cards[2]) + " " + std::string(h.cards[3]) + " " +
                          std::string(h.cards[4]));
    // The pay table used by Analysis depends on coinsPlayed, so it is set to the coins bet on that
    // hand.
    engine::coinsPlayed = static_cast<int16_t>(h.coins);
    engine::PayTable table;
    const engine::HandAnalysis analysis = Analysis(table);
    // Dividing by the coin value, not by the bet, gives coins for the whole hand, matching what
    // coinsOut counts.
    expected += analysis.holds[h.marked].expected / engine::tableRules.coinValue;
    perfect += analysis.holds[analysis.ranking[0]].expected / engine::tableRules.coinValue;
    // A misplay is any hand whose marked hold is not the top-ranked one. Only the second hand,
    // which throws the hearts (0x18), is one.
    misplays += h.marked != analysis.ranking[0];
  }
  const engine::CoachRecord& r = engine::coachRecord;
  EXPECT_EQ(r.hands, 3);
  // 5 + 2 + 3 coins over the three hands.
  EXPECT_EQ(r.coinsIn, 10);
  EXPECT_EQ(r.coinsOut, stakeGain);
  EXPECT_EQ(r.coinsOut, 5 * 1 + 3 * 35) << "Jacks at five coins, a full house at three";
  EXPECT_NEAR(static_cast<double>(r.expectedOut), static_cast<double>(expected), 1e-9);
  EXPECT_NEAR(static_cast<double>(r.perfectOut), static_cast<double>(perfect), 1e-9);
  EXPECT_EQ(r.misplays, misplays);
  EXPECT_EQ(misplays, 1);
  EXPECT_NEAR(static_cast<double>(r.misplayCost), static_cast<double>(perfect - expected), 1e-9);

  // F4 shows it over the table; the key after it gives the table back.
  ResetTable();
  platform::ResetConsoleState();
  Stack({"JH", "QH", "KH", "4C", "9S"});
  PlayUntilWaiting(kEnter + kF4);
  // F4's box shows one record line per row, starting at column 15, row 9.
  const std::vector<std::string> lines = engine::CoachRecordLines(r);
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(Text(15, 9 + static_cast<int>(i), static_cast<int>(lines[i].size())), lines[i]);
  // The screen with the box is compared with the screen of the same deal without F4. The key after
  // F4 must give back a screen identical to the one without F4.
  const std::vector<platform::Cell> withBox = Screen();
  ResetTable();
  platform::ResetConsoleState();
  Stack({"JH", "QH", "KH", "4C", "9S"});
  PlayUntilWaiting(kEnter);
  const std::vector<platform::Cell> without = Screen();
  ResetTable();
  platform::ResetConsoleState();
  Stack({"JH", "QH", "KH", "4C", "9S"});
  PlayUntilWaiting(kEnter + kF4 + " ");
  EXPECT_NE(withBox, without);
  EXPECT_EQ(Screen(), without) << "the box is gone, the table as it was";
}

}  // namespace
}  // namespace texttable
