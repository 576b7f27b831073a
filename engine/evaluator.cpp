#include "engine/evaluator.h"

#include <ostream>

#include "engine/naming.h"

namespace engine {

// --- State -----------------------------------------------------------------

PlayerEval playerEval;
uint8_t winner = 0;
HandScore bestScore = WinningScore;
EvalResults evalResults;
Card sortedWindow[5];

namespace {

constexpr uint8_t kAce = 13;

constexpr ShortName kCategoryNames[10] = {
    "", " High Card", " One Pair ", " Two Pairs", " Trips    ", " Straight ",
    " Flush    ", "Full House", " Fours    ", " Str Flush"};

// Rank at sorted position p (1-based); outside the window there is no card.
inline int RankAt(int p) { return p >= 1 && p <= 5 ? sortedWindow[p - 1].rank : 0; }
inline int SuitAt(int p) { return p >= 1 && p <= 5 ? sortedWindow[p - 1].suit : 0; }

// A looked-for rank of 0 is the Ace playing low, searched in positions 1..last.
inline bool HasRankOrLowAce(int rank, int start, int last) {
  if (rank == 0) return FindRank(kAce, 1, static_cast<uint8_t>(last));
  return FindRank(static_cast<uint8_t>(rank), static_cast<uint8_t>(start), static_cast<uint8_t>(last));
}

bool HasCard(int rank, int suit, int from, int to) {
  for (int p = from; p <= to; ++p)
    if (RankAt(p) == rank && SuitAt(p) == suit) return true;
  return false;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ShortName& name) {
  return out << '"' << name.view() << '"';
}

// --- Evaluation ----------------------------------------------------------------

void EvaluateHand() {
  EvaluateWindow(1, hand.dealtCount, 5);
  ChooseWinner();
}

void EvaluateWindow(uint8_t first, uint8_t last, uint8_t need) {
  SortWindow(first, last);
  bool lastSlotHoldsCard = last >= 1 && last <= 5 && hand.slots[last - 1].rank != 0;
  if (!playerInHand && !lastSlotHoldsCard) return;
  const uint8_t to = last >= first ? static_cast<uint8_t>(last - first + 1) : 0;
  FindFours(1, to);
  FindFlush(1, to, need);
  FindStraightFlush(1, to, need);
  FindStraight(1, to, need, 0);
  FindTrips(1, to);
  FindPairs(1, to);
  ClassifyHand(1);
  NameHandDetail(1);
}

// A bubble sort, highest rank first; equal ranks keep their slot order.
void SortWindow(uint8_t first, uint8_t last) {
  for (Card& card : sortedWindow) card = Card{};
  for (int k = first; k <= last && k - first < 5; ++k) sortedWindow[k - first] = hand.slots[k - 1];
  for (int pass = 1; pass <= 4; ++pass) {
    bool swapped = false;
    for (int j = 0; j < 5 - pass; ++j) {
      if (sortedWindow[j + 1].rank > sortedWindow[j].rank) {
        Card moved = sortedWindow[j];
        sortedWindow[j] = sortedWindow[j + 1];
        sortedWindow[j + 1] = moved;
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

bool FindRank(uint8_t rank, uint8_t from, uint8_t to, uint8_t& position) {
  for (int p = from; p <= to; ++p) {
    if (RankAt(p) == rank) {
      position = static_cast<uint8_t>(p);
      return true;
    }
  }
  return false;
}

bool FindRank(uint8_t rank, uint8_t from, uint8_t to) {
  uint8_t position;
  return FindRank(rank, from, to, position);
}

// Windows of consecutive ranks from the card at position cur downwards; the
// Ace also stands below the Two. Once too few positions remain, only a Five
// or lower with an Ace in the window can still start a straight.
void FindStraight(uint8_t start, uint8_t last, uint8_t need, uint8_t gap) {
  const int span = need + gap - 1 < 4 ? need + gap - 1 : 4;
  int cur = start;
  for (;;) {
    evalResults.straightCount = 0;
    evalResults.straightHigh = 0;
    const int top = RankAt(cur);
    if (top < span) return;
    int count = 0;
    for (int rank = top; rank >= top - span; --rank)
      if (HasRankOrLowAce(rank, start, last)) ++count;
    if (count >= need) {
      evalResults.straightCount = static_cast<uint8_t>(count);
      evalResults.straightHigh = static_cast<uint8_t>(top);
      return;
    }
    ++cur;
    if (cur > last - need + 1 && !(RankAt(cur) <= 4 && FindRank(kAce, 1, last))) return;
    if (cur > last - need + 2) return;
  }
}

void FindFlush(uint8_t from, uint8_t to, uint8_t need) {
  evalResults.flushCount = 0;
  evalResults.flushHigh = 0;
  evalResults.flushSuit = 7;
  if (to - from + 1 < need) return;
  for (int suit = 3; suit <= 6; ++suit) {
    int count = 0;
    int high = 0;
    for (int p = from; p <= to; ++p) {
      if (SuitAt(p) != suit) continue;
      if (count == 0) high = RankAt(p);
      ++count;
    }
    if (count == 1) count = 0;
    if (count >= need) {
      evalResults.flushCount = static_cast<uint8_t>(count);
      evalResults.flushHigh = static_cast<uint8_t>(high);
      evalResults.flushSuit = static_cast<uint8_t>(suit);
      return;
    }
  }
}

void FindStraightFlush(uint8_t from, uint8_t to, uint8_t need) {
  evalResults.straightFlushCount = 0;
  evalResults.straightFlushHigh = 0;
  if (evalResults.flushCount == 0 || to - from + 1 < need) return;
  FindStraight(from, to, need, 0);
  if (evalResults.straightCount == 0) return;
  const int highest = evalResults.straightHigh;
  const int suit = evalResults.flushSuit;
  for (int t = 1; t <= to - need + 1; ++t) {
    const int top = highest - (t - 1);
    int count = 0;
    for (int rank = top; rank >= 0; --rank) {
      if (!HasCard(rank == 0 ? kAce : rank, suit, from, to)) break;
      if (++count == need) {
        evalResults.straightFlushCount = static_cast<uint8_t>(count);
        evalResults.straightFlushHigh = static_cast<uint8_t>(top);
        return;
      }
    }
  }
}

void FindFours(uint8_t from, uint8_t to) {
  evalResults.fours = 0;
  evalResults.foursRank = 0;
  if (to - from + 1 < 4) return;
  for (int i = from; i <= to - 3; ++i) {
    if (RankAt(i) != 0 && RankAt(i + 3) == RankAt(i)) {
      evalResults.fours = 4;
      evalResults.foursRank = static_cast<uint8_t>(RankAt(i));
      return;
    }
  }
}

// Inside four of a kind this reports trips as well; ClassifyHand looks at
// fours first.
void FindTrips(uint8_t from, uint8_t to) {
  evalResults.trips = 0;
  evalResults.tripsRank = 0;
  if (to - from + 1 < 3) return;
  for (int i = from; i <= to - 2; ++i) {
    if (RankAt(i) == 0) return;
    if (RankAt(i + 2) == RankAt(i)) {
      evalResults.trips = 3;
      evalResults.tripsRank = static_cast<uint8_t>(RankAt(i));
      return;
    }
  }
}

// The cards of the trips are stepped over, so a pair is always a pair of
// other cards; trips plus a pair is the full house.
void FindPairs(uint8_t from, uint8_t to) {
  EvalResults& r = evalResults;
  r.pairFlag = r.pairRank = r.twoPairsFlag = r.higherPairRank = r.fullHouseFlag = r.fullHouseRank = 0;
  int i = from;
  while (i <= to - 1) {
    const int rank = RankAt(i);
    if (rank == 0) return;
    int advance = 1;
    if (r.trips != 0 && rank == r.tripsRank) {
      advance = 3;
    } else if (RankAt(i + 1) == rank) {
      if (r.pairFlag == 0) {
        r.pairFlag = 255;
        r.pairRank = static_cast<uint8_t>(rank);
      } else {
        r.twoPairsFlag = 255;
        r.higherPairRank = r.pairRank;
        playerEval.secondRank = static_cast<int16_t>(rank);
      }
      advance = 2;
    }
    if (r.trips != 0 && r.pairFlag != 0) {
      r.fullHouseFlag = 3;
      r.fullHouseRank = r.tripsRank;
    }
    if (r.twoPairsFlag != 0 || r.fullHouseFlag != 0) return;
    i += advance;
  }
}

void ClassifyHand(uint8_t) {
  const EvalResults& r = evalResults;
  PlayerEval& eval = playerEval;
  int category;
  int key;
  if (r.straightFlushCount != 0) {
    category = kCategoryStraightFlush, key = r.straightFlushHigh;
  } else if (r.fours != 0) {
    category = kCategoryFours, key = r.foursRank;
  } else if (r.fullHouseFlag != 0) {
    category = kCategoryFullHouse, key = r.fullHouseRank;
  } else if (r.flushCount != 0) {
    category = kCategoryFlush, key = r.flushHigh;
  } else if (r.straightCount != 0) {
    category = kCategoryStraight, key = r.straightHigh;
  } else if (r.trips != 0) {
    category = kCategoryTrips, key = r.tripsRank;
  } else if (r.twoPairsFlag != 0) {
    category = kCategoryTwoPairs, key = r.higherPairRank;
  } else if (r.pairFlag != 0) {
    category = kCategoryOnePair, key = r.pairRank;
  } else {
    category = kCategoryHighCard, key = RankAt(1);
    eval.secondRank = static_cast<int16_t>(RankAt(2));
  }
  eval.score = static_cast<HandScore>(category * 100 + key);
  eval.categoryName = kCategoryNames[category];
}

void ChooseWinner() {
  winner = 0;
  bestScore = WinningScore;
  if (playerInHand && playerEval.score >= bestScore) {
    winner = 1;
    bestScore = playerEval.score;
  }
}

}  // namespace engine
