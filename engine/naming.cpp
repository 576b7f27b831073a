#include "engine/naming.h"

#include <array>

#include "engine/cards.h"
#include "engine/evaluator.h"

namespace engine {

int16_t flushDrawCount = 0;
int16_t straightDrawCount = 0;

namespace {

// " Kings Up", " Sixes", " Queen Hi", " Ace": a blank, the rank name and the
// category's ending, blanks up to 10.
constexpr ShortName BuildDetailName(int category, int key) {
  std::string_view name = key >= 0 && key <= 13 ? rankNames[key] : std::string_view();
  const bool six = name == "Six";
  std::string_view ending;
  switch (category) {
    case kCategoryStraight: case kCategoryFlush: case kCategoryStraightFlush:
      ending = " Hi";
      break;
    case kCategoryOnePair: case kCategoryTrips: case kCategoryFours:
      ending = six ? "es" : "s";
      break;
    case kCategoryTwoPairs: case kCategoryFullHouse:
      ending = six ? "es Up" : "s Up";
      break;
    default:
      break;
  }
  char text[ShortName::kCapacity] = {};
  int length = 0;
  auto append = [&](std::string_view piece) {
    for (char c : piece)
      if (length < ShortName::kCapacity) text[length++] = c;
  };
  append(" ");
  append(name);
  append(ending);
  while (length < ShortName::kCapacity) text[length++] = ' ';
  return ShortName(std::string_view(text, length));
}

// Every score an evaluation can give, named once: EvaluateWindow ends with
// NameHandDetail, so naming must be a copy, not a build.
constexpr auto kDetailNames = [] {
  std::array<std::array<ShortName, 14>, 10> names{};
  for (int category = 0; category < 10; ++category)
    for (int key = 0; key < 14; ++key) names[category][key] = BuildDetailName(category, key);
  return names;
}();

}  // namespace

void NameHandDetail(uint8_t) {
  const int score = playerEval.score;
  const int category = score / 100;
  const int key = score % 100;
  if (score >= 0 && category < 10 && key < 14)
    playerEval.detailName = kDetailNames[category][key];
  else
    playerEval.detailName = BuildDetailName(category, key);
}

void AnalyseDraw() {
  SortWindow(1, 5);
  flushDrawCount = 0;
  straightDrawCount = 0;
  const uint8_t dealt = hand.dealtCount;
  FindFlush(1, dealt, 3);
  if (evalResults.flushCount != 0) flushDrawCount = evalResults.flushCount;
  for (int need = dealt < 5 ? dealt : 5; need >= 3; --need) {
    for (int gap = 0; gap <= 2; ++gap) {
      FindStraight(1, dealt, static_cast<uint8_t>(need), static_cast<uint8_t>(gap));
      if (evalResults.straightCount != 0) {
        straightDrawCount = evalResults.straightCount;
        return;
      }
    }
  }
}

}  // namespace engine
