#include "platform/sound.h"

#include <time.h>

#include "platform/frontend.h"
#include "platform/program.h"

namespace platform {

void Sound(int hertz) {
  if (FrontEnd* frontEnd = CurrentFrontEnd()) frontEnd->Tone(hertz);
}

void ErrorTone(int hertz) {
  if (FrontEnd* frontEnd = CurrentFrontEnd()) frontEnd->ErrorTone(hertz);
}

void NoSound() {
  if (FrontEnd* frontEnd = CurrentFrontEnd()) frontEnd->Silence();
}

void Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  if (FrontEnd* frontEnd = CurrentFrontEnd()) frontEnd->Sleep(milliseconds);
  CheckPendingSignal();
}

int64_t MonotonicNs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int64_t MonotonicMs() { return MonotonicNs() / 1'000'000; }

namespace {

#ifdef __EMSCRIPTEN__
// The browser's C library has no coarse clocks (asked for one, it fails and
// leaves the time unset); its fine ones are the page's own clocks.
constexpr clockid_t kCoarseMonotonic = CLOCK_MONOTONIC;
constexpr clockid_t kCoarseRealtime = CLOCK_REALTIME;
#else
constexpr clockid_t kCoarseMonotonic = CLOCK_MONOTONIC_COARSE;
constexpr clockid_t kCoarseRealtime = CLOCK_REALTIME_COARSE;
#endif

}  // namespace

bool KeyLookDue() {
  constexpr int64_t kInputLookMs = 2;
  static int64_t lastLookMs = 0;
  // The coarse clock: a fine one costs more than the look it saves.
  timespec now;
  clock_gettime(kCoarseMonotonic, &now);
  const int64_t nowMs = static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  if (nowMs - lastLookMs < kInputLookMs) return false;
  lastLookMs = nowMs;
  return true;
}

// The hand test reseeds from the clock before every hand, millions of times
// a second, and turning the time into local time (time zone rules, a lock)
// cost more than the rest of reading the clock: it is done once a second,
// which is as often as its result can change. The coarse clock is still a
// few milliseconds fine, finer than the hundredths asked for.
TimeOfDay LocalTimeOfDay() {
  static time_t localSecond = -1;
  static struct tm local;
  timespec now;
  clock_gettime(kCoarseRealtime, &now);
  if (now.tv_sec != localSecond) {
    localtime_r(&now.tv_sec, &local);
    localSecond = now.tv_sec;
  }
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10000000)};
}

TimeOfDay GetTime() {
  FrontEnd* frontEnd = CurrentFrontEnd();
  return frontEnd ? frontEnd->Now() : TimeOfDay{};
}

}  // namespace platform
