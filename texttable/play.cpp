#include "texttable/play.h"

#include <string>

#include "console/settings.h"
#include "engine/cards.h"
#include "engine/cues.h"
#include "engine/evaluator.h"
#include "engine/hooks.h"
#include "engine/naming.h"
#include "engine/payoff.h"
#include "engine/table_rules.h"
#include "platform/platform.h"
#include "texttable/cards.h"
#include "texttable/panels.h"

namespace texttable {

using console::KeyCode;

const std::string_view betKeyLine = "Esc=Exit  F1=Help  1..5/i/+=Insert coin  Any other key=Deal";
const std::string_view handKeyLine =
    "Esc=Exit F1=Help \x11\xC4 \xC4\x10/SpaceBar=Move buck F2=Test \x11\xC4\xD9/+=Deal";

bool playing = false;
bool firstHand = false;
int lastCoins = 1;
int buckSlot = 1;

void (*showDocument)(std::string_view, std::string_view, bool, bool) = nullptr;
void (*openTestScreen)() = nullptr;
void (*clearPreviousTest)() = nullptr;

namespace {

constexpr std::string_view kBetPrompt = "It's your bet \x10 ";
constexpr std::string_view kHelpFile = "TALMOREX.HLP";
constexpr int kBoxWidth = 63;
constexpr int kBoxHeight = 4;
constexpr int kCoinCueGapMs = 100;
constexpr int kCountUpSteps = 21;
constexpr int kCountUpStepMs = 250;
constexpr int kCardsDealt = 5;

engine::Money CoinValue() { return engine::tableRules.coinValue; }

void Charge(engine::Money amount) { engine::ChargeStake(1, amount); }

void ShowMoney() {
  ShowCredit();
  ShowStake();
}

void ShowHelp(std::string_view topic) {
  if (showDocument) showDocument(kHelpFile, topic, false, true);
}

int NextSlot(int slot) { return slot % 5 + 1; }
int PreviousSlot(int slot) { return slot == 1 ? 5 : slot - 1; }

bool IsBettingKey(KeyCode key) {
  return key == '+' || key == '-' || key == 'I' || (key >= '1' && key <= '5') || key == console::KeyF1;
}

void InsertCoin() {
  if (engine::coinsPlayed >= 5) {
    console::ErrorBeep();
    return;
  }
  engine::CoinCue();
  ++engine::coinsPlayed;
  ShowCoinsPlayed();
  HighlightCoinColumn(engine::coinsPlayed);
  Charge(CoinValue());
  ShowMoney();
}

void TakeCoinBack() {
  if (engine::coinsPlayed <= 1 && lastCoins <= 1) {
    console::ErrorBeep();
  } else if (engine::coinsPlayed > 1) {
    --engine::coinsPlayed;
    ShowCoinsPlayed();
    HighlightCoinColumn(engine::coinsPlayed);
    Charge(-CoinValue());
    ShowMoney();
  } else {
    // No coin or one coin in after a bigger hand: the bet becomes one coin and
    // the bigger bet is no longer repeated.
    Charge((1 - engine::coinsPlayed) * CoinValue());
    engine::coinsPlayed = 1;
    ShowCoinsPlayed();
    HighlightCoinColumn(1);
    lastCoins = 1;
    ShowMoney();
  }
}

void ChooseCoins(int coins) {
  const int change = coins - engine::coinsPlayed;
  engine::coinsPlayed = static_cast<int16_t>(coins);
  ShowCoinsPlayed();
  HighlightCoinColumn(coins);
  for (int i = 0; i < coins; ++i) {
    if (i > 0) platform::Delay(kCoinCueGapMs);
    engine::CoinCue();
  }
  Charge(change * CoinValue());
  ShowMoney();
}

// A hand started without a coin put in repeats the previous hand's bet.
void RepeatLastBet() {
  engine::coinsPlayed = static_cast<int16_t>(lastCoins);
  ShowCoinsPlayed();
  HighlightCoinColumn(engine::coinsPlayed);
  Charge(engine::coinsPlayed * CoinValue());
}

void Deal() {
  EraseCards();
  ClearBuckRows();
  ShowKeyLine(handKeyLine);
  if (engine::coinsPlayed < 1 || engine::coinsPlayed > 5) RepeatLastBet();
  ShowMoney();
  lastCoins = engine::coinsPlayed;
  engine::StartHand();
  engine::DealCards(kCardsDealt);
  if (console::switches.showCardNames) WriteCardName(0);
  ShowAllHoldDraw();
  ShowBeforeDrawLine();
}

void MarkForDraw(int slot) {
  engine::hand.slots[slot - 1].held = 0;
  MarkCardDisplay(slot);
  ShowHoldDraw(slot);
}

// Up or "H" repaints the card clean without writing its name again.
void MarkHeld(int slot) {
  engine::hand.slots[slot - 1].held = 1;
  MarkCardDisplay(slot);
  ShowHoldDraw(slot);
}

void DrawAndPay() {
  EraseBuck(buckSlot);
  DrawReplacements();
  engine::EvaluateHand();
  ShowWinnerLine();
  if (engine::winner == 1) PayOut();
}

void DrawDealtCard(int slot) { DrawCardInSlot(1, slot); }

}  // namespace

void PlayTextTable() {
  winnerSpot = {35, 20};
  if (clearPreviousTest) clearPreviousTest();
  auto previousDrawHook = engine::hooks.drawDealtCard;
  engine::hooks.drawDealtCard = DrawDealtCard;
  console::UseFullScreenWindow();
  ClearTable();
  DrawPayoffPanel();
  DrawHoldBoxes();
  DrawCoinLine();
  statusRow = 16;
  ShowStake();

  firstHand = true;
  playing = FirstBet();
  while (playing) {
    if (firstHand) {
      firstHand = false;
    } else {
      playing = BetPhase(console::kHiddenCursor) != console::KeyEsc;
      if (!playing) break;
    }
    Deal();
    HoldPhase();
  }
  engine::hooks.drawDealtCard = previousDrawHook;
}

bool FirstBet() {
  const int left = (80 - kBoxWidth) / 2;
  const int top = statusRow - 5;
  console::OpenBox(left, top, kBoxWidth, kBoxHeight);
  console::WriteAt(10, top + 1, betKeyLine);
  console::WriteAt(10, top + 2, kBetPrompt);
  const KeyCode key = BetPhase(console::display.startCursorShape);
  console::RestoreRegion(left, top, kBoxWidth, kBoxHeight);
  if (key != console::KeyEsc && engine::coinsPlayed == 0) {
    engine::coinsPlayed = 1;
    ShowCoinsPlayed();
    HighlightCoinColumn(1);
    Charge(CoinValue());
    ShowMoney();
  }
  // The panel has had its highlight; from now on only a change redraws it.
  panelFresh = false;
  return key != console::KeyEsc;
}

KeyCode BetPhase(console::CursorShape waitShape) {
  console::RememberCursor();
  const engine::Money stakeAtStart = engine::tableRules.stake;
  engine::coinsPlayed = 0;
  ShowCoinsPlayed();
  ShowCredit();
  ShowKeyLine(betKeyLine);
  KeyCode key;
  do {
    console::ReturnToCursor();
    console::SetCursorShape(waitShape);
    key = console::UpperKey(console::ReadKeyCode());
    console::HideCursor();
    if (key == 'I' || key == '+') {
      InsertCoin();
    } else if (key == '-') {
      TakeCoinBack();
    } else if (key >= '1' && key <= '5') {
      ChooseCoins(key - '0');
    } else if (key == console::KeyF1) {
      ShowHelp("PLAYING");
    }
  } while (IsBettingKey(key));
  // Leaving gives back every coin of this phase.
  if (key == console::KeyEsc) engine::tableRules.stake = stakeAtStart;
  return key;
}

void HoldPhase() {
  buckSlot = 1;
  for (;;) {
    DrawBuck(buckSlot);
    const KeyCode key = console::UpperKey(console::ReadKeyCode());
    switch (key) {
      case console::KeyUp:
      case 'H':
        MarkHeld(buckSlot);
        buckSlot = NextSlot(buckSlot);
        break;
      case console::KeyDown:
      case 'D':
        MarkForDraw(buckSlot);
        buckSlot = NextSlot(buckSlot);
        break;
      case console::KeyRight:
      case ' ':
        buckSlot = NextSlot(buckSlot);
        break;
      case console::KeyLeft:
        buckSlot = PreviousSlot(buckSlot);
        break;
      case 'R':
      case console::KeyDel:
        HoldAll();
        break;
      case 'T':
      case console::KeyIns:
        AutoHold();
        break;
      case console::KeyEnter:
      case '+':
        DrawAndPay();
        return;
      case console::KeyF1:
        ShowHelp("BUCK");
        break;
      case console::KeyF2:
        if (openTestScreen) openTestScreen();
        break;
      case console::KeyEsc:
        // The coins of this hand stay spent: no draw, no payment.
        playing = false;
        return;
      default:
        break;
    }
  }
}

void HoldCard(int slot) {
  engine::Card& card = engine::hand.slots[slot - 1];
  if (card.held == 1) return;
  card.held = 1;
  MarkCardDisplay(slot);
  if (console::switches.showCardNames) WriteCardName(slot);
  ShowHoldDraw(slot);
}

void HoldAll() {
  for (int slot = 1; slot <= 5; ++slot) HoldCard(slot);
}

void AutoHold() {
  const int category = engine::playerEval.score / 100;
  const int keyRank = engine::playerEval.score % 100;
  int secondRank = 0;
  switch (category) {
    case engine::kCategoryHighCard:
    case engine::kCategoryOnePair:
    case engine::kCategoryTrips:
    case engine::kCategoryFours:
      break;
    case engine::kCategoryTwoPairs:
      secondRank = engine::playerEval.secondRank % 100;
      break;
    default:
      return;  // a made straight, flush or full house: every card already counts
  }
  for (int slot = 1; slot <= 5; ++slot) {
    const int rank = engine::hand.slots[slot - 1].rank;
    if (rank == keyRank || (secondRank != 0 && rank == secondRank))
      HoldCard(slot);
    else
      MarkForDraw(slot);
  }
}

void PayOut() {
  engine::Money shown = engine::tableRules.stake;
  engine::ComputePayoff();
  engine::CreditWin();
  if (engine::dealPacing) {
    const engine::Money step = engine::coinsPlayed * CoinValue();
    for (int i = 0; i < kCountUpSteps; ++i) {
      // A key pressed now ends the count and is left for the next betting phase.
      if (platform::KeyPressed() || shown + step > engine::tableRules.stake) break;
      shown += step;
      console::textAttribute = console::scheme.plainAttr;
      console::WriteAtInRow(stakeSpot, 24, FormatMoney(shown, 9));
      engine::WinCue();
      platform::Delay(kCountUpStepMs);
    }
  }
  ShowStake();
}

void ShowBeforeDrawLine() {
  console::textAttribute = console::scheme.feltAttr;
  console::GotoXY(1, statusRow);
  console::ClearToEndOfRow();
  engine::EvaluateHand();
  // The names stay trimmed until the next evaluation rebuilds them.
  std::string category(engine::playerEval.categoryName.view());
  std::string detail(engine::playerEval.detailName.view());
  console::TrimBoth(category);
  console::TrimBoth(detail);
  engine::playerEval.categoryName = category;
  engine::playerEval.detailName = detail;
  std::string line = "Before draw:  " + category + ", " + detail;
  engine::AnalyseDraw();
  if (engine::straightDrawCount == 4) line += ", come straight";
  if (engine::flushDrawCount == 4) line += ", come flush";
  console::WriteCentred(line, statusRow);
}

}  // namespace texttable
