#include "shell/title_screen.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/settings.h"
#include "engine/cards.h"
#include "texttable/cards.h"

namespace shell {

namespace {

constexpr int kCardsShown = 49;
constexpr int kCardsPerRow = 7;
constexpr int kFirstRow = 3;
constexpr int kFirstColumn = 12;
constexpr int kRowStep = 2;  // each row of cards leaves two lines of the row above showing
// The four middle rows of the cascade show faces, the outer rows backs.
constexpr int kFirstFace = 15;
constexpr int kLastFace = 42;

constexpr int kBoxTop = 15, kBoxLeft = 32, kBoxBottom = 23, kBoxRight = 78;
constexpr int kNoticeWidth = kBoxRight - kBoxLeft - 1;
constexpr int kBlinkBit = 0x80;

// Line 5 starts with the word that blinks.
constexpr std::string_view kNoticeLines[7] = {
    "             Talmorex Video Poker",
    "    Five-card draw, paying Jacks or better.",
    "",
    "   Bet one to five coins, then hold or draw.",
    "    Notice: this table plays for fun only;",
    "    no real money is won or lost here.",
    "    Press F1 at the table for the help.",
};
constexpr bool NoticeFitsTheBox() {
  for (std::string_view line : kNoticeLines)
    if (line.size() > kNoticeWidth) return false;
  return true;
}
static_assert(NoticeFitsTheBox());

void DealCascade() {
  engine::BuildDeck();
  int row = kFirstRow, column = kFirstColumn;
  for (int i = 1; i <= kCardsShown; ++i) {
    engine::TakeNextCard(1, 1);
    engine::SetCardLabels(1, 1);
    engine::faceUp = i >= kFirstFace && i <= kLastFace ? 1 : 0;
    texttable::DrawTextCard(row, column, engine::rankText, engine::suitText, engine::faceUp);
    column += texttable::textCardWidth;
    if (i % kCardsPerRow == 0) {
      row += kRowStep;
      column = kFirstColumn;
    }
  }
}

void ShowNotice() {
  console::GotoXY(kBoxLeft, kBoxTop);
  console::RememberCursor();
  console::textAttribute = console::scheme.normalAttr;
  console::DrawDoubleBox(kBoxTop, kBoxLeft, kBoxBottom, kBoxRight);
  console::textAttribute = console::scheme.inverseAttr;
  for (int i = 0; i < 7; ++i) {
    std::string line(kNoticeLines[i]);
    line.resize(kNoticeWidth, ' ');  // the whole interior in the notice colours
    console::WriteAt(kBoxLeft + 1, kBoxTop + 1 + i, line);
  }
  console::textAttribute = static_cast<uint8_t>(console::scheme.inverseAttr | kBlinkBit);
  console::WriteAt(kBoxLeft + 1, kBoxTop + 5, "    Notice:");
  console::GotoXY(kBoxLeft + 1, kBoxBottom + 1);
  console::textAttribute = console::scheme.plainAttr;
}

}  // namespace

void TitleScreen() {
  DealCascade();
  ShowNotice();
  console::GotoXY(console::WhereX() + 3, console::WhereY());
  console::RememberCursor();
  console::textAttribute = console::scheme.feltAttr;
  console::PressAnyKey();
  console::ReturnToCursor();
  console::ClearToEndOfRow();
  console::UseBrightColours();
  console::Write("Going to Play!");
}

}  // namespace shell
