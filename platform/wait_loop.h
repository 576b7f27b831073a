// The waiting every front-end that draws shares (terminal, window, the next
// one): the end-of-program signal checked, input read, the screen shown at
// most once a frame and at once when a wait starts, the wait to the deadline
// to the nanosecond, the silent speaker given back and free pages returned
// while the player thinks. A front-end supplies only what differs: reading
// its input, waiting for it, and showing the screen.
#pragma once

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/frontend.h"

namespace platform {

// When the screen is next shown: at most once a frame (about 60 a second)
// while the program draws, and as soon as a frame is due after a change.
class FramePacing {
 public:
  static constexpr int64_t kFrameNs = 16'000'000;
  // The screen changed: it is shown at the next frame.
  void Request() { needed = true; }
  // It is shown at once: what the front-end shows now is gone or garbage,
  // or the program is about to wait and draws nothing meanwhile.
  void RequestNow() {
    needed = true;
    lastShownNs = kLongAgo;
  }
  void Shown(int64_t nowNs) {
    needed = false;
    lastShownNs = nowNs;
  }
  bool Needed() const { return needed; }
  bool Due(int64_t nowNs) const { return needed && nowNs - lastShownNs >= kFrameNs; }
  // How long until the waiting frame is due (0: it is), -1 when none waits.
  int64_t NsUntilDue(int64_t nowNs) const {
    return needed ? std::max<int64_t>(0, lastShownNs + kFrameNs - nowNs) : -1;
  }

 private:
  static constexpr int64_t kLongAgo = INT64_MIN / 2;
  bool needed = true;
  int64_t lastShownNs = kLongAgo;
};

// The shorter of two waits, where -1 means no limit.
inline int64_t ShorterWait(int64_t a, int64_t b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

class PacedFrontEnd : public FrontEnd {
 public:
  // Handles input until a key arrives or timeoutMs has passed (-1: until a
  // key; 0: one look, taken only when KeyLookDue says so). A front-end that
  // could not be opened ends the program when asked to wait for a key
  // (nothing could ever type one), with its failure on stderr.
  void Pump(int timeoutMs) final;
  // Waits exactly so long (never less), reading input into the key buffer
  // and keeping the screen shown.
  void Sleep(int milliseconds) final;
  void Invalidate() final { pacing_.Request(); }
  void Present() final;
  // The first tone looks for the sound card, which takes a while: the
  // screen goes up before it.
  void Tone(int hertz) override;
  void Silence() override;
  TimeOfDay Now() override { return LocalTimeOfDay(); }

  // False when the terminal or window could not be taken over; Failure()
  // says why.
  virtual bool IsOpen() const = 0;
  virtual const std::string& Failure() const = 0;

 protected:
  // ---- What a front-end supplies ----
  // Reads the input that has come, without waiting; true when keys went
  // into the buffer.
  virtual bool ReadInput() = 0;
  // Sleeps until input may have come, timeoutNs have passed (-1: no limit)
  // or a signal arrived: the signals are let in only inside the wait, with
  // signalMask as the mask (ppoll's), so none slips in unnoticed between
  // the check for one and the wait.
  virtual void WaitForInput(int64_t timeoutNs, const sigset_t& signalMask) = 0;
  // Shows what changed on the screen since it was last shown.
  virtual void ShowScreen() = 0;
  // When the picture changes by itself (a blink): 0 when it has changed and
  // wants showing, otherwise nanoseconds until it does; -1: never.
  virtual int64_t NsUntilOwnChange(int64_t /*nowNs*/) { return -1; }
  // The program starts to wait for the player (a key), the screen shown.
  virtual void WaitingForPlayer() {}
  // The steady clock the waits are timed by.
  virtual int64_t NowNs() { return MonotonicNs(); }

  // The front-end's own events ask for frames too (a resize, an expose):
  // the pacing is the front-end's, the loop times by it.
  explicit PacedFrontEnd(FramePacing& pacing) : pacing_(pacing) {}

 private:
  void ShowNow(int64_t nowNs);
  // One round: the signal, the input, the screen when due; true when keys came.
  bool Round(int64_t& nowNs);
  // The wait until the frame is due or the picture changes by itself.
  int64_t ScreenWait(int64_t nowNs);
  FramePacing& pacing_;
};

}  // namespace platform
