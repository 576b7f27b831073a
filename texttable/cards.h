// The text table's cards and per-slot widgets: where the five slots lie,
// drawing a card face up or down, shading the cards to be drawn, the
// Hold/Draw boxes and the buck. The title screen draws its cascade with
// DrawTextCard as well.
#pragma once

#include <string_view>

namespace texttable {

// ---- Layout ------------------------------------------------------------------

constexpr int textCardWidth = 8;
constexpr int textCardHeight = 6;

// A screen position, 1-based, column first.
struct Spot {
  int column = 0;
  int row = 0;
};

// Top-left corner of slot 1..5: row 10, columns 10, 23, 36, 49, 62.
Spot SlotPosition(int slot);

// Filled by DrawHoldBoxes each time the table opens; index slot - 1.
extern Spot nameSpots[5];  // where the card-name option writes into the card
extern Spot holdSpots[5];  // the word "Hold"; "Draw" stands five columns right
extern Spot buckSpots[5];  // top-left of the buck under the slot

// The slot the buck was last drawn under; survives hands and visits.
extern int lastBuckSlot;
// The "Before draw:" row; the first betting box is placed from it.
extern int statusRow;

// ---- Cards -------------------------------------------------------------------

// One 8 x 6 card with its top-left corner at (column, row): the face with rank
// and suit in the corner, or the back when faceUp is 0.
void DrawTextCard(int row, int column, std::string_view rankText, std::string_view suitText,
                  int faceUp);
// The card most recently labelled by the engine (rankText, suitText, faceUp),
// at the slot's corner. The player number is ignored: there is one seat.
void DrawCardInSlot(int player, int slot);
// Repaints the card's interior: clean when held, shaded when it is to be drawn.
void MarkCardDisplay(int slot);
// The card's name ("Queen", "of", "Diam's") inside it; slot 0 means all five.
void WriteCardName(int slot);
// Paints the dealt cards' areas in the felt colour (stops after an empty slot).
void EraseCards();
// Paints the areas of the cards marked Draw in the felt colour.
void EraseUnheldCards();
// The draw on the text table: the cards marked Draw are erased, then replaced
// one by one with the deal cues.
void DrawReplacements();

// ---- Hold/Draw boxes and the buck -------------------------------------------

// Fills the layout tables and draws the five Hold/Draw boxes.
void DrawHoldBoxes();
// Highlights "Hold" or "Draw" under the slot by its held flag.
void ShowHoldDraw(int slot);
void ShowAllHoldDraw();
// The buck under the slot; removes it from lastBuckSlot first when that differs.
void DrawBuck(int slot);
void EraseBuck(int slot);
// Rows 20-22 from column 10: the buck and the winner line.
void ClearBuckRows();

}  // namespace texttable
