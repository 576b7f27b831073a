#include "engine/cards.h"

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

// The shuffle asks for numbers below the same count 52 or 47 times in a row,
// and the hand test runs millions of passes: a division per draw is the
// single biggest cost there. For 16-bit numerators and divisors, a 32-bit
// reciprocal gives exactly the same remainder with two multiplications.
struct FastModulo {
  uint32_t divisor = 1;
  uint32_t reciprocal = 0;
  void SetDivisor(uint32_t n) {
    divisor = n;
    reciprocal = UINT32_MAX / n + 1;
  }
  uint32_t Of(uint32_t value) const {  // value < 65536
    uint32_t fraction = reciprocal * value;
    return static_cast<uint32_t>((static_cast<uint64_t>(fraction) * divisor) >> 32);
  }
};

// Two steps of the generator at once: seed after two draws =
// kTwoStepMultiplier * seed + kTwoStepIncrement.
constexpr uint32_t kTwoStepMultiplier = kMultiplier * kMultiplier;
constexpr uint32_t kTwoStepIncrement = kMultiplier + 1;

uint32_t NextHigh16() {
  seed = seed * kMultiplier + 1;
  return seed >> 16;
}

constexpr std::string_view kRankLabels[14] = {"", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};

}  // namespace

// --- Random source -----------------------------------------------------------

int RandomBelow(int n) {
  return static_cast<int>(NextHigh16() % static_cast<uint32_t>(n));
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
// position to swap with, so it is left as it is rather than drawing forever.
void ShufflePass() {
  const uint32_t count = deck.count <= 52 ? deck.count : 52;
  deck.next = 1;
  if (count < 2) return;
  FastModulo below;
  below.SetDivisor(count);
  // The next two seeds are kept ready and each new one is made from the seed
  // two draws back, so a draw does not wait on the one just before it. The
  // draws, and the seed left behind, are those of one step at a time.
  uint32_t current = seed;
  uint32_t following = current * kMultiplier + 1;
  uint32_t afterThat = following * kMultiplier + 1;
  for (uint32_t i = 1; i <= count; ++i) {
    uint32_t j;
    do {
      current = following;
      following = afterThat;
      afterThat = current * kTwoStepMultiplier + kTwoStepIncrement;
      j = below.Of(current >> 16) + 1;
    } while (j == i);
    Card swapped = deck.cards[i - 1];
    deck.cards[i - 1] = deck.cards[j - 1];
    deck.cards[j - 1] = swapped;
  }
  seed = current;
}

// --- The hand ----------------------------------------------------------------

void StartHand() {
  handStarted = true;
  for (Card& slot : hand.slots) slot = Card{};
  if (playerSeated) playerInHand = true;
  deck.count = 52;
  Reseed();
  for (int pass = 0; pass < 3; ++pass) ShufflePass();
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
  const Card& entry = deck.cards[deck.next - 1];
  Card& card = hand.slots[slot - 1];
  card.rank = entry.rank;
  card.suit = entry.suit;
  card.held = 1;
  SetCardLabels(player, slot);
  ++deck.next;
}

void SetCardLabels(uint8_t, uint8_t slot) {
  const Card& card = hand.slots[slot - 1];
  suitText.assign(1, static_cast<char>(card.suit));
  if (card.rank >= 1 && card.rank <= 13) rankText.assign(kRankLabels[card.rank]);
}

}  // namespace engine
