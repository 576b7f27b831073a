// The title screen shown once at start-up: a cascade of 49 cards from a
// freshly built pack, a notice box, and a prompt before the main menu.
#pragma once

namespace shell {

// Expects the cursor hidden, the felt colour as background and a cleared
// screen; leaves "Going to Play!" on row 24.
void TitleScreen();

}  // namespace shell
