#include "engine/cards.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

#include "engine/cues.h"
#include "engine/hooks.h"
#include "engine/naming.h"
#include "engine/payoff.h"

namespace engine {

// --- State -----------------------------------------------------------------

// Empty until BuildDeck, but already pointing at entry 1.
Deck deck = {{}, 0, 1};
Hand hand;
uint8_t faceUp = 0;
std::string rankText;
std::string suitText;
bool handStarted = false;
bool playerSeated = false;
bool playerInHand = false;
EngineHooks hooks;

namespace {

constexpr uint32_t kMultiplier = 134775813;
uint32_t seed = 0;
// The clock reading of the last Reseed, or -1 once SetSeed took over.
int64_t lastReseedTime = -1;

// 0..n-1 from a seed's high 16 bits: their share of n, one multiplication
// where a remainder would take a division (n <= 65536).
constexpr uint32_t Below(uint32_t seed, uint32_t n) { return ((seed >> 16) * n) >> 16; }

uint32_t NextHigh16() {
  seed = seed * kMultiplier + 1;
  return seed >> 16;
}

// Whole cards as words: copied field by field, a card is a two-byte and a
// one-byte move, and a later word load of the same card then has to wait
// for both stores to land instead of taking the value straight from one.
inline void SwapCards(Card& a, Card& b) {
  static_assert(sizeof(Card) == sizeof(uint32_t));
  uint32_t wordA, wordB;
  std::memcpy(&wordA, &a, sizeof wordA);
  std::memcpy(&wordB, &b, sizeof wordB);
  std::memcpy(&a, &wordB, sizeof wordB);
  std::memcpy(&b, &wordA, sizeof wordA);
}

// A pack entry into a hand slot, held: one word store, not a two-byte and a
// one-byte store. The evaluation that follows reads each slot as a word, and
// a word load cannot take its value from two smaller stores still on their
// way to memory; it waits for both to land.
inline void PutCard(Card& slot, const Card& entry) {
  uint32_t word;
  std::memcpy(&word, &entry, sizeof word);
  word = (word & 0xFFFF) | (uint32_t{1} << 16);  // rank, suit, held = 1
  std::memcpy(&slot, &word, sizeof word);
}

constexpr std::string_view kRankLabels[14] = {"", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

}  // namespace

// --- Random source -----------------------------------------------------------

int RandomBelow(int n) {
  NextHigh16();
  return static_cast<int>(Below(seed, static_cast<uint32_t>(n)));
}

// The hand test reseeds before every test hand and deals thousands of hands
// within one hundredth of a second. Setting the same seed again would repeat
// the same two shuffle passes over and over, and a test of a thousand hands
// would see only a hundred or so different draws. While the clock has not
// moved, the generator therefore simply runs on.
void Reseed() {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  if (hooks.timeOfDay) hooks.timeOfDay(hours, minutes, seconds, hundredths);
  uint32_t low = (static_cast<uint32_t>(hours & 0xFF) << 8) | static_cast<uint32_t>(minutes & 0xFF);
  uint32_t high = (static_cast<uint32_t>(seconds & 0xFF) << 8) | static_cast<uint32_t>(hundredths & 0xFF);
  const uint32_t clockSeed = (high << 16) | low;
  if (lastReseedTime == clockSeed) return;
  lastReseedTime = clockSeed;
  seed = clockSeed;
}

void SetSeed(uint32_t value) {
  seed = value;
  lastReseedTime = -1;
}

uint32_t CurrentSeed() { return seed; }

// --- The pack ----------------------------------------------------------------

void BuildDeck() {
  deck = Deck{};
  for (int k = 1; k <= 52; ++k) {
    Card& card = deck.cards[k - 1];
    card.rank = static_cast<uint8_t>((k - 1) % 13 + 1);
    card.suit = static_cast<uint8_t>(3 + (k - 1) / 13);
  }
  deck.count = 52;
  Reseed();
  ShufflePass();
}

// Every position is swapped once with another, randomly chosen position.
// This is not a Fisher-Yates shuffle; the game has always shuffled this way,
// several passes per hand. A pack of fewer than two entries has no other
// position to swap with, so it is left as it is.
void ShufflePass() { ShufflePasses(1); }

namespace {

// The position a pass swaps position i with: one of the count - 1 others,
// each as likely: the draw's share of the others, stepping over i itself.
// Drawing among all count positions and drawing again on i itself gives
// each of the others the same chance too, but then which position a draw
// is for hangs on every redraw before it. One draw a position lets the hand
// test, which spends most of its time in the shuffle, make all the draws of
// a reshuffle at once and swap without a branch on them: a fifth off its
// shuffle, where the redraws cost that much in mispredicted branches.
constexpr uint32_t OtherPosition(uint32_t seed, uint32_t i, uint32_t others) {
  const uint32_t j = Below(seed, others);
  return j + (j >= i ? 1 : 0);
}

// Swaps the first count cards with the positions in `others`, pass after
// pass; the draws are all made, so nothing waits for them.
inline void SwapWith(Card* cards, uint32_t count, int passes, const uint32_t* others) {
  for (int pass = 0; pass < passes; ++pass, others += count)
    for (uint32_t i = 0; i < count; ++i) SwapCards(cards[i], cards[others[i]]);
}

constexpr int kPassesAtOnce = 3;
// Draws made at once by the vector steps below: two vectors of eight.
constexpr int kLanes = 8;
constexpr int kStep = 2 * kLanes;
// Room for kPassesAtOnce passes over the whole pack, in whole steps.
constexpr int kDrawsAtOnce = (52 * kPassesAtOnce + kStep - 1) / kStep * kStep;

void PlainPasses(Card* cards, uint32_t count, int passes) {
  uint32_t others[kDrawsAtOnce];
  uint32_t* next = others;
  for (int pass = 0; pass < passes; ++pass)
    for (uint32_t i = 0; i < count; ++i) {
      seed = seed * kMultiplier + 1;
      *next++ = OtherPosition(seed, i, count - 1);
    }
  SwapWith(cards, count, passes, others);
}

// The generator k steps on from any seed s is a_k * s + c_k (mod 2^32).
struct Jump {
  uint32_t multiplier = 1;
  uint32_t increment = 0;
};
constexpr Jump JumpOf(int steps) {
  Jump jump;
  for (int k = 0; k < steps; ++k) {
    jump.multiplier *= kMultiplier;
    jump.increment = jump.increment * kMultiplier + 1;
  }
  return jump;
}
struct LaneJumps {
  alignas(32) uint32_t multipliers[kStep];
  alignas(32) uint32_t increments[kStep];
};
// Lane k: k + 1 draws on.
constexpr LaneJumps kLaneJumps = [] {
  LaneJumps jumps{};
  for (int k = 0; k < kStep; ++k) {
    jumps.multipliers[k] = JumpOf(k + 1).multiplier;
    jumps.increments[k] = JumpOf(k + 1).increment;
  }
  return jumps;
}();
constexpr Jump kStepJump = JumpOf(kStep);

#if defined(__x86_64__) || defined(__i386__)

#define TALMOREX_AVX2 __attribute__((target("avx2"), always_inline)) inline

TALMOREX_AVX2 __m256i Load(const uint32_t* from) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(from)); }
TALMOREX_AVX2 void Store(uint32_t* to, __m256i value) { _mm256_store_si256(reinterpret_cast<__m256i*>(to), value); }
TALMOREX_AVX2 __m256i Lanes(uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }

// Positions that ran past the last one (count - 1) back to the start of the pass.
TALMOREX_AVX2 __m256i Wrap(__m256i positions, uint32_t count) {
  return _mm256_sub_epi32(positions, _mm256_and_si256(_mm256_cmpgt_epi32(positions, Lanes(count - 1)), Lanes(count)));
}

// OtherPosition in every lane: share + 1 where share >= position, that is,
// plus (position > share ? -1 : 0).
TALMOREX_AVX2 __m256i OtherPositions(__m256i seeds, __m256i positions, uint32_t count) {
  const __m256i share = _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(seeds, 16), Lanes(count - 1)), 16);
  return _mm256_add_epi32(_mm256_add_epi32(share, Lanes(1)), _mm256_cmpgt_epi32(positions, share));
}

TALMOREX_AVX2 __m256i StepOn(__m256i seeds) {
  return _mm256_add_epi32(_mm256_mullo_epi32(seeds, Lanes(kStepJump.multiplier)), Lanes(kStepJump.increment));
}

// The same draws as PlainPasses, sixteen at a time: lane k of two vectors
// holds the seed k + 1 draws on, and every lane steps sixteen draws at once.
// The plain loop waits for one multiplication per draw; here a hundred draws
// cost half a dozen vector steps, and the swaps run from a finished table.
__attribute__((target("avx2"))) void VectorPasses(Card* cards, uint32_t count, int passes) {
  alignas(32) uint32_t others[kDrawsAtOnce];
  alignas(32) uint32_t lastSeeds[kStep] = {};
  const uint32_t draws = count * static_cast<uint32_t>(passes);
  const __m256i start = Lanes(seed);
  __m256i seedsLow = _mm256_add_epi32(_mm256_mullo_epi32(Load(kLaneJumps.multipliers), start), Load(kLaneJumps.increments));
  __m256i seedsHigh =
      _mm256_add_epi32(_mm256_mullo_epi32(Load(kLaneJumps.multipliers + kLanes), start), Load(kLaneJumps.increments + kLanes));
  // The positions the lanes' draws are for; they run over 0..count-1, pass after pass.
  __m256i positionsLow = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i positionsHigh = Wrap(_mm256_add_epi32(positionsLow, Lanes(kLanes)), count);
  for (uint32_t k = 0; k < draws; k += kStep) {
    Store(others + k, OtherPositions(seedsLow, positionsLow, count));
    Store(others + k + kLanes, OtherPositions(seedsHigh, positionsHigh, count));
    if (k + kStep >= draws) {
      Store(lastSeeds, seedsLow);
      Store(lastSeeds + kLanes, seedsHigh);
    }
    seedsLow = StepOn(seedsLow);
    seedsHigh = StepOn(seedsHigh);
    // Sixteen on from a position below count >= 16 wraps at most once.
    positionsLow = Wrap(_mm256_add_epi32(positionsLow, Lanes(kStep)), count);
    positionsHigh = Wrap(_mm256_add_epi32(positionsHigh, Lanes(kStep)), count);
  }
  seed = lastSeeds[(draws - 1) % kStep];
  SwapWith(cards, count, passes, others);
}

#undef TALMOREX_AVX2

// AVX2 in the processor, and its registers saved by the system. Asked of
// the processor directly: the compiler's own feature lookup would bring in
// some 4.5 kB of code for this one question.
bool HasAvx2() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0 || (c & bit_AVX) == 0) return false;
  unsigned savedLow, savedHigh;
  __asm__("xgetbv" : "=a"(savedLow), "=d"(savedHigh) : "c"(0));
  if ((savedLow & 6) != 6) return false;  // SSE and AVX state
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2) != 0;
}

const bool kVectorDraws = HasAvx2();

#else  // not x86: the draws one at a time

constexpr bool kVectorDraws = false;
void VectorPasses(Card* cards, uint32_t count, int passes) { PlainPasses(cards, count, passes); }

#endif

// The seed left behind is the one of the last draw, as draw by draw.
void RunPasses(int passes, bool vectors) {
  const uint32_t count = deck.count <= 52 ? deck.count : 52;
  deck.next = 1;
  if (count < 2) return;
  for (; passes > 0; passes -= kPassesAtOnce) {
    const int now = passes < kPassesAtOnce ? passes : kPassesAtOnce;
    // A lane's position moves on by sixteen and wraps once, so the vectors
    // need a pass of at least sixteen.
    if (vectors && count >= kStep)
      VectorPasses(deck.cards, count, now);
    else
      PlainPasses(deck.cards, count, now);
  }
}

}  // namespace

void ShufflePasses(int passes) { RunPasses(passes, kVectorDraws); }

void ShufflePassesOneAtATime(int passes) { RunPasses(passes, false); }

// --- The hand ----------------------------------------------------------------

void StartHand() {
  handStarted = true;
  for (Card& slot : hand.slots) slot = Card{};
  if (playerSeated) playerInHand = true;
  deck.count = 52;
  Reseed();
  ShufflePasses(3);
  hand.dealtCount = 0;
  handWin = 0;
  flushDrawCount = 0;
  straightDrawCount = 0;
}

// Never past slot 5, however many cards are asked for.
void DealCards(uint8_t n) {
  for (int i = 0; i < n && hand.dealtCount < 5; ++i) {
    ++hand.dealtCount;
    DealOneCard(hand.dealtCount);
  }
}

void DealOneCard(uint8_t slot) {
  if (!playerInHand) return;
  faceUp = 1;
  TakeNextCard(1, slot);
  DealClick();
  if (hooks.drawDealtCard) hooks.drawDealtCard(slot);
  DealPause();
}

void TakeNextCard(uint8_t player, uint8_t slot) {
  PutCard(hand.slots[slot - 1], deck.cards[deck.next - 1]);
  SetCardLabels(player, slot);
  ++deck.next;
}

// Labels are what the table draws a card with; nothing draws between the
// cards of this draw, so only the last card's labels are ever seen.
// The pack's next entry is counted in a local: a card's store could be the
// pack's own bytes for all the compiler knows, so it would read `next` back
// from memory after every card, each read waiting for the store before.
void TakeDrawnCards(uint8_t player) {
  uint8_t last = 0;
  uint8_t next = deck.next;
  for (uint8_t slot = 1; slot <= 5; ++slot) {
    Card& card = hand.slots[slot - 1];
    if (card.held != 0) continue;
    PutCard(card, deck.cards[next - 1]);
    ++next;
    last = slot;
  }
  deck.next = next;
  if (last != 0) SetCardLabels(player, last);
}

// The hand test takes millions of cards a second through here, and a
// general string assignment costs more than the rest of taking the card.
// The labels are one or two characters, so an assignment of the same length
// just puts the characters in place.
void SetCardLabels(uint8_t, uint8_t slot) { SetCardLabelsOf(hand.slots[slot - 1]); }

void SetCardLabelsOf(const Card& card) {
  const char suit = static_cast<char>(card.suit);
  if (suitText.size() == 1)
    suitText[0] = suit;
  else
    suitText.assign(1, suit);
  if (card.rank < 1 || card.rank > 13) return;
  const std::string_view label = kRankLabels[card.rank];
  if (rankText.size() != label.size()) {
    rankText.assign(label);
    return;
  }
  rankText[0] = label[0];
  if (label.size() == 2) rankText[1] = label[1];
}

}  // namespace engine
