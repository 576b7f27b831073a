#include "rules/evening_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "rules/rules.h"
#include "rules/test_support.h"

namespace rules {
namespace {

// What another process finds when it tries the lock in the working
// directory it is given: its outcome and the holder it names.
struct Seen {
  EveningLock::Outcome outcome;
  pid_t holder;
  std::string folder;
};

Seen TryInAnotherProcess(const std::string& folder) {
  int pipeFds[2];
  EXPECT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    if (chdir(folder.c_str()) != 0) _exit(3);
    const EveningLock lock = LockEvening();
    const std::string line = std::to_string(static_cast<int>(lock.outcome)) + " " +
                             std::to_string(lock.holder) + " " + lock.folder;
    if (write(pipeFds[1], line.data(), line.size()) < 0) _exit(4);
    _exit(0);
  }
  close(pipeFds[1]);
  std::string line;
  char buffer[512];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) line.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  Seen seen{EveningLock::Outcome::kUnavailable, 0, ""};
  const size_t first = line.find(' '), second = line.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos) return seen;
  seen.outcome = static_cast<EveningLock::Outcome>(std::atoi(line.substr(0, first).c_str()));
  seen.holder = static_cast<pid_t>(std::atol(line.substr(first + 1, second).c_str()));
  seen.folder = line.substr(second + 1);
  return seen;
}

using EveningLockTest = RulesTest;

TEST_F(EveningLockTest, ASecondGameInTheFolderFindsItTakenAndWhoPlays) {
  const std::string here = std::filesystem::current_path();
  const EveningLock mine = LockEvening();
  ASSERT_EQ(mine.outcome, EveningLock::Outcome::kTaken);
  EXPECT_EQ(mine.folder, here);

  const Seen other = TryInAnotherProcess(here);
  EXPECT_EQ(other.outcome, EveningLock::Outcome::kHeld);
  EXPECT_EQ(other.holder, getpid());
  EXPECT_EQ(other.folder, here);
  EXPECT_EQ(HeldMessage(EveningLock{EveningLock::Outcome::kHeld, here, getpid()}),
            "a game is already being played in " + here + " (pid " + std::to_string(getpid()) +
                ")");

  // The end of the game (its descriptor closed by the kernel) frees the folder.
  close(mine.fd);
  EXPECT_EQ(TryInAnotherProcess(here).outcome, EveningLock::Outcome::kTaken);
}

TEST_F(EveningLockTest, ARulesFileLinkedElsewhereLocksTheFolderTheSaveWritesInto) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path shared = here / "shared", table = here / "table";
  std::filesystem::create_directories(shared);
  std::filesystem::create_directories(table);
  WriteFile((shared / kRulesFileName).string(), std::vector<uint8_t>(kRulesRecordSize, 0));
  std::filesystem::create_symlink(shared / kRulesFileName, table / kRulesFileName);

  std::filesystem::current_path(table);
  const EveningLock mine = LockEvening();
  ASSERT_EQ(mine.outcome, EveningLock::Outcome::kTaken);
  EXPECT_EQ(mine.folder, shared.string());
  // A game playing the shared file itself must wait; one in another folder
  // with rules of its own need not.
  EXPECT_EQ(TryInAnotherProcess(shared).outcome, EveningLock::Outcome::kHeld);
  EXPECT_EQ(TryInAnotherProcess(here).outcome, EveningLock::Outcome::kTaken);
  close(mine.fd);
  std::filesystem::current_path(here);
}

// Where nothing can be saved (a folder and rules file the player may only
// read: a table kept as it is for a class), every player may play as before.
TEST_F(EveningLockTest, WhereNothingCanBeSavedNoLockIsTaken) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to play as another user";
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path shared = here / "shared";
  std::filesystem::create_directories(shared);
  WriteFile((shared / kRulesFileName).string(), std::vector<uint8_t>(kRulesRecordSize, 0));
  chmod((shared / kRulesFileName).c_str(), 0444);
  chmod(shared.c_str(), 0555);
  chmod(here.c_str(), 0755);
  // outcome, as the user nobody, in a folder of the given mode.
  const auto outcomeAsNobody = [&](mode_t mode) {
    chmod((shared / kRulesFileName).c_str(), mode);
    const pid_t child = fork();
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0 || chdir(shared.c_str()) != 0) _exit(99);
      _exit(static_cast<int>(LockEvening().outcome));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(outcomeAsNobody(0444), static_cast<int>(EveningLock::Outcome::kUnavailable));
  // A rules file the player may write is rewritten in place: locked.
  EXPECT_EQ(outcomeAsNobody(0666), static_cast<int>(EveningLock::Outcome::kTaken));
  chmod(shared.c_str(), 0755);
}

}  // namespace
}  // namespace rules
