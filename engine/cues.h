// The game's sound cues and the pacing of the deal. Each cue plays to its
// end before returning; tones sound only with the sound option on, but the
// waits that give the deal its rhythm remain without it.
#pragma once

namespace engine {

// Deal clicks and pauses on; off when the delay factor is set to 0.
extern bool dealPacing;

// Each coin put in.
void CoinCue();
// After each card taken in the deal or the draw.
void DealClick();
// After each dealt card is drawn: a short tone and the delay between cards.
void DealPause();
// Each step of the stake count-up after a win.
void WinCue();

}  // namespace engine
