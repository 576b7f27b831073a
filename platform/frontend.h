// The seam between the PC the program sees and what shows it: a front-end
// shows the screen, delivers keys, sounds the speaker and keeps time. One is
// chosen at start-up (terminal, window or headless) and set here.
#pragma once

#include <cstdint>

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
  // Whether the program may be ended here without any notice (a browser tab
  // closed), so the evening must be kept as it goes.
  virtual bool EndsWithoutNotice() const { return false; }
  // Called from the watchdog's thread (program.h) when a termination signal
  // has not ended the program because it is blocked on the device: makes
  // that call and those after it fail or finish at once (output to a
  // terminal that takes none, a read from a display that never answers).
  // File descriptors only, safe from any thread.
  virtual void CutOffDevice() {}
};

void SetFrontEnd(FrontEnd* frontEnd);
FrontEnd* CurrentFrontEnd();

// Gives the pages the heap holds free back to the system; the wait loop
// (wait_loop.h) calls it as it starts to wait for a key. With the same
// allocations from run to run, the heap was left 460 kB or 564 kB resident
// after a hand test: freed blocks (most of them the sound library's reading
// of its configuration, some 140 kB on a thread of its own) stayed resident
// or not by how the threads' blocks happened to lie.
void ReleaseFreeMemory();

// Resets the screen, window, cursor, attribute, key buffer, exit chain and
// pending signal (for tests).
void ResetConsoleState();

}  // namespace platform
