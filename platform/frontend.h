// The seam between the PC the program sees and what shows it: a front-end
// shows the screen, delivers keys, sounds the speaker and keeps time. One is
// chosen at start-up (terminal, window or headless) and set here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/screen.h"
#include "platform/sound.h"

namespace platform {

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Handles events and delivers keys into the buffer; waits up to timeoutMs
  // for one (-1: until a key arrives; 0: just look).
  virtual void Pump(int timeoutMs) = 0;
  // Waits milliseconds while keeping the screen alive.
  virtual void Sleep(int milliseconds) = 0;
  // The screen has changed; shown at the next frame (at most ~60 a second).
  virtual void Invalidate() {}
  // Shows the screen now (before a long silence such as a blocking wait).
  virtual void Present() {}
  virtual void Tone(int hertz) = 0;
  virtual void Silence() = 0;
  // The error beep's tone (see ErrorTone): the speaker's tone unless the
  // front-end has a bell to ring when there is no speaker.
  virtual void ErrorTone(int hertz) { Tone(hertz); }
  virtual TimeOfDay Now() = 0;
  virtual DisplayInfo Display() = 0;
  // Gives the terminal or window back. Safe to call twice.
  virtual void Shutdown() {}
  // Async-signal-safe minimum of Shutdown for crashes.
  virtual void EmergencyRestore() {}
};

void SetFrontEnd(FrontEnd* frontEnd);
FrontEnd* CurrentFrontEnd();

// ---- What the front-ends that draw (terminal, window) share -------------------

// When the screen is next shown: at most once a frame (about 60 a second)
// while the program draws, and as soon as a frame is due after a change.
class FramePacing {
 public:
  static constexpr int64_t kFrameMs = 16;
  // The screen changed: it is shown at the next frame.
  void Request() { needed = true; }
  // It is shown at once: what the front-end shows now is gone or garbage.
  void RequestNow() {
    needed = true;
    lastShownMs = -1000;
  }
  void Shown(int64_t nowMs) {
    needed = false;
    lastShownMs = nowMs;
  }
  bool Needed() const { return needed; }
  bool Due(int64_t nowMs) const { return needed && nowMs - lastShownMs >= kFrameMs; }
  // How long until the waiting frame is due (0: it is), -1 when none waits.
  int64_t MsUntilDue(int64_t nowMs) const { return needed ? std::max<int64_t>(0, lastShownMs + kFrameMs - nowMs) : -1; }
  int64_t NsUntilDue(int64_t nowNs) const {
    return needed ? std::max<int64_t>(0, (lastShownMs + kFrameMs) * 1'000'000 - nowNs) : -1;
  }

 private:
  bool needed = true;
  int64_t lastShownMs = -1000;
};

// The shorter of two waits, where -1 means no limit.
inline int64_t ShorterWait(int64_t a, int64_t b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

// The start of Pump: whether to look at the input now. A front-end that
// could not be opened ends the program when asked to wait for a key (nothing
// could ever type one), with its failure on stderr, and otherwise does
// nothing; a mere look (timeout 0) is taken only when KeyLookDue says so.
bool PumpLooks(bool isOpen, const std::string& failure, int timeoutMs);

// Gives the pages the heap holds free back to the system; the front-ends
// call it as they start to wait for a key. With the same allocations from
// run to run, the heap was left 460 kB or 564 kB resident after a hand test:
// freed blocks (most of them the sound library's reading of its
// configuration, some 140 kB on a thread of its own) stayed resident or not
// by how the threads' blocks happened to lie.
void ReleaseFreeMemory();

// Resets the screen, window, cursor, attribute, key buffer, exit chain and
// pending signal (for tests).
void ResetConsoleState();

}  // namespace platform
