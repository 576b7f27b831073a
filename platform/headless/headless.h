// The headless front-end: keys come from a script, time is virtual and tones
// are written into a log, so every screen can be tested without a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

// Thrown when the program waits for a key and the script has none left, so a
// test fails at once instead of hanging.
struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("headless: the program wants a key, the script has none left") {}
};

// One entry of the sound log: a tone (hertz > 0), a silence (0), or a wait.
struct SoundEvent {
  enum Kind { kTone, kSilence, kWait } kind;
  int value;     // hertz for a tone, milliseconds for a wait
  int64_t atMs;  // virtual time when it happened
  bool operator==(const SoundEvent&) const = default;
};

class Headless : public FrontEnd {
 public:
  Headless();

  // ---- Script ----
  // Bytes typed when the program next waits for a key (one per wait).
  void Type(std::string_view bytes);
  // An extended key (PC scan code), typed when the program next waits.
  void TypeExtended(uint8_t scanCode);
  // A key that arrives at a virtual time, whether or not the program waits.
  void TypeAt(int64_t atMs, uint8_t ch);
  size_t KeysLeft() const { return onWait_.size() + timed_.size(); }

  // ---- What the program did ----
  std::vector<SoundEvent> sounds;
  int64_t nowMs = 0;  // the virtual clock
  TimeOfDay startTime{21, 30, 0, 0};
  DisplayInfo display{3, 0, 0};    // a colour VGA in text mode 3
  bool endsWithoutNotice = false;  // true: stands in for a browser tab

  // Text of one screen row from a column, len cells; code 0 reads as ' '.
  static std::string Text(int column, int row, int length);
  static std::string Row(int row) { return Text(1, row, kColumns); }
  static uint8_t Attr(int column, int row) { return CellAt(column, row).attr; }

  // ---- FrontEnd ----
  void Pump(int timeoutMs) override;
  void Sleep(int milliseconds) override;
  void Tone(int hertz) override;
  void Silence() override;
  TimeOfDay Now() override;
  DisplayInfo Display() override { return display; }
  bool EndsWithoutNotice() const override { return endsWithoutNotice; }

 private:
  struct Scripted {
    std::vector<uint8_t> bytes;  // one key: a character, or 0 and a scan code
    int64_t atMs;
  };
  void DeliverDue();
  std::deque<std::vector<uint8_t>> onWait_;  // typed when the program waits
  std::deque<Scripted> timed_;               // typed at their time, in order
};

}  // namespace platform
