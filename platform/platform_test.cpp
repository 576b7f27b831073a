#include "platform/platform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless.h"

namespace platform {
namespace {

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConsoleState();
    SetFrontEnd(&fe);
  }
  void TearDown() override { SetFrontEnd(nullptr); }
  Headless fe;
};

TEST_F(PlatformTest, WritingWrapsInsideTheWindowAndScrollsOnlyWhenACharacterLandsBelow) {
  SetWindow(1, 2, 80, 24);
  GotoXY(79, 1);
  WriteText("ab");
  EXPECT_EQ(CellAt(79, 2).ch, 'a');
  EXPECT_EQ(CellAt(80, 2).ch, 'b');
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 2);

  GotoXY(1, 23);
  WriteText("top");
  GotoXY(80, 23);
  WriteChar('z');  // last cell of the window: nothing scrolls yet
  EXPECT_EQ(CellAt(1, 24).ch, 't');
  WriteChar('y');  // now the window scrolls and 'y' starts its new bottom row
  EXPECT_EQ(CellAt(1, 23).ch, 't');
  EXPECT_EQ(CellAt(80, 23).ch, 'z');
  EXPECT_EQ(CellAt(1, 24).ch, 'y');
  EXPECT_EQ(CellAt(1, 25).ch, 0) << "row 25 lies outside the window";
}

TEST_F(PlatformTest, ClearToEndOfRowKeepsTheCursorAndUsesTheAttribute) {
  GotoXY(5, 3);
  textAttribute = 0x1E;
  ClearToEndOfRow();
  EXPECT_EQ(CellAt(4, 3), Cell{});
  EXPECT_EQ(CellAt(5, 3), (Cell{' ', 0x1E}));
  EXPECT_EQ(CellAt(80, 3), (Cell{' ', 0x1E}));
  EXPECT_EQ(WhereX(), 5);
}

TEST_F(PlatformTest, ScriptedKeysArriveWhenTheProgramWaitsAndTimedOnesAtTheirTime) {
  fe.Type("a");
  fe.TypeExtended(0x48);
  fe.TypeAt(500, 'z');
  EXPECT_FALSE(KeyPressed()) << "the player types only when asked";
  EXPECT_EQ(ReadChar(), 'a');
  EXPECT_EQ(ReadChar(), 0);
  EXPECT_EQ(ReadChar(), 0x48);
  Delay(499);
  EXPECT_FALSE(KeyPressed());
  Delay(1);
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadChar(), 'z');
  EXPECT_THROW(ReadChar(), OutOfKeys);
}

// A front-end that comes back from every Pump at once without a key, as a
// window does for events that are not keys, and counts the calls.
class RestlessFrontEnd : public Headless {
 public:
  void Pump(int timeoutMs) override {
    ++pumps;
    nowMs += timeoutMs > 0 ? std::min(timeoutMs, 30) : 0;
    if (pumps == keyAtPump) PushChar('k');
  }
  int pumps = 0, keyAtPump = 0;
};

TEST_F(PlatformTest, WaitForKeyWaitsUpToItsTimeAndLeavesTheKeyUnread) {
  fe.TypeAt(250, 'z');
  EXPECT_FALSE(WaitForKey(100));
  EXPECT_EQ(fe.nowMs, 100) << "no key: the whole time passes";
  EXPECT_FALSE(WaitForKey(100));
  EXPECT_TRUE(WaitForKey(100));
  EXPECT_EQ(fe.nowMs, 250) << "the key ends the wait when it comes";
  EXPECT_TRUE(WaitForKey(100)) << "and stays there";
  EXPECT_EQ(fe.nowMs, 250);
  EXPECT_EQ(ReadChar(), 'z');
  fe.Type("a");
  EXPECT_TRUE(WaitForKey(100)) << "a key typed when the program waits";
  EXPECT_EQ(fe.nowMs, 250);
  EXPECT_EQ(ReadChar(), 'a');

  // Early returns without a key: the wait goes on for the rest of the time.
  RestlessFrontEnd restless;
  SetFrontEnd(&restless);
  EXPECT_FALSE(WaitForKey(100));
  EXPECT_EQ(restless.nowMs, 100) << "Pumps of 30, 30, 30 and the last 10 ms";
  EXPECT_EQ(restless.pumps, 4);
  restless.keyAtPump = 6;
  EXPECT_TRUE(WaitForKey(100));
  EXPECT_EQ(restless.pumps, 6);
}

TEST_F(PlatformTest, VirtualClockDrivesTimeOfDay) {
  fe.startTime = {23, 59, 59, 99};
  Delay(10);
  TimeOfDay t = GetTime();
  EXPECT_EQ(t.hours, 0);
  EXPECT_EQ(t.minutes, 0);
  EXPECT_EQ(t.hundredths, 0);
}

int chainOrder = 0;
int firstRan = 0, secondRan = 0;
ExitHandler before = nullptr;
void First() { firstRan = ++chainOrder; }
void Second() {
  secondRan = ++chainOrder;
  SetExitHandler(before);
  if (before) before();
}

TEST_F(PlatformTest, ExitChainRunsOnceAndHandsOver) {
  SetExitHandler(First);
  before = CurrentExitHandler();
  SetExitHandler(Second);
  RunExitChain();
  RunExitChain();
  EXPECT_EQ(secondRan, 1);
  EXPECT_EQ(firstRan, 2);
  EXPECT_EQ(chainOrder, 2);
}

// ---- What a front-end shows ---------------------------------------------------

std::vector<int> Changed(ShownScreen& shown) {
  std::vector<int> cells;
  shown.TakeChangedCells([&](int index) { cells.push_back(index); });
  return cells;
}

TEST_F(PlatformTest, ShownScreenReportsOnlyTheCellsThatChanged) {
  ShownScreen shown;
  EXPECT_EQ(Changed(shown).size(), size_t(kColumns * kRows));  // nothing shown yet
  EXPECT_TRUE(Changed(shown).empty());
  GotoXY(3, 2);
  WriteText("ab");
  EXPECT_EQ(Changed(shown), (std::vector<int>{82, 83}));
  textAttribute = 0x1E;
  GotoXY(3, 2);
  WriteChar('a');  // same character, another attribute
  EXPECT_EQ(Changed(shown), (std::vector<int>{82}));
  shown.Forget();
  EXPECT_EQ(Changed(shown).size(), size_t(kColumns * kRows));
}

TEST_F(PlatformTest, ShownScreenTracksTheCursorPlaceAndVisibility) {
  ShownScreen shown;
  EXPECT_EQ(shown.ShownCursor(), nullptr);
  SetWindow(11, 6, 30, 10);
  GotoXY(2, 3);
  ScreenCursor now = CurrentScreenCursor();
  EXPECT_EQ(now, (ScreenCursor{12, 8, true}));
  EXPECT_TRUE(shown.TakeCursor(now));
  EXPECT_FALSE(shown.TakeCursor(CurrentScreenCursor()));
  SetCursorShape(0x2000);
  EXPECT_TRUE(shown.TakeCursor(CurrentScreenCursor()));
  EXPECT_FALSE(shown.ShownCursor()->visible);
  shown.Forget();
  EXPECT_EQ(shown.ShownCursor(), nullptr);
}

// A paste arrives all at once: the buffer keeps the first 15 keys, as the
// PC's did, and drops the rest; an extended key is one key of the 15; once
// the program has read keys, there is room again.
TEST_F(PlatformTest, TypeAheadKeepsFifteenKeysAndDropsTheRest) {
  for (int i = 0; i < 2000; ++i) PushChar(static_cast<uint8_t>('a' + i % 26));
  std::string read;
  while (KeysBuffered() > 0) read.push_back(static_cast<char>(ReadChar()));
  EXPECT_EQ(read, "abcdefghijklmno");

  for (int i = 0; i < 14; ++i) PushChar('x');
  PushExtended(0x48);  // the fifteenth key
  PushChar(0);         // a sixteenth, as a front-end's bytes: 0, then its scan
  PushChar(0x50);
  PushChar('y');
  EXPECT_EQ(KeysBuffered(), 16u) << "14 characters and one extended key of two bytes";
  for (int i = 0; i < 14; ++i) ReadChar();
  EXPECT_EQ(ReadChar(), 0);
  PushChar('z');  // room for one more now
  EXPECT_EQ(ReadChar(), 0x48);
  EXPECT_EQ(ReadChar(), 'z');
  EXPECT_EQ(KeysBuffered(), 0u);
}

// Every signal whose default would end the program ends it through the exit
// chain (which gives the terminal back), with 128 + the signal's number.
TEST(Signals, EachThatWouldEndTheProgramRunsTheExitChainFirst) {
  for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGRTMIN + 3}) {
    EXPECT_EXIT(
        {
          InstallSignalHandlers();
          SetExitHandler([] { std::fputs("chain ran", stderr); });
          std::raise(sig);
          CheckPendingSignal();
          std::_Exit(0);  // not reached while the signal is handled
        },
        ::testing::ExitedWithCode(128 + sig), "chain ran")
        << "signal " << sig;
  }
}

// The termination hook (where the shell saves the rules) runs for each of
// them, with the signal's number, before the exit chain.
TEST(Signals, EachThatWouldEndTheProgramCallsTheTerminationHookBeforeTheChain) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                  SIGRTMIN + 3}) {
    const std::string expected = "hook " + std::to_string(sig) + ", chain ran";
    EXPECT_EXIT(
        {
          InstallSignalHandlers();
          SetTerminationHook([](int caught) { std::fprintf(stderr, "hook %d, ", caught); });
          SetExitHandler([] { std::fputs("chain ran", stderr); });
          std::raise(sig);
          CheckPendingSignal();
          std::_Exit(0);  // not reached while the signal is handled
        },
        ::testing::ExitedWithCode(128 + sig), expected)
        << "signal " << sig;
  }
}

// A file-size limit makes writes fail, never ends the program, even when the
// signal comes while signals are blocked (the sound server's client sizes its
// shared memory past the limit while the speaker opens) and is let in later.
void GrowPastTheLimitWithSignalsBlocked() {
  InstallSignalHandlers();
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  int fd = memfd_create("speaker-pool", 0);
  bool failed = ftruncate(fd, 64 << 20) != 0 && errno == EFBIG;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  std::fputs(failed ? "EFBIG" : "grew", stderr);
  std::_Exit(3);
}

TEST(Signals, AFileSizeLimitOnlyMakesTheWriteFail) {
  EXPECT_EXIT(GrowPastTheLimitWithSignalsBlocked(), ::testing::ExitedWithCode(3), "EFBIG");
}

// A front-end whose device takes no more output: its write (to a pipe
// nobody reads) blocks, and is retried after an interrupt, as curses does.
class FrozenFrontEnd : public FrontEnd {
 public:
  explicit FrozenFrontEnd(int output) : output_(output) {}
  void Present() override {
    InFrontEnd device;
    char byte = 0;
    while (write(output_, &byte, 1) < 0 && errno == EINTR) {
    }
  }
  void CutOffDevice() override {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, output_);
    close(null);
  }
  void Pump(int) override {}
  void Sleep(int) override {}
  void Tone(int) override {}
  void Silence() override {}
  TimeOfDay Now() override { return {}; }
  DisplayInfo Display() override { return {}; }

 private:
  int output_;
};

// A pipe's writing end, full: the next write blocks.
int FullPipe() {
  int ends[2];
  if (pipe(ends) != 0) std::_Exit(6);
  fcntl(ends[1], F_SETFL, O_NONBLOCK);
  char block[4096] = {};
  while (write(ends[1], block, sizeof block) > 0) {
  }
  fcntl(ends[1], F_SETFL, 0);
  return ends[1];
}

// Runs f on a thread that takes no signal.
template <typename F>
void OnQuietThread(F f) {
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  std::thread(f).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void EndWhileTheDeviceBlocks(int sig) {
  InstallSignalHandlers();
  SetTerminationHook([](int caught) { std::fprintf(stderr, "hook %d, ", caught); });
  SetExitHandler([] { std::fputs("chain ran", stderr); });
  static FrozenFrontEnd frontEnd(FullPipe());
  SetFrontEnd(&frontEnd);
  static int signalSent;
  signalSent = sig;
  OnQuietThread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), signalSent);
    std::this_thread::sleep_for(std::chrono::seconds(5));
    std::_Exit(5);  // the write never came back
  });
  frontEnd.Present();
  CheckPendingSignal();  // what the wait loop does after drawing
  std::_Exit(0);
}

// A termination signal that comes while the front-end is blocked on its
// device ends the program all the same, through the hook and the chain:
// the watchdog cuts the device off and interrupts the write.
TEST(Signals, EndTheProgramWhileItsDeviceBlocks) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    const std::string expected = "hook " + std::to_string(sig) + ", chain ran";
    EXPECT_EXIT(EndWhileTheDeviceBlocks(sig), ::testing::ExitedWithCode(128 + sig), expected)
        << "signal " << sig;
  }
}

}  // namespace
}  // namespace platform
