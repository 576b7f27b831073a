// Detail names of an evaluated hand ("Jacks", "Kings Up", "Queen Hi") and the
// draw analysis behind the table's "come straight" / "come flush" hints.
#pragma once

#include <cstdint>

namespace engine {

// Results of the last AnalyseDraw; StartHand clears them.
extern int16_t flushDrawCount;     // cards of the best suit (3..5), or 0; 4 = one card to a flush
extern int16_t straightDrawCount;  // 5 = made straight, 4 = one card to a straight, 3 or 0 otherwise

// Set the player's detailName from its score: a blank, the name, blanks to 10.
void NameHandDetail(uint8_t player);
// Look for flush and straight draws among slots 1..dealtCount.
void AnalyseDraw();

}  // namespace engine
