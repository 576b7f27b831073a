// Index: the bet; the hold marks; the dealt hand; payment; helpers.
#include "engine/play_rules.h"

#include <string>
#include <string_view>

#include "engine/cards.h"
#include "engine/coach.h"
#include "engine/cues.h"
#include "engine/evaluator.h"
#include "engine/hooks.h"
#include "engine/naming.h"
#include "engine/payoff.h"

namespace engine {

int lastCoins = 1;

namespace {

constexpr int kCoinCueGapMs = 100;

Money stakeAtBettingStart = 0;
bool bettingOpen = false;  // from OpenBetting to the deal or CancelBetting

Money CoinValue() { return tableRules.coinValue; }
void Charge(Money amount) { ChargeStake(1, amount); }
void Wait(int milliseconds);
std::string_view Trimmed(std::string_view text);

}  // namespace

// ---- The bet -------------------------------------------------------------------

void OpenBetting() {
  stakeAtBettingStart = tableRules.stake;
  coinsPlayed = 0;
  bettingOpen = true;
}

void CancelBetting() {
  if (!bettingOpen) return;
  tableRules.stake = stakeAtBettingStart;
  bettingOpen = false;
}

Money StakeWithBetReturned() { return bettingOpen ? stakeAtBettingStart : tableRules.stake; }

BetKey BetKeyOf(uint8_t key) {
  if (key == 'I' || key == '+') return BetKey::CoinIn;
  if (key == '-') return BetKey::CoinOut;
  if (key >= '1' && key <= '5') return BetKey::Choose;
  return BetKey::None;
}

namespace {

void PaintBetChange(bool changed, const BetPainter& paint) {
  if (!changed) {
    paint.refused();
    return;
  }
  paint.bet();
  paint.money();
}

}  // namespace

bool TakeBetKey(uint8_t key, const BetPainter& paint) {
  switch (BetKeyOf(key)) {
    case BetKey::CoinIn: PaintBetChange(InsertCoin(), paint); return true;
    case BetKey::CoinOut: PaintBetChange(TakeCoinBack(), paint); return true;
    case BetKey::Choose:
      // The bet is on the screen while its coins clink.
      ChooseCoins(key - '0');
      paint.bet();
      CoinCues(key - '0');
      paint.money();
      return true;
    case BetKey::None: break;
  }
  return false;
}

bool InsertCoin() {
  if (coinsPlayed >= kMostCoins) return false;
  CoinCue();
  ++coinsPlayed;
  Charge(CoinValue());
  return true;
}

bool TakeCoinBack() {
  if (coinsPlayed <= 1 && lastCoins <= 1) return false;
  if (coinsPlayed > 1) {
    --coinsPlayed;
    Charge(-CoinValue());
  } else {
    Charge((1 - coinsPlayed) * CoinValue());
    coinsPlayed = 1;
    lastCoins = 1;
  }
  return true;
}

void ChooseCoins(int coins) {
  const int change = coins - coinsPlayed;
  coinsPlayed = static_cast<int16_t>(coins);
  Charge(change * CoinValue());
}

void CoinCues(int coins) {
  for (int i = 0; i < coins; ++i) {
    if (i > 0) Wait(kCoinCueGapMs);
    CoinCue();
  }
}

bool BetAtLeastOneCoin() {
  if (coinsPlayed != 0) return false;
  coinsPlayed = 1;
  Charge(CoinValue());
  return true;
}

bool SettleBet() {
  bettingOpen = false;
  const bool repeated = coinsPlayed < 1 || coinsPlayed > kMostCoins;
  if (repeated) {
    coinsPlayed = static_cast<int16_t>(lastCoins);
    Charge(coinsPlayed * CoinValue());
  }
  lastCoins = coinsPlayed;
  return repeated;
}

// ---- The hold marks --------------------------------------------------------------

void SetHeld(int slot, bool held) { hand.slots[slot - 1].held = held ? 1 : 0; }

bool IsHeld(int slot) { return hand.slots[slot - 1].held == 1; }

bool ChooseAutoHold(bool hold[5]) {
  const int category = playerEval.score / 100;
  const int keyRank = playerEval.score % 100;
  int secondRank = 0;
  switch (category) {
    case kCategoryHighCard:
    case kCategoryOnePair:
    case kCategoryTrips:
    case kCategoryFours: break;
    case kCategoryTwoPairs: secondRank = playerEval.secondRank % 100; break;
    default: return false;  // a made straight, flush or full house: every card already counts
  }
  for (int slot = 1; slot <= 5; ++slot) {
    const int rank = hand.slots[slot - 1].rank;
    hold[slot - 1] = rank == keyRank || (secondRank != 0 && rank == secondRank);
  }
  return true;
}

// ---- The hold phase ----------------------------------------------------------------

HoldKey HoldKeyOf(uint8_t key, HandTestKey handTest) {
  switch (key) {
    case keys::Up:
    case 'H': return HoldKey::Hold;
    case keys::Down:
    case 'D': return HoldKey::Draw;
    case keys::Right:
    case ' ': return HoldKey::Next;
    case keys::Left: return HoldKey::Previous;
    case 'R':
    case keys::Del: return HoldKey::HoldAll;
    case 'T':
    case keys::Ins: return HoldKey::AutoHold;
    case keys::Enter:
    case '+': return HoldKey::DrawCards;
    case keys::F1: return HoldKey::Help;
    case keys::F2: return handTest == HandTestKey::Offered ? HoldKey::TestScreen : HoldKey::None;
    case keys::Esc: return HoldKey::Leave;
    default: return HoldKey::None;
  }
}

int BuckSlotAfter(HoldKey key, int slot) {
  switch (key) {
    case HoldKey::Hold:
    case HoldKey::Draw:
    case HoldKey::Next: return slot % 5 + 1;
    case HoldKey::Previous: return slot == 1 ? 5 : slot - 1;
    default: return slot;
  }
}

namespace {

void HoldIfNotHeld(int slot, ShowMark show) {
  if (IsHeld(slot)) return;
  SetHeld(slot, true);
  show(slot);
}

}  // namespace

void HoldAll(ShowMark show) {
  for (int slot = 1; slot <= 5; ++slot) HoldIfNotHeld(slot, show);
}

void AutoHold(ShowMark show) {
  bool hold[5];
  if (!ChooseAutoHold(hold)) return;
  for (int slot = 1; slot <= 5; ++slot) {
    if (hold[slot - 1]) {
      HoldIfNotHeld(slot, show);
    } else {
      SetHeld(slot, false);
      show(slot);
    }
  }
}

bool PlayHoldPhase(const HoldTable& table, int& slot) {
  const HandTestKey handTest = table.testScreen ? HandTestKey::Offered : HandTestKey::NotOffered;
  for (;;) {
    table.showBuck(slot);
    // The coach's advice for the marks as they stand, and its keys (F3, F4).
    if (table.coach && coachOn) table.coach->show(CoachLine(AdviseOnHand()));
    const uint8_t pressed = table.readKey();
    if (table.coach && TakeCoachKey(pressed, CoachPhase::Holding, *table.coach)) continue;
    const HoldKey key = HoldKeyOf(pressed, handTest);
    switch (key) {
      case HoldKey::Hold:
      case HoldKey::Draw:
        SetHeld(slot, key == HoldKey::Hold);
        table.paintMark(slot);
        break;
      case HoldKey::HoldAll: HoldAll(table.showMark); break;
      case HoldKey::AutoHold: AutoHold(table.showMark); break;
      case HoldKey::DrawCards:
        // A misplay is asked about first; N goes back to marking.
        if (table.coach && !CoachLetsDraw(*table.coach)) break;
        table.drawAndPay();
        return true;
      case HoldKey::Help: table.help(); break;
      case HoldKey::TestScreen: table.testScreen(); break;
      case HoldKey::Leave: return false;
      case HoldKey::Next:
      case HoldKey::Previous:
      case HoldKey::None: break;
    }
    slot = BuckSlotAfter(key, slot);
  }
}

uint8_t TakeBettingKeys(const BetTable& table) {
  uint8_t key;
  do {
    key = table.readKey();
    if (TakeCoachKey(key, CoachPhase::Betting, *table.coach)) continue;
    if (!TakeBetKey(key, *table.paint) && key == keys::F1) table.help();
  } while (BetKeyOf(key) != BetKey::None || key == keys::F1 || CoachKeyOf(key) != CoachKey::None);
  // Leaving gives back every coin of this phase.
  if (key == keys::Esc) CancelBetting();
  return key;
}

void PlayHands(const HandsTable& table) {
  if (!table.firstBet()) return;
  do table.deal();
  while (table.holdPhase() && table.nextBet());
}

// ---- The dealt hand ----------------------------------------------------------------

void EvaluateBeforeDraw() {
  EvaluateHand();
  playerEval.categoryName = std::string(Trimmed(playerEval.categoryName.view()));
  playerEval.detailName = std::string(Trimmed(playerEval.detailName.view()));
  AnalyseDraw();
}

std::string BeforeDrawText() {
  std::string line =
      "Before draw:  " + playerEval.categoryName.str() + ", " + playerEval.detailName.str();
  if (straightDrawCount == 4) line += ", come straight";
  if (flushDrawCount == 4) line += ", come flush";
  return line;
}

// ---- Payment -----------------------------------------------------------------------

CountUp PayWin() {
  CountUp count;
  count.shown = tableRules.stake;
  ComputePayoff();
  CreditWin();
  count.step = coinsPlayed * CoinValue();
  count.stepsLeft = dealPacing ? kCountUpSteps : 0;
  return count;
}

bool CountUpStep(CountUp& count) {
  if (count.stepsLeft <= 0 || count.shown + count.step > tableRules.stake) {
    count.stepsLeft = 0;
    return false;
  }
  count.shown += count.step;
  --count.stepsLeft;
  return true;
}

void CountUpCue() {
  WinCue();
  Wait(kCountUpStepMs);
}

// ---- Helpers -----------------------------------------------------------------------

namespace {

void Wait(int milliseconds) {
  if (hooks.wait) hooks.wait(milliseconds);
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

}  // namespace engine
