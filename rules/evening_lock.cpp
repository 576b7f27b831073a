#include "rules/evening_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rules/rules.h"

namespace rules {

namespace {

// The folder the save writes into: where the rules file a link names lives,
// else the working directory.
std::string SaveFolder() {
  std::string folder = ".";
  struct stat name {};
  if (lstat(kRulesFileName, &name) == 0 && S_ISLNK(name.st_mode)) {
    if (char* real = realpath(kRulesFileName, nullptr)) {
      folder = real;
      std::free(real);
      const size_t slash = folder.rfind('/');
      folder.erase(slash == 0 ? 1 : slash);
    }
  }
  if (char* real = realpath(folder.c_str(), nullptr)) {
    folder = real;
    std::free(real);
  }
  return folder;
}

// Who holds the lock on the file behind fd, as the kernel lists it in
// /proc/locks ("1: FLOCK  ADVISORY  WRITE 4242 08:01:131075 0 EOF": its
// device as hex major:minor and its inode). 0 when it is not listed there.
// Read with stdio: the program carries no stream library.
pid_t LockHolder(int fd) {
  struct stat file {};
  if (fstat(fd, &file) != 0) return 0;
  char id[64];
  std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(file.st_dev), minor(file.st_dev),
                static_cast<unsigned long long>(file.st_ino));
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return 0;
  pid_t holder = 0;
  char line[256], kind[16], where[64];
  long pid = 0;
  while (holder == 0 && std::fgets(line, sizeof line, locks)) {
    if (std::sscanf(line, "%*s %15s %*s %*s %ld %63s", kind, &pid, where) == 3 &&
        std::strcmp(kind, "FLOCK") == 0 && std::strcmp(where, id) == 0)
      holder = static_cast<pid_t>(pid);
  }
  std::fclose(locks);
  return holder;
}

// Whether a save could change anything there: a new file renamed into the
// folder, or the old one rewritten in place. Where neither can be written,
// nothing a game plays is ever saved, and any number may play as before.
bool SaveCanWrite(const std::string& folder) {
  return access(folder.c_str(), W_OK) == 0 || access(kRulesFileName, W_OK) == 0;
}

}  // namespace

EveningLock LockEvening() {
  EveningLock lock;
  lock.folder = SaveFolder();
  if (!SaveCanWrite(lock.folder)) return lock;
  const int fd = open(lock.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lock;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lock.outcome = EveningLock::Outcome::kTaken;
    lock.fd = fd;
    return lock;
  }
  if (errno == EWOULDBLOCK) {
    lock.outcome = EveningLock::Outcome::kHeld;
    lock.holder = LockHolder(fd);
  }
  close(fd);
  return lock;
}

std::string HeldMessage(const EveningLock& lock) {
  std::string message = "a game is already being played in " + lock.folder;
  if (lock.holder > 0) message += " (pid " + std::to_string(lock.holder) + ")";
  return message;
}

}  // namespace rules
