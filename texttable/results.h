// What the test screen shows: the results table over rows 1-9, the current
// test block and the "Previous Test" block in the box at the bottom, and every
// figure written into them. Rows 10-16 stay as the table left them, so the
// hand under test remains in view. Everything is written in the current
// attribute, which the test screen sets to inverse.
#pragma once

#include <cstdint>
#include <string_view>

#include "texttable/handtest.h"

namespace texttable {

// ---- Number formats ----------------------------------------------------------
// Built in place without the heap: the counts and the test stake are written
// after every test hand.

struct FieldText {
  static constexpr int kCapacity = 64;
  char chars[kCapacity];
  int first = kCapacity;  // the text is chars[first .. kCapacity)

  void Prepend(char c) {
    if (first > 0) chars[--first] = c;
  }
  std::string_view view() const { return {chars + first, static_cast<size_t>(kCapacity - first)}; }
  operator std::string_view() const { return view(); }
};

// Decimal, right-aligned in width (wider when it needs more).
FieldText CountText(int64_t value, int width);
// Dollars with two decimals, right-aligned in width, "-" when below zero.
FieldText MoneyText(double amount, int width);

// ---- Drawing -----------------------------------------------------------------

// Rows 1-9: one line per paying class, and where its figures go.
void DrawResultsTable(HandTest& test);
// The current block (previous false) or the "Previous Test" block with its
// origin at (x, y). The current block must be drawn first: the previous
// block's gain line goes on the row of the current test stake.
void DrawTestBlock(HandTest& test, int x, int y, bool previous);

// ---- Figures -----------------------------------------------------------------

void ShowHandsDealt(const HandTest& test);
void ShowWins(const HandTest& test);
void ShowLosses(const HandTest& test);
void ShowTestStake(const HandTest& test);
// The counter of one HandCategory, 2..9.
void ShowOccurrences(const HandTest& test, int category);
// End of a run: odds against each class that occurred, won and lost shares,
// and the money gained or lost.
void ShowOdds(const HandTest& test);
void ShowPercentages(const HandTest& test);
void ShowGainLine(const HandTest& test);
// F9: every figure back to its empty state.
void BlankResults(const HandTest& test);

}  // namespace texttable
