#include "platform/wait_loop.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/audio/speaker.h"
#include "platform/keyboard.h"
#include "platform/program.h"

namespace platform {

namespace {

constexpr int64_t kNsPerMs = 1'000'000;

// How long until the silent sound device is due to be given back (and gives
// it back when that has come); -1 when there is nothing to give back.
int64_t SpeakerIdleNs() {
  const int releaseMs = SpeakerIdleWait(-1);
  return releaseMs < 0 ? -1 : releaseMs * kNsPerMs;
}

// A front-end that could not be opened still keeps the program's time.
void PlainSleep(int milliseconds) {
  timespec rest{milliseconds / 1000, static_cast<long>((milliseconds % 1000) * kNsPerMs)};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) CheckPendingSignal();
}

}  // namespace

void PacedFrontEnd::ShowNow(int64_t nowNs) {
  pacing_.Shown(nowNs);
  ShowScreen();
}

int64_t PacedFrontEnd::ScreenWait(int64_t nowNs) {
  // A frame that waits shows the blink too.
  return pacing_.Needed() ? pacing_.NsUntilDue(nowNs) : NsUntilOwnChange(nowNs);
}

bool PacedFrontEnd::Round(int64_t& nowNs) {
  CheckPendingSignal();
  const bool typed = ReadInput();
  CheckPendingSignal();  // the input may have been the window's close
  nowNs = NowNs();
  if (!pacing_.Needed() && NsUntilOwnChange(nowNs) == 0) pacing_.Request();
  if (pacing_.Due(nowNs)) {
    ShowNow(nowNs);
    nowNs = NowNs();
  }
  return typed;
}

void PacedFrontEnd::Pump(int timeoutMs) {
  InFrontEnd device;
  if (!IsOpen()) {
    if (timeoutMs < 0) {
      std::fprintf(stderr, "talmorex: %s\n", Failure().c_str());
      Exit(1);
    }
    return;
  }
  if (timeoutMs == 0 && !KeyLookDue()) return;
  const bool forKey = timeoutMs < 0;
  if (forKey) {
    // The first wait for a key: the screen is up (ReadChar presents it
    // first), so the player reads it while the sound card is looked for.
    if (SpeakerDueAtKeyWait()) OpenSpeaker();
    ReleaseFreeMemory();
    WaitingForPlayer();
  }
  // A look between hands of a run waits for the frame; a wait shows the
  // screen at once, as nothing more is drawn until it ends.
  if (timeoutMs == 0) pacing_.Request();
  else pacing_.RequestNow();
  int64_t now = NowNs();
  const int64_t deadline = forKey ? -1 : now + timeoutMs * kNsPerMs;
  WakingSignalsBlocked signals;
  for (;;) {
    const bool typed = Round(now);
    if (typed || (deadline >= 0 && now >= deadline)) return;
    int64_t wait = ShorterWait(deadline < 0 ? -1 : deadline - now, ScreenWait(now));
    // A wait for the player may last minutes: the silent sound device is
    // given back meanwhile, so nothing at all runs.
    if (forKey) wait = ShorterWait(wait, SpeakerIdleNs());
    WaitForInput(wait, signals.Previous());
  }
}

void PacedFrontEnd::Sleep(int milliseconds) {
  InFrontEnd device;
  if (!IsOpen()) {
    PlainSleep(milliseconds);
    return;
  }
  pacing_.RequestNow();  // nothing is drawn while it sleeps
  // To the nanosecond, not the millisecond: the speaker's notes last as long
  // as these waits, and the shortest is 7 ms.
  int64_t now = NowNs();
  const int64_t deadline = now + milliseconds * kNsPerMs;
  WakingSignalsBlocked signals;
  for (;;) {
    Round(now);  // typed keys wait in the buffer for the program
    if (now >= deadline) return;
    WaitForInput(ShorterWait(deadline - now, ScreenWait(now)), signals.Previous());
  }
}

void PacedFrontEnd::Present() {
  InFrontEnd device;
  if (IsOpen()) ShowNow(NowNs());
}

void PacedFrontEnd::Tone(int hertz) {
  InFrontEnd device;
  if (hertz > 0 && !SpeakerTried()) Present();
  SpeakerTone(hertz);
}

void PacedFrontEnd::Silence() {
  InFrontEnd device;
  SpeakerSilence();
}

}  // namespace platform
