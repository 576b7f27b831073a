#include "engine/coach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/analysis_test_support.h"
#include "engine/payoff.h"
#include "engine/test_support.h"

namespace engine {
namespace {

using namespace engine::test;

class CoachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    coachOn = true;
    coachRecord = CoachRecord{};
  }
  void TearDown() override {
    ResetEngine();
    coachOn = false;
    coachRecord = CoachRecord{};
    coinsPlayed = 0;
  }
  // The dealt hand with the slots of held marked and the rest for the draw.
  static void Deal(std::string_view cards, uint8_t held, int coins) {
    SetHand(cards);
    for (int s = 0; s < 5; ++s) hand.slots[s].held = (held >> s) & 1;
    coinsPlayed = static_cast<int16_t>(coins);
  }
  static std::string Fixed(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4Lf", value);
    return text;
  }
};

// The coach's values are the exact analysis's for the same cards, rules and
// bet, per coin bet; the jackpot makes the bet matter.
TEST_F(CoachTest, ValuesAreTheAnalysisPerCoinForTheBetInPlay) {
  struct Case {
    const char* cards;
    uint8_t marked;
    int coins;
    bool standard;
  } cases[] = {
      {"AS KS QS JS 2D", 0x0F, 5, true},  // four to the royal: the jackpot counts at five coins
      {"AS KS QS JS 2D", 0x0F, 1, true},
      {"JH QH KH 4C 9S", 0x00, 3, false},  // the marks all for the draw
      {"JH QH KH 4C 9S", 0x07, 3, false},
      {"2C 2D 9H TS 5C", 0x1F, 2, true},  // held pat on a low pair
      {"7H 8D 9C TS 2H", 0x0F, 4, false},
  };
  for (const Case& c : cases) {
    tableRules = c.standard ? StandardRules() : TableRules{};
    Deal(c.cards, c.marked, c.coins);
    uint8_t codes[5];
    Codes(c.cards, codes);
    const PayTable table = MakePayTable(tableRules, c.coins);
    const HandAnalysis analysis = AnalyseHand(codes, table);
    const long double bet = c.coins * tableRules.coinValue;

    const CoachAdvice advice = AdviseOnHand();
    EXPECT_EQ(advice.marked, c.marked) << c.cards;
    EXPECT_EQ(advice.best, analysis.ranking[0]) << c.cards;
    EXPECT_EQ(advice.markedValue, analysis.holds[c.marked].expected / bet)
        << c.cards << " " << c.coins;
    EXPECT_EQ(advice.bestValue, analysis.holds[analysis.ranking[0]].expected / bet) << c.cards;
    EXPECT_EQ(advice.markedIsBest, c.marked == analysis.ranking[0]) << c.cards;
    EXPECT_EQ(CoachAsksBeforeDraw(advice), c.marked != analysis.ranking[0]) << c.cards;
  }
  // The royal draw per coin differs with the bet: the jackpot is one sum.
  tableRules = StandardRules();
  Deal("AS KS QS JS 2D", 0x0F, 5);
  const long double atFive = AdviseOnHand().markedValue;
  coinsPlayed = 1;
  EXPECT_GT(std::fabs(static_cast<double>(atFive - AdviseOnHand().markedValue)), 0.5);
}

// The analysis kept for a hand is made again when the rules it was made
// under change between two looks at the same cards and bet (the editor, or
// a jackpot that grows between hands): each change below moves the value of
// four to the royal, and the advice follows it at once.
TEST_F(CoachTest, KeptAnalysisIsRenewedWhenTheRulesChange) {
  struct Case {
    const char* what;
    void (*change)(TableRules& rules);
  } cases[] = {
      {"a larger jackpot", [](TableRules& r) { r.jackpot = 20000.00; }},
      {"no jackpot", [](TableRules& r) { r.jackpot = 0; }},
      {"a coin of a quarter", [](TableRules& r) { r.coinValue = 0.25; }},
      {"a straight flush paying more", [](TableRules& r) { r.payoffMultipliers[6] = 100; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tableRules = StandardRules();
    Deal("AS KS QS JS 2D", 0x0F, 5);
    const long double before = AdviseOnHand().markedValue;
    c.change(tableRules);
    uint8_t codes[5];
    Codes("AS KS QS JS 2D", codes);
    const PayTable table = MakePayTable(tableRules, 5);
    const long double now = AnalyseHand(codes, table).holds[0x0F].expected / table.bet;
    ASSERT_NE(now, before) << "the change must matter for the case to tell anything";
    EXPECT_EQ(AdviseOnHand().markedValue, now);
  }
}

// Four Aces held with or without the kicker are worth the same: a tie for
// best, which the line states and which asks nothing.
TEST_F(CoachTest, TiedHoldsAreAllBestAndTheLineSaysSo) {
  for (uint8_t marked : {uint8_t{0x0F}, uint8_t{0x1F}}) {
    Deal("AS AH AD AC 2S", marked, 5);
    const CoachAdvice advice = AdviseOnHand();
    EXPECT_EQ(advice.bestCount, 2);
    EXPECT_EQ(advice.best, 0x1F) << "of tied holds, the one keeping more cards";
    EXPECT_TRUE(advice.markedIsBest);
    EXPECT_FALSE(CoachAsksBeforeDraw(advice));
    EXPECT_NE(CoachLine(advice).find("Best " + Fixed(advice.bestValue) + " (2 holds tie): "),
              std::string::npos)
        << CoachLine(advice);
  }
  Deal("AS AH AD AC 2S", 0x07, 5);
  EXPECT_TRUE(CoachAsksBeforeDraw(AdviseOnHand())) << "three Aces of four give value away";
}

TEST_F(CoachTest, TextsNameTheCardsAsTheTableShowsThem) {
  tableRules = StandardRules();
  Deal("JH QH KH 4C 10S", 0x18, 5);  // marked: 4C 10S
  const CoachAdvice advice = AdviseOnHand();
  ASSERT_EQ(advice.best, 0x07);
  const std::string best = "J\x03 Q\x03 K\x03";
  EXPECT_EQ(HoldCardsText(0x18), "4\x05 10\x06");
  EXPECT_EQ(HoldCardsText(0), "no card");
  EXPECT_EQ(CoachLine(advice), "Your hold " + Fixed(advice.markedValue) + " per coin  Best " +
                                   Fixed(advice.bestValue) + ": " + best);
  EXPECT_EQ(CoachQuestion(advice), "Best is " + best + " (" + Fixed(advice.bestValue) +
                                       "); yours " + Fixed(advice.markedValue) +
                                       ".  Draw anyway? Y/N");
  // The widest line there can be still fits the screen: a royal flush dealt
  // with the jackpot at one coin of a cent, five Tens named.
  tableRules.coinValue = 0.01;
  tableRules.jackpot = 99999.99;
  Deal("10H JH QH KH AH", 0x00, 1);
  EXPECT_LE(CoachLine(AdviseOnHand()).size(), 80u) << CoachLine(AdviseOnHand());
  EXPECT_LE(CoachQuestion(AdviseOnHand()).size(), 80u) << CoachQuestion(AdviseOnHand());
}

TEST_F(CoachTest, KeysAndAnswers) {
  EXPECT_EQ(CoachKeyOf(keys::F3), CoachKey::Toggle);
  EXPECT_EQ(CoachKeyOf(keys::F4), CoachKey::Record);
  coachOn = false;
  EXPECT_EQ(CoachKeyOf(keys::F3), CoachKey::Toggle) << "F3 turns it on";
  EXPECT_EQ(CoachKeyOf(keys::F4), CoachKey::None) << "F4 is no coach key while it is off";
  for (int key = 0; key < 256; ++key) {
    if (key == keys::F3 || key == keys::F4) continue;
    EXPECT_EQ(CoachKeyOf(static_cast<uint8_t>(key)), CoachKey::None) << key;
    const CoachAnswer expected = key == 'Y' || key == 'y'   ? CoachAnswer::Draw
                                 : key == 'N' || key == 'n' ? CoachAnswer::Back
                                                            : CoachAnswer::None;
    EXPECT_EQ(CoachAnswerOf(static_cast<uint8_t>(key)), expected) << key;
  }
}

// Three hands drawn with the coach on and one with it off: the record takes
// the three, their coins, the holds' values and what the drawn hands paid.
TEST_F(CoachTest, SessionRecordAddsUpOverTheHandsDrawn) {
  tableRules = StandardRules();
  struct Hand {
    const char* dealt;
    uint8_t marked;
    int coins;
    const char* drawn;
    int paidPerCoin;  // by the standard table
  } hands[] = {
      {"JH QH KH 4C 9S", 0x07, 5, "JH QH KH JC 2S", 1},  // the best hold, a pair of Jacks
      {"JH QH KH 4C 9S", 0x18, 2, "5D 7C 3S 4C 9S", 0},  // a misplay
      {"AS AH AD 3C 3S", 0x1F, 3, "AS AH AD 3C 3S", 9},  // a full house held pat
  };
  long double expected = 0, perfect = 0, cost = 0;
  for (const Hand& h : hands) {
    Deal(h.dealt, h.marked, h.coins);
    const CoachAdvice advice = AdviseOnHand();
    expected += advice.markedValue * h.coins;
    perfect += advice.bestValue * h.coins;
    cost += (advice.bestValue - advice.markedValue) * h.coins;
    ASSERT_TRUE(RecordHoldBeforeDraw());
    SetHand(h.drawn);
    RecordDrawnHand();
  }
  coachOn = false;
  Deal("JH QH KH 4C 9S", 0x18, 5);
  EXPECT_FALSE(RecordHoldBeforeDraw());
  SetHand("AS AH AD AC 2S");
  RecordDrawnHand();

  EXPECT_EQ(coachRecord.hands, 3);
  EXPECT_EQ(coachRecord.coinsIn, 10);
  EXPECT_EQ(coachRecord.coinsOut, 5 * 1 + 3 * 9);
  EXPECT_EQ(coachRecord.expectedOut, expected);
  EXPECT_EQ(coachRecord.perfectOut, perfect);
  EXPECT_EQ(coachRecord.misplays, 1);
  EXPECT_EQ(coachRecord.misplayCost, cost);
  EXPECT_NEAR(static_cast<double>(coachRecord.perfectOut - coachRecord.expectedOut),
              static_cast<double>(coachRecord.misplayCost), 1e-12);

  const std::vector<std::string> lines = CoachRecordLines(coachRecord);
  EXPECT_NE(lines[0].find(" 3"), std::string::npos) << lines[0];
  EXPECT_NE(lines[3].find("320.00 %"), std::string::npos) << lines[3] << ": 32 coins out of 10";
  for (const std::string& line : lines) EXPECT_LE(line.size(), 60u) << line;
}

// The record counts coins whatever a coin is worth: a hand's payment, in
// money, goes in divided by the coin's value.
TEST_F(CoachTest, CoinsOutAreCoinsWhateverTheCoinIsWorth) {
  for (Money coinValue : {0.25, 5.00, 100.00}) {
    SCOPED_TRACE(coinValue);
    coachRecord = CoachRecord{};
    tableRules = StandardRules();
    tableRules.coinValue = coinValue;
    Deal("JH QH KH 4C 9S", 0x07, 5);
    ASSERT_TRUE(RecordHoldBeforeDraw());
    SetHand("JH QH KH JC 2S");  // Jacks
    RecordDrawnHand();
    Deal("AS AH AD 3C 3S", 0x1F, 3);  // a full house held pat
    ASSERT_TRUE(RecordHoldBeforeDraw());
    RecordDrawnHand();
    EXPECT_NEAR(static_cast<double>(coachRecord.coinsOut), 5 * 1 + 3 * 9, 1e-9);
    const std::vector<std::string> lines = CoachRecordLines(coachRecord);
    EXPECT_NE(lines[2].find(" 32.00"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("400.00 %"), std::string::npos) << lines[3] << ": 32 coins of 8";
  }
}

}  // namespace
}  // namespace engine
