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

// Cards in 0..31 bits, for windows of up to five ranks.
constexpr uint8_t kBitsSet[32] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,
                                  1, 2, 2, 3, 2, 3, 3, 4, 2, 3, 3, 4, 3, 4, 4, 5};

// Rank at sorted position p (1-based); outside the window there is no card.
inline int RankAt(int p) { return p >= 1 && p <= 5 ? sortedWindow[p - 1].rank : 0; }

inline uint32_t RankBit(int rank) { return rank >= 1 && rank <= 13 ? 1u << rank : 0u; }

// What lies in a range of sorted positions, gathered in one sweep so that the
// detectors test ranks and suits with bit masks instead of rescanning the
// window for every rank they look for (the hand test evaluates millions of
// hands a second).
struct WindowCards {
  uint32_t ranks = 0;           // bit r: a card of rank r (1..13)
  uint32_t ofSuit[8] = {};      // the same, per suit
  uint8_t suitCount[8] = {};    // cards per suit
  uint8_t firstOfSuit[8] = {};  // rank of the first card of each suit, in position order
};

WindowCards Summarise(int from, int to) {
  WindowCards w;
  if (from < 1) from = 1;
  if (to > 5) to = 5;
  for (int p = to; p >= from; --p) {
    const Card& card = sortedWindow[p - 1];
    const uint32_t bit = RankBit(card.rank);
    const int suit = card.suit & 7;
    w.ranks |= bit;
    w.ofSuit[suit] |= bit;
    ++w.suitCount[suit];
    w.firstOfSuit[suit] = card.rank;
  }
  return w;
}

// Ranks with the Ace also standing as rank 0 below the Two.
inline uint32_t WithLowAce(uint32_t ranks, bool aceLow) { return ranks | (aceLow ? 1u : 0u); }

// FindStraight over a summary: ranks of positions start..last, and whether an
// Ace lies in positions 1..last.
void StraightIn(int start, int last, int need, int gap, uint32_t ranks, bool aceLow) {
  const int span = need + gap - 1 < 4 ? need + gap - 1 : 4;
  const uint32_t present = WithLowAce(ranks, aceLow);
  const uint32_t windowMask = (1u << (span + 1)) - 1;
  int cur = start;
  for (;;) {
    evalResults.straightCount = 0;
    evalResults.straightHigh = 0;
    const int top = RankAt(cur);
    if (top < span) return;
    const int count = kBitsSet[(present >> (top - span)) & windowMask];
    if (count >= need) {
      evalResults.straightCount = static_cast<uint8_t>(count);
      evalResults.straightHigh = static_cast<uint8_t>(top);
      return;
    }
    ++cur;
    if (cur > last - need + 1 && !(RankAt(cur) <= 4 && aceLow)) return;
    if (cur > last - need + 2) return;
  }
}

void FlushIn(int from, int to, int need, const WindowCards& w) {
  evalResults.flushCount = 0;
  evalResults.flushHigh = 0;
  evalResults.flushSuit = 7;
  if (to - from + 1 < need) return;
  for (int suit = 3; suit <= 6; ++suit) {
    const int count = w.suitCount[suit] == 1 ? 0 : w.suitCount[suit];
    if (count >= need) {
      evalResults.flushCount = static_cast<uint8_t>(count);
      evalResults.flushHigh = w.firstOfSuit[suit];
      evalResults.flushSuit = static_cast<uint8_t>(suit);
      return;
    }
  }
}

// w covers positions from..to; aceLow tells whether an Ace lies in 1..to.
void StraightFlushIn(int from, int to, int need, const WindowCards& w, bool aceLow) {
  evalResults.straightFlushCount = 0;
  evalResults.straightFlushHigh = 0;
  if (evalResults.flushCount == 0 || to - from + 1 < need) return;
  StraightIn(from, to, need, 0, w.ranks, aceLow);
  if (evalResults.straightCount == 0) return;
  const int highest = evalResults.straightHigh;
  const uint32_t inSuit = w.ofSuit[evalResults.flushSuit & 7];
  const uint32_t present = WithLowAce(inSuit, (inSuit >> kAce) & 1);
  const uint32_t run = (1u << need) - 1;
  // Each try walks down from its top; the first missing rank ends it, so a
  // try succeeds exactly when all need ranks below and at its top are there.
  for (int t = 1; t <= to - need + 1; ++t) {
    const int top = highest - (t - 1);
    const int bottom = top - need + 1;
    if (bottom < 0) continue;
    if (((present >> bottom) & run) == run) {
      evalResults.straightFlushCount = static_cast<uint8_t>(need);
      evalResults.straightFlushHigh = static_cast<uint8_t>(top);
      return;
    }
  }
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
  const int to = last >= first ? last - first + 1 : 0;
  const WindowCards w = Summarise(1, to);
  const bool aceLow = (w.ranks >> kAce) & 1;
  FindFours(1, static_cast<uint8_t>(to));
  FlushIn(1, to, need, w);
  StraightFlushIn(1, to, need, w, aceLow);
  StraightIn(1, to, need, 0, w.ranks, aceLow);
  FindTrips(1, static_cast<uint8_t>(to));
  FindPairs(1, static_cast<uint8_t>(to));
  ClassifyHand(1);
  NameHandDetail(1);
}

// Highest rank first, equal ranks in slot order: what a bubble sort on the
// rank gives, done as a fixed sorting network on keys that carry the slot
// order below the rank, so no comparison depends on a hard-to-predict branch.
void SortWindow(uint8_t first, uint8_t last) {
  Card source[5] = {};
  int n = 0;
  for (int k = first; k <= last && k <= 5 && n < 5; ++k) source[n++] = hand.slots[k - 1];
  uint32_t key[5];
  for (int i = 0; i < 5; ++i) key[i] = static_cast<uint32_t>(source[i].rank) << 3 | (7 - i);
  auto order = [&](int a, int b) {
    const uint32_t high = key[a] > key[b] ? key[a] : key[b];
    const uint32_t low = key[a] > key[b] ? key[b] : key[a];
    key[a] = high;
    key[b] = low;
  };
  order(0, 1), order(3, 4);
  order(2, 4);
  order(2, 3), order(1, 4);
  order(0, 3);
  order(0, 2), order(1, 3);
  order(1, 2);
  for (int p = 0; p < 5; ++p) sortedWindow[p] = source[7 - (key[p] & 7)];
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
  const bool aceLow = FindRank(kAce, 1, last);
  StraightIn(start, last, need, gap, Summarise(start, last).ranks, aceLow);
}

// The first suit, hearts to spades, with need cards (a lone card counts 0).
void FindFlush(uint8_t from, uint8_t to, uint8_t need) { FlushIn(from, to, need, Summarise(from, to)); }

void FindStraightFlush(uint8_t from, uint8_t to, uint8_t need) {
  StraightFlushIn(from, to, need, Summarise(from, to), FindRank(kAce, 1, to));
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
