#include "engine/evaluator.h"

#include <ostream>

#include "engine/detail_names.h"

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
// hands a second). Suits 3..6 are packed into one word each way.
struct WindowCards {
  uint32_t ranks = 0;   // bit r: a card of rank r (1..13)
  uint64_t bySuit = 0;  // the same per suit, 16 bits each from hearts
  uint32_t counts = 0;  // cards per suit, 4 bits each from hearts

  uint32_t OfSuit(int suit) const { return static_cast<uint32_t>(bySuit >> ((suit - 3) * 16)) & 0xFFFF; }
  int CountOf(int suit) const { return static_cast<int>(counts >> ((suit - 3) * 4)) & 0xF; }
};

WindowCards Summarise(int from, int to) {
  WindowCards w;
  if (from < 1) from = 1;
  if (to > 5) to = 5;
  for (int p = from; p <= to; ++p) {
    const Card& card = sortedWindow[p - 1];
    const uint32_t bit = RankBit(card.rank);
    const uint32_t suit = card.suit - 3u;
    w.ranks |= bit;
    if (suit < 4) {
      w.bySuit |= static_cast<uint64_t>(bit) << (suit * 16);
      w.counts += 1u << (suit * 4);
    }
  }
  return w;
}

inline int HighestRank(uint32_t ranks) { return ranks ? 31 - __builtin_clz(ranks) : 0; }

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
    const int count = w.CountOf(suit) == 1 ? 0 : w.CountOf(suit);
    if (count >= need) {
      // The window is sorted, so the suit's first card is its highest.
      evalResults.flushCount = static_cast<uint8_t>(count);
      evalResults.flushHigh = static_cast<uint8_t>(HighestRank(w.OfSuit(suit)));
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
  const uint32_t inSuit = w.OfSuit(evalResults.flushSuit);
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

// The ranks of the sorted positions, read once: at[p] for position p, with
// every position outside 1..5 empty. The detectors of sets look no further
// than three positions past the last one they start from, so clamping the
// end of their range to 8 changes nothing.
struct RankPositions {
  uint8_t at[16] = {};
};

RankPositions Positions() {
  RankPositions r;
  for (int p = 1; p <= 5; ++p) r.at[p] = sortedWindow[p - 1].rank;
  return r;
}

void FoursIn(const RankPositions& r, int from, int to) {
  evalResults.fours = 0;
  evalResults.foursRank = 0;
  if (to - from + 1 < 4) return;
  if (to > 8) to = 8;
  for (int i = from; i <= to - 3; ++i) {
    if (r.at[i] != 0 && r.at[i + 3] == r.at[i]) {
      evalResults.fours = 4;
      evalResults.foursRank = r.at[i];
      return;
    }
  }
}

void TripsIn(const RankPositions& r, int from, int to) {
  evalResults.trips = 0;
  evalResults.tripsRank = 0;
  if (to - from + 1 < 3) return;
  if (to > 8) to = 8;
  for (int i = from; i <= to - 2; ++i) {
    if (r.at[i] == 0) return;
    if (r.at[i + 2] == r.at[i]) {
      evalResults.trips = 3;
      evalResults.tripsRank = r.at[i];
      return;
    }
  }
}

void PairsIn(const RankPositions& r, int from, int to) {
  EvalResults& e = evalResults;
  e.pairFlag = e.pairRank = e.twoPairsFlag = e.higherPairRank = e.fullHouseFlag = e.fullHouseRank = 0;
  if (to > 8) to = 8;
  const int tripsRank = e.trips != 0 ? e.tripsRank : -1;
  int i = from;
  while (i <= to - 1) {
    const int rank = r.at[i];
    if (rank == 0) return;
    int advance = 1;
    if (rank == tripsRank) {
      advance = 3;
    } else if (r.at[i + 1] == rank) {
      if (e.pairFlag == 0) {
        e.pairFlag = 255;
        e.pairRank = static_cast<uint8_t>(rank);
      } else {
        e.twoPairsFlag = 255;
        e.higherPairRank = e.pairRank;
        playerEval.secondRank = static_cast<int16_t>(rank);
      }
      advance = 2;
    }
    if (tripsRank >= 0 && e.pairFlag != 0) {
      e.fullHouseFlag = 3;
      e.fullHouseRank = e.tripsRank;
    }
    if (e.twoPairsFlag != 0 || e.fullHouseFlag != 0) return;
    i += advance;
  }
}

// Highest rank first, equal ranks in slot order: what a bubble sort on the
// rank gives, done as a fixed sorting network so that no comparison hangs on
// a hard-to-predict branch. Each key holds the whole card, with the window
// order below the rank so that equal ranks keep their order.
inline void SortCards(int first, int last) {
  uint64_t key[5];
  int n = 0;
  for (int k = first; k <= last && k <= 5 && n < 5; ++k, ++n) {
    const Card card = k >= 1 ? hand.slots[k - 1] : Card{};
    key[n] = static_cast<uint64_t>(card.rank) << 32 | static_cast<uint64_t>(7 - n) << 24 |
             static_cast<uint64_t>(card.suit) << 8 | card.held;
  }
  for (; n < 5; ++n) key[n] = static_cast<uint64_t>(7 - n) << 24;
  auto order = [&](int a, int b) {
    const uint64_t high = key[a] > key[b] ? key[a] : key[b];
    const uint64_t low = key[a] > key[b] ? key[b] : key[a];
    key[a] = high;
    key[b] = low;
  };
  order(0, 1), order(3, 4);
  order(2, 4);
  order(2, 3), order(1, 4);
  order(0, 3);
  order(0, 2), order(1, 3);
  order(1, 2);
  for (int p = 0; p < 5; ++p)
    sortedWindow[p] = Card{static_cast<uint8_t>(key[p] >> 32), static_cast<uint8_t>(key[p] >> 8),
                           static_cast<uint8_t>(key[p])};
}

inline void Classify() {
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

inline void DecideWinner() {
  winner = 0;
  bestScore = WinningScore;
  if (playerInHand && playerEval.score >= bestScore) {
    winner = 1;
    bestScore = playerEval.score;
  }
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ShortName& name) {
  return out << '"' << name.view() << '"';
}

// --- Evaluation ----------------------------------------------------------------

void EvaluateHand() {
  EvaluateWindow(1, hand.dealtCount, 5);
  DecideWinner();
}

void EvaluateWindow(uint8_t first, uint8_t last, uint8_t need) {
  SortCards(first, last);
  bool lastSlotHoldsCard = last >= 1 && last <= 5 && hand.slots[last - 1].rank != 0;
  if (!playerInHand && !lastSlotHoldsCard) return;
  const int to = last >= first ? last - first + 1 : 0;
  const WindowCards w = Summarise(1, to);
  const RankPositions ranks = Positions();
  const bool aceLow = (w.ranks >> kAce) & 1;
  FoursIn(ranks, 1, to);
  FlushIn(1, to, need, w);
  StraightFlushIn(1, to, need, w, aceLow);
  StraightIn(1, to, need, 0, w.ranks, aceLow);
  TripsIn(ranks, 1, to);
  PairsIn(ranks, 1, to);
  Classify();
  NameScore(playerEval);  // NameHandDetail
}

void SortWindow(uint8_t first, uint8_t last) { SortCards(first, last); }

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

void FindFours(uint8_t from, uint8_t to) { FoursIn(Positions(), from, to); }

// Inside four of a kind this reports trips as well; ClassifyHand looks at
// fours first.
void FindTrips(uint8_t from, uint8_t to) { TripsIn(Positions(), from, to); }

// The cards of the trips are stepped over, so a pair is always a pair of
// other cards; trips plus a pair is the full house.
void FindPairs(uint8_t from, uint8_t to) { PairsIn(Positions(), from, to); }

void ClassifyHand(uint8_t) { Classify(); }

void ChooseWinner() { DecideWinner(); }

}  // namespace engine
