#include "engine/payoff.h"

#include "engine/evaluator.h"
#include "engine/hooks.h"

namespace engine {

int16_t coinsPlayed = 0;
Money handWin = 0;
int32_t tallyTotal = 0;
int32_t tallyByCategory[10] = {};

void ChargeStake(uint8_t, Money amount) { tableRules.stake -= amount; }

// A pair of Jacks or better returns the bet; from two pairs up the payoff
// table gives the coins per coin; a royal flush adds the jackpot once.
void ComputePayoff() {
  handWin = 0;
  const int score = playerEval.score;
  if (score < WinningScore) return;
  const Money bet = coinsPlayed * tableRules.coinValue;
  if (score < 300) {
    handWin = bet;
    return;
  }
  const int k = score / 100 - 3;
  handWin = bet * static_cast<Money>(tableRules.payoffMultipliers[k]);
  if (k == 6 && score % 100 == 13) handWin += tableRules.jackpot;
}

// The only stake at the table is player 1's.
void CreditWin() {
  if (winner == 1) tableRules.stake += handWin;
  if (hooks.hideCursor) hooks.hideCursor();
}

void TallyWin() {
  ++tallyTotal;
  const int category = bestScore / 100;
  if (category >= 1 && category <= 9) ++tallyByCategory[category];
}

void ResetTallies() {
  tallyTotal = 0;
  for (int32_t& counter : tallyByCategory) counter = 0;
}

void ResetStatistics() { ResetTallies(); }

}  // namespace engine
