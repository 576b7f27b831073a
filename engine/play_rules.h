// The rules of play that both tables share: the bet (coins 1..5, one more,
// one less, the previous hand's bet again), the hold marks and the automatic
// hold's choice, the hold phase's keys and steps, the hand's evaluation before
// the draw, and the payment with the steps of the stake's count-up. A table
// draws what these change and reads the keys; it never writes coinsPlayed, the
// held marks or the hand names.
#pragma once

#include <cstdint>
#include <string>

#include "engine/table_rules.h"

namespace engine {

// --- State -----------------------------------------------------------------

constexpr int kMostCoins = 5;
extern int lastCoins;  // coins of the previous hand; 1 at start, kept across visits

// --- The bet -----------------------------------------------------------------

// What a key (upper-cased) does while coins go in: 'I' or '+' one coin more,
// '-' one less, '1'..'5' that many coins at once. Both tables read their bet
// keys through this, so they cannot come to differ.
enum class BetKey { None, CoinIn, CoinOut, Choose };
BetKey BetKeyOf(uint8_t key);

// What a table paints while coins go in: the bet as it now stands (the coins
// and their payoff column), the money (credit and stake), and the refusal (its
// error beep) of a coin the rules turned down.
struct BetPainter {
  void (*bet)();
  void (*money)();
  void (*refused)();
};
// Takes a bet key (see BetKeyOf): one coin in or out, or a bet chosen at
// once, with the cues, painted through paint in the order the player sees and
// hears them. Both tables take their bets through this. False, with nothing
// done, for a key that is no bet key.
bool TakeBetKey(uint8_t key, const BetPainter& paint);

// A betting phase begins: no coins in yet; the stake now is what Esc gives back.
void OpenBetting();
// Esc in the betting phase, or the program ending in it: every coin of the
// phase goes back to the stake. Outside a betting phase (once SettleBet has
// begun the deal) it does nothing: those coins are in play.
void CancelBetting();
// The stake as CancelBetting would leave it, nothing cancelled: what a save
// at the program's end would keep.
Money StakeWithBetReturned();
// One coin more, with its cue; false (nothing changes) when five are in.
bool InsertCoin();
// One coin less; with at most one in after a bigger hand, the bet becomes one
// coin and the bigger bet is no longer repeated. False (nothing changes) when
// nothing can be taken back.
bool TakeCoinBack();
// The bet becomes coins (1..5) at once; the difference is charged or refunded.
void ChooseCoins(int coins);
// The coin cues of a bet chosen at once: coins clinks with short gaps.
void CoinCues(int coins);
// The first bet of a visit is at least one coin; true when one was put in.
bool BetAtLeastOneCoin();
// Before the deal: a hand started without a coin put in repeats the previous
// hand's bet (true then); the bet is what the next hand repeats.
bool SettleBet();

// --- The hold marks ----------------------------------------------------------

// Marks the card in slot 1..5 held (it stays at the draw) or for the draw.
void SetHeld(int slot, bool held);
bool IsHeld(int slot);
// The automatic hold: keeps what makes the dealt hand (its best card, pairs,
// trips, fours). False when every card already counts (a made straight,
// flush, full house or straight flush): then nothing is to change. Else
// hold[i] tells whether slot i+1 is to be held.
bool ChooseAutoHold(bool hold[5]);

// --- The hold phase -------------------------------------------------------------

// The KeyCodes of the hold keys that are no characters, as the console's
// ReadKeyCode gives them. The engine includes nothing of the console's, so it
// names them here; the text table checks at compile time that both agree.
namespace keys {
constexpr uint8_t Right = 4, Up = 5, Enter = 13, Left = 19, Ins = 22, Down = 24, Esc = 27,
                  Del = 127, F1 = 201, F2 = 202;
}  // namespace keys

// What a key (upper-cased) does while the buck stands under the cards. Both
// tables read their hold keys through HoldKeyOf, so they cannot come to differ.
enum class HoldKey {
  None,        // any other key: ignored
  Hold,        // Up, "H": the buck's card held, the buck moves right
  Draw,        // Down, "D": the buck's card for the draw, the buck moves right
  Next,        // Right, space: the buck moves right
  Previous,    // Left: the buck moves left
  HoldAll,     // "R", Del
  AutoHold,    // "T", Ins
  DrawCards,   // Enter, "+": the draw and the payment end the phase
  Help,        // F1
  TestScreen,  // F2, where the table offers the hand test
  Leave,       // Esc: the phase ends at once; the coins of the hand stay spent
};
// Only the text table offers the hand test; elsewhere F2 is an ignored key.
enum class HandTestKey { Offered, NotOffered };
HoldKey HoldKeyOf(uint8_t key, HandTestKey handTest);

// The slot (1..5) the buck stands under after key: Hold, Draw and Next move it
// right (from 5 to 1), Previous left (from 1 to 5); any other key leaves it.
int BuckSlotAfter(HoldKey key, int slot);

// The steps of "R"/Del and "T"/Ins. Each sets the marks it changes and calls
// show(slot) right after each, in slot order, for the table to paint that card.
using ShowMark = void (*)(int slot);
// Every card not held yet becomes held; a held card is not shown again.
void HoldAll(ShowMark show);
// ChooseAutoHold's cards become held (one held already is not shown again);
// every other card is marked for the draw and shown, even when it already was.
// Nothing at all when the choice is to change nothing.
void AutoHold(ShowMark show);

// What a table does in the hold phase, whose loop is the engine's.
struct CoachPainter;  // engine/coach.h

// A table's betting phase: how it reads a key (with its own cursor or caret)
// and shows the help; the keys' rules are the engine's.
struct BetTable {
  uint8_t (*readKey)();       // waits for the next key, upper-cased
  const BetPainter* paint;    // the bet, the money, the refusal
  const CoachPainter* coach;  // the coach's keys (F3, F4)
  void (*help)();             // F1, the table back as it was
};
// The keys of a betting phase, after OpenBetting: coins in and out, the
// coach's keys and F1, until a key that deals (returned) or Esc (returned,
// with every coin of the phase given back).
uint8_t TakeBettingKeys(const BetTable& table);

struct HoldTable {
  uint8_t (*readKey)();        // waits for the next key, upper-cased
  void (*showBuck)(int slot);  // before each key: the buck under slot
  ShowMark paintMark;          // Hold or Draw changed the buck's card
  ShowMark showMark;           // HoldAll or AutoHold changed this card
  void (*drawAndPay)();        // the draw, the result and the payment
  void (*help)();              // F1
  void (*testScreen)();        // F2: the hand test; null where the table has none,
                               // and F2 is then an ignored key
  const CoachPainter* coach;   // where the coach shows; null: no coach at this table
};
// The hold phase: keys until the draw (true) or Esc (false: no draw, no
// payment; the coins of the hand stay spent). slot is where the buck stands,
// kept up to date for the table's callbacks to read.
bool PlayHoldPhase(const HoldTable& table, int& slot);

// The hands of one visit to the table: the first bet (a table shows it its
// own way), then the deal, the hold phase and the next bet, over and over,
// until Esc at a bet or in the hold phase.
struct HandsTable {
  bool (*firstBet)();  // false: Esc
  bool (*nextBet)();   // false: Esc
  void (*deal)();
  bool (*holdPhase)();  // false: Esc (no draw; the coins stay spent)
};
void PlayHands(const HandsTable& table);

// --- The dealt hand -----------------------------------------------------------

// Evaluates the dealt hand and analyses its draws; the hand names are left
// trimmed of blanks until the next evaluation rebuilds them.
void EvaluateBeforeDraw();
// What the last EvaluateBeforeDraw found, as the tables show it under the
// cards: "Before draw:  One Pair, Fives, come flush".
std::string BeforeDrawText();

// --- Payment -----------------------------------------------------------------

constexpr int kCountUpSteps = 21;
constexpr int kCountUpStepMs = 250;

// The stake as the table shows it while it counts up to the new stake.
struct CountUp {
  Money shown = 0;    // the stake shown now
  Money step = 0;     // coins played x coin value
  int stepsLeft = 0;  // 0: the count is over (or there is none, without pacing)
};
// Pays the winning hand into the stake (ComputePayoff, CreditWin) and gives
// the count-up from the stake before the payment.
CountUp PayWin();
// The next step of the count: false, and the count over, when a step would
// pass the stake.
bool CountUpStep(CountUp& count);
// The cue and the pause of one step.
void CountUpCue();

}  // namespace engine
