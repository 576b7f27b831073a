// The speaker and time: a tone at a frequency, silence, a wait that keeps the
// screen alive, and the time of day.
#pragma once

#include <cstdint>

namespace platform {

// ---- Speaker ---------------------------------------------------------------------

void Sound(int hertz);
void NoSound();
// The error beep's tone: Sound, except that a front-end with no speaker may
// ring its terminal's bell instead, since a refused key must be heard. The
// music cues never ring it (a bell is no note).
void ErrorTone(int hertz);

// ---- Time ------------------------------------------------------------------------

// Waits, keeping the screen alive; headless runs advance a virtual clock.
void Delay(int milliseconds);

struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};
TimeOfDay GetTime();
// The wall clock's time of day in the local zone, for the front-ends that
// have one (headless runs keep a virtual clock instead).
TimeOfDay LocalTimeOfDay();

// The steady clock the front-ends and the speaker time waits and notes by.
int64_t MonotonicNs();
int64_t MonotonicMs();
// A "key waiting?" test comes millions of times a second from the hand test;
// a front-end looks at its input only when this says it is due (at most
// every 2 ms), which answers Esc just as fast and leaves the time to dealing.
bool KeyLookDue();

}  // namespace platform
