// Standard error pointed at /dev/null while a library that complains there
// is busy (SDL's probe of the display servers, ALSA's of the sound cards):
// on a terminal the complaints would land in the middle of the game's
// screen, or before it, where the game has nothing to say.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace platform {

// One at a time in the process: while one is quiet, another does nothing.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int expected = -1;
    if (saved < 0 || !saved_.compare_exchange_strong(expected, saved)) {
      if (saved >= 0) close(saved);
      return;
    }
    owner_ = true;
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    if (owner_) Restore();
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  // Standard error back as it was, now, from any thread (once: the owner's
  // end then finds nothing to do). For a library call that may never come
  // back, left behind at the end of the program.
  static void Restore() {
    int saved = saved_.exchange(-1);
    if (saved < 0) return;
    dup2(saved, STDERR_FILENO);
    close(saved);
  }

 private:
  static inline std::atomic<int> saved_{-1};
  bool owner_ = false;
};

}  // namespace platform
