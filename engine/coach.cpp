#include "engine/coach.h"

#include <cstdio>

#include "engine/cards.h"
#include "engine/payoff.h"
#include "engine/play_rules.h"
#include "engine/table_rules.h"

namespace engine {

bool coachOn = false;
CoachRecord coachRecord;

const std::string_view coachBetLine = "Coach on:  F3=Coach off  F4=Session record";

namespace {

// The analysis of the hand last advised on, kept while the same cards lie
// under the same bet and rules: the marks change many times a hand.
struct KeptAnalysis {
  bool valid = false;
  uint8_t codes[5] = {};
  TableRules rules;
  int coins = 0;
  PayTable table;
  HandAnalysis analysis;
};
KeptAnalysis kept;

// The hand drawn last with the coach on, between RecordHoldBeforeDraw and
// RecordDrawnHand.
bool drawPending = false;
PayTable pendingTable;

bool SameRules(const TableRules& a, const TableRules& b) {
  for (int k = 0; k < 7; ++k)
    if (a.payoffMultipliers[k] != b.payoffMultipliers[k]) return false;
  return a.jackpot == b.jackpot && a.coinValue == b.coinValue;
}

void DealtCodes(uint8_t (&codes)[5]) {
  for (int s = 0; s < 5; ++s) codes[s] = static_cast<uint8_t>(CardCode(hand.slots[s]));
}

uint8_t MarkedMask() {
  uint8_t mask = 0;
  for (int s = 0; s < 5; ++s)
    if (hand.slots[s].held != 0) mask |= static_cast<uint8_t>(1u << s);
  return mask;
}

const KeptAnalysis& AnalysisOfHand() {
  uint8_t codes[5];
  DealtCodes(codes);
  bool same = kept.valid && kept.coins == coinsPlayed && SameRules(kept.rules, tableRules);
  for (int s = 0; same && s < 5; ++s) same = kept.codes[s] == codes[s];
  if (!same) {
    for (int s = 0; s < 5; ++s) kept.codes[s] = codes[s];
    kept.rules = tableRules;
    kept.coins = coinsPlayed;
    kept.table = MakePayTable(tableRules, coinsPlayed);
    kept.analysis = AnalyseHand(codes, kept.table);
    kept.valid = true;
  }
  return kept;
}

std::string Value(long double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4Lf", value);
  return text;
}

}  // namespace

CoachKey CoachKeyOf(uint8_t key) {
  if (key == keys::F3) return CoachKey::Toggle;
  if (key == keys::F4 && coachOn) return CoachKey::Record;
  return CoachKey::None;
}

CoachAdvice Advise(const HandAnalysis& analysis, const PayTable& table, uint8_t marked) {
  CoachAdvice advice;
  advice.marked = marked;
  advice.best = analysis.ranking[0];
  advice.bestCount = analysis.bestCount;
  // A coin worth nothing pays nothing: every hold is worth 0 per coin.
  const long double bet = table.bet > 0 ? static_cast<long double>(table.bet) : 0;
  if (bet > 0) {
    advice.markedValue = analysis.holds[marked].expected / bet;
    advice.bestValue = analysis.holds[advice.best].expected / bet;
  }
  advice.markedIsBest =
      CompareHolds(analysis.holds[marked], analysis.holds[advice.best], table) == 0;
  return advice;
}

CoachAdvice AdviseOnHand() {
  const KeptAnalysis& k = AnalysisOfHand();
  return Advise(k.analysis, k.table, MarkedMask());
}

// ---- Texts ------------------------------------------------------------------------

std::string HoldCardsText(uint8_t held) {
  std::string text;
  for (int s = 0; s < 5; ++s) {
    if ((held & (1u << s)) == 0) continue;
    if (!text.empty()) text += ' ';
    text += rankLabels[hand.slots[s].rank];
    text += static_cast<char>(hand.slots[s].suit);
  }
  return text.empty() ? "no card" : text;
}

std::string CoachLine(const CoachAdvice& advice) {
  std::string line =
      "Your hold " + Value(advice.markedValue) + " per coin  Best " + Value(advice.bestValue);
  if (advice.bestCount > 1) line += " (" + std::to_string(advice.bestCount) + " holds tie)";
  return line + ": " + HoldCardsText(advice.best);
}

std::string CoachQuestion(const CoachAdvice& advice) {
  return "Best is " + HoldCardsText(advice.best) + " (" + Value(advice.bestValue) + "); yours " +
         Value(advice.markedValue) + ".  Draw anyway? Y/N";
}

CoachAnswer CoachAnswerOf(uint8_t key) {
  if (key == 'Y' || key == 'y') return CoachAnswer::Draw;
  if (key == 'N' || key == 'n') return CoachAnswer::Back;
  return CoachAnswer::None;
}

// ---- The coach's keys and question at a table ---------------------------------------------

bool TakeCoachKey(uint8_t key, CoachPhase phase, const CoachPainter& paint) {
  switch (CoachKeyOf(key)) {
    case CoachKey::Toggle:
      coachOn = !coachOn;
      if (!coachOn) paint.show("");
      else if (phase == CoachPhase::Holding) paint.show(CoachLine(AdviseOnHand()));
      else paint.show(coachBetLine);
      return true;
    case CoachKey::Record: paint.record(); return true;
    default: return false;
  }
}

bool CoachLetsDraw(const CoachPainter& paint) {
  if (!coachOn) return true;
  const CoachAdvice advice = AdviseOnHand();
  if (!CoachAsksBeforeDraw(advice)) return true;
  paint.show(CoachQuestion(advice));
  for (;;) {
    const uint8_t key = paint.readKey();
    if (key == keys::Esc) return false;
    switch (CoachAnswerOf(key)) {
      case CoachAnswer::Draw: return true;
      case CoachAnswer::Back: return false;
      default: break;
    }
  }
}

// ---- The session record ----------------------------------------------------------------

bool RecordHoldBeforeDraw() {
  drawPending = false;
  if (!coachOn) return false;
  const CoachAdvice advice = AdviseOnHand();
  const int coins = coinsPlayed;
  coachRecord.hands += 1;
  coachRecord.coinsIn += coins;
  coachRecord.expectedOut += advice.markedValue * coins;
  coachRecord.perfectOut += advice.bestValue * coins;
  if (!advice.markedIsBest) {
    coachRecord.misplays += 1;
    coachRecord.misplayCost += (advice.bestValue - advice.markedValue) * coins;
  }
  pendingTable = kept.table;
  drawPending = true;
  return true;
}

void RecordDrawnHand() {
  if (!drawPending) return;
  drawPending = false;
  uint8_t codes[5];
  DealtCodes(codes);
  const Money paid = pendingTable.payouts[ClassifyFinal(codes)];
  if (tableRules.coinValue > 0)
    coachRecord.coinsOut += static_cast<long double>(paid) / tableRules.coinValue;
}

std::vector<std::string> CoachRecordLines(const CoachRecord& r) {
  auto line = [](const char* label, const std::string& value) {
    char text[64];
    std::snprintf(text, sizeof text, "%-24s%14s", label, value.c_str());
    return std::string(text);
  };
  auto number = [](const char* format, long double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return std::string(text);
  };
  // A share of the coins bet; none without a coin in.
  auto share = [&](long double coins) {
    return r.coinsIn == 0 ? std::string("-") : number("%.2Lf %%", 100 * coins / r.coinsIn);
  };
  return {
      line("Hands played", std::to_string(r.hands)),
      line("Coins in", std::to_string(r.coinsIn)),
      line("Coins out", number("%.2Lf", r.coinsOut)),
      line("Actual return", share(r.coinsOut)),
      line("Expected, your holds", share(r.expectedOut)),
      line("Expected, best holds", share(r.perfectOut)),
      line("Misplays", std::to_string(r.misplays)),
      line("Their cost in coins", number("%.2Lf", r.misplayCost)),
  };
}

void ReportCoachSession(std::FILE* out) {
  if (coachRecord.hands == 0) return;
  std::fprintf(out, "Talmorex Video Poker: the coach's session record\n");
  for (const std::string& line : CoachRecordLines(coachRecord))
    std::fprintf(out, "  %s\n", line.c_str());
  std::fflush(out);
}

}  // namespace engine
