// One game at a time in a folder. The rules file is saved by renaming a new
// file over it, so two copies of the game playing one rules file would each
// save the stake they started with over the other's evening. The running
// game holds an advisory lock on the folder the save writes into for its
// whole run; the kernel drops it when the game ends, however it ends.
#pragma once

#include <sys/types.h>

#include <string>

namespace rules {

// How taking the lock went.
struct EveningLock {
  enum class Outcome {
    kTaken,       // ours until the program ends
    kHeld,        // another game holds it: it plays in folder (pid holder)
    kUnavailable  // no lock is needed or can be taken here (nothing there
                  // can be saved, the folder cannot be opened, its file
                  // system keeps no locks): play as before
  };
  Outcome outcome = Outcome::kUnavailable;
  std::string folder;  // the folder locked (or found locked), as a full path
  pid_t holder = 0;    // the game holding it; 0 when that cannot be told
  int fd = -1;         // the open folder that holds the lock (when taken)
};

// Locks the folder that holds the rules file the save would replace: the
// working directory, or the folder of the file a TALMOREX.PKR link names.
// The game never closes fd: the lock lasts as long as the process, and is
// not handed to a program it runs (close-on-exec).
EveningLock LockEvening();

// The line a second game prints: "a game is already being played in
// /path (pid N)".
std::string HeldMessage(const EveningLock& lock);

}  // namespace rules
