// The coach: while the player asks for it, the exact value of the hold as
// marked against the best hold of the dealt hand, a question before a draw
// that gives value away, and a record of the session's play. The values are
// the exact analysis's (AnalyseHand) with the table rules in force and the
// coins played, since the jackpot makes a hold's value depend on the bet.
// Both tables show what these give and read their keys; the texts are built
// here once, in the screen's own characters (suits as code page 437 symbols),
// so the two tables cannot come to word them differently. Nothing here is
// saved: the record lives as long as the program.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis.h"

namespace engine {

// --- Switch and keys -------------------------------------------------------------

// Off unless --coach or F3 turned it on.
extern bool coachOn;

// The coach's keys at either table: F3 turns the coach on and off at any time;
// F4 shows the session record, and only while the coach is on (without it, F4
// stays the key it was: at the bet, a key that deals).
namespace keys {
constexpr uint8_t F3 = 203, F4 = 204;
}
enum class CoachKey { None, Toggle, Record };
CoachKey CoachKeyOf(uint8_t key);

// --- Advice on the dealt hand --------------------------------------------------------

// What the coach says about the hand as it lies: the value per coin bet of
// the hold as marked and of the best hold, the best hold, and how many holds
// share the best value.
struct CoachAdvice {
  uint8_t marked = 0;           // held mask of the marks (bit s = slot s + 1)
  uint8_t best = 0;             // the best hold (of several tied, the one keeping most cards)
  int bestCount = 1;            // holds sharing the best value
  long double markedValue = 0;  // paid on average per coin bet, holding the marks
  long double bestValue = 0;    // the same for the best hold
  bool markedIsBest = false;    // the marks are worth exactly the best (tied included)
};

// The advice for the dealt hand in engine::hand with its current marks, under
// tableRules and coinsPlayed. The analysis is made once per hand and bet and
// kept: a change of the marks costs no new analysis.
CoachAdvice AdviseOnHand();
// The advice for a hand given by its card codes and marks, under a pay table
// (no state read or kept).
CoachAdvice Advise(const HandAnalysis& analysis, const PayTable& table, uint8_t marked);

// True when a draw with these marks gives value away: the coach asks first.
inline bool CoachAsksBeforeDraw(const CoachAdvice& advice) { return !advice.markedIsBest; }

// --- Texts (code page 437, at most 80 columns) ------------------------------------------

// "J\x03 Q\x03 K\x03", as the cards show rank and suit; "no card" for a hold of none.
std::string HoldCardsText(uint8_t held);
// "Your hold 0.4571 per coin  Best 1.5210: J\x03 Q\x03 K\x03", with
// "(3 holds tie)" after the best value when holds tie for best.
std::string CoachLine(const CoachAdvice& advice);
// "Best is J\x03 Q\x03 K\x03 (1.5210); yours 0.4571.  Draw anyway? Y/N"
std::string CoachQuestion(const CoachAdvice& advice);
// The line the tables show in the betting phase while the coach is on.
extern const std::string_view coachBetLine;
// What the answer to the question does: true for Y (draw), false for N (back
// to marking); any other key is no answer.
enum class CoachAnswer { None, Draw, Back };
CoachAnswer CoachAnswerOf(uint8_t key);

// --- The coach's keys and question at a table -----------------------------------------

// What a table gives the coach: its place for the coach's text (an empty text
// paints it out), the session record shown over the table until a key and
// the table put back, and its key reader.
struct CoachPainter {
  void (*show)(std::string_view text);
  void (*record)();
  uint8_t (*readKey)();
};
enum class CoachPhase { Betting, Holding };
// F3 turns the coach on (the bet line or the advice shown) or off (its place
// painted out); F4, while on, shows the record. False, with nothing done, for
// any other key.
bool TakeCoachKey(uint8_t key, CoachPhase phase, const CoachPainter& paint);
// The draw key was pressed: true to draw. With the coach on and the marks
// worth less than the best, the question is shown and the answer read: Y
// draws, N or Esc goes back to marking; other keys are no answer.
bool CoachLetsDraw(const CoachPainter& paint);

// --- The session record ---------------------------------------------------------------

struct CoachRecord {
  int hands = 0;                // hands drawn with the coach on
  int64_t coinsIn = 0;          // coins bet on them
  long double coinsOut = 0;     // coins paid for them (dollars / coin value)
  long double expectedOut = 0;  // coins the holds played pay on average
  long double perfectOut = 0;   // coins the best holds pay on average
  int misplays = 0;             // draws with less than the best hold
  long double misplayCost = 0;  // coins those gave away on average
};
extern CoachRecord coachRecord;

// The hand is drawn with these marks (call before the draw): the record takes
// the hand, its coins and the holds' values; false when the coach is off.
bool RecordHoldBeforeDraw();
// The hand's payment after the draw (engine::hand as drawn): coins out.
// Nothing unless RecordHoldBeforeDraw took the hand.
void RecordDrawnHand();
// The record as lines of at most 60 characters, for the box at the table and
// the report on quit.
std::vector<std::string> CoachRecordLines(const CoachRecord& record);
// The record, written to out after the screen is given back; nothing when
// no hand was recorded.
void ReportCoachSession(std::FILE* out);

}  // namespace engine
