// The program. Index: command line; end of program; signals; helpers.
#include "platform/program.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/core.h"
#include "platform/frontend.h"
#include "platform/sound.h"

namespace platform {

namespace {

std::vector<std::string> arguments;
ExitHandler exitHandler = nullptr;
bool exitChainRan = false;
TerminationHook terminationHook = nullptr;
KeepHook keepHook = nullptr;
// Set by the signal handlers on whatever thread takes the signal.
std::atomic<int> pendingSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler writes it");

// The signals that end a program unless handled: each asks ours to end at
// its next wait. Core-dumping ones among them (QUIT, XCPU) are requests too:
// a user's key or a CPU-time limit, not a fault of the program.
constexpr int kTerminationSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGPIPE, SIGXCPU, SIGIO,   SIGPWR,  SIGSTKFLT,
};
// The faults: the program cannot go on after them.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// pendingSignal's value for a closed window: no signal has this number.
constexpr std::sig_atomic_t kWindowClosed = -1;

// How far the end has come. Whoever moves it from kPlaying (the program's
// thread, or the watchdog as a last resort) runs the end; the other leaves
// the table and the rules alone from then on.
enum Ending : int {
  kPlaying,
  kSaving,   // the termination hook runs
  kSaved,    // the evening is safe; the chain and the shutdown run
  kExiting,  // exit() runs
};
std::atomic<int> ending{kPlaying};
std::atomic<int> endingCode{0};
std::atomic<bool> endedByWatchdog{false};

// What the watchdog watches: the program's thread, how deep it is in the
// front-end's calls and whether it moves on at all.
pid_t programThread = 0;
std::atomic<int> frontEndDepth{0};
std::atomic<unsigned> programProgress{0};
std::atomic<bool> deviceCutOff{false};
// The handlers wake the watchdog by writing a byte here, the signal's
// number kept for it (the program's thread may take pendingSignal first).
int watchdogPipe[2] = {-1, -1};
std::atomic<int> signalForWatchdog{0};

// Interrupts the program's thread out of a blocked call: its handler does
// nothing, and without SA_RESTART the call returns EINTR.
constexpr int kInterruptSignal = SIGURG;

#if defined(__EMSCRIPTEN__)
// The page has neither signals nor threads of its own (it installs no
// handlers and starts no watchdog): there is never anything to send on.
int tgkill(pid_t, pid_t, int) { return 0; }
#endif

void OnTerminationSignal(int sig);
void OnCrashSignal(int sig);
void HandleUnlessIgnored(int sig, const struct sigaction& action);
void StartWatchdog();
[[noreturn]] void EndProgram(int code, bool runHook, int hookSignal);

}  // namespace

// ---- Command line ----------------------------------------------------------------

void SetCommandLine(int argc, char** argv) { arguments.assign(argv, argv + argc); }

int ParamCount() { return arguments.empty() ? 0 : static_cast<int>(arguments.size()) - 1; }

std::string ParamStr(int index) {
  if (index < 0 || index >= static_cast<int>(arguments.size())) return {};
  return arguments[index];
}

// ---- End of program --------------------------------------------------------------

ExitHandler CurrentExitHandler() { return exitHandler; }
void SetExitHandler(ExitHandler handler) { exitHandler = handler; }

void RunExitChain() {
  // Quit runs the chain before it ends: the evening is saved by then.
  int playing = kPlaying;
  if (ending.compare_exchange_strong(playing, kSaved)) endingCode = 0;
  ++programProgress;
  if (!exitChainRan) {
    exitChainRan = true;
    if (exitHandler) exitHandler();
  }
  ++programProgress;
  if (FrontEnd* frontEnd = CurrentFrontEnd()) frontEnd->Shutdown();
}

void Exit(int code) { EndProgram(code, false, 0); }

void EndAfterDeviceLost() {
  // A signal that came first keeps its exit code.
  const int sig = pendingSignal.load();
  if (sig <= 0) pendingSignal = SIGHUP;
  if (ending.load() == kPlaying) CheckPendingSignal();
  EndProgram(128 + SIGHUP, true, SIGHUP);  // the end has begun: EndProgram ends at once
}

// ---- Signals ---------------------------------------------------------------------

void SetTerminationHook(TerminationHook hook) { terminationHook = hook; }

void SetKeepHook(KeepHook hook) { keepHook = hook; }
bool RunKeepHook() { return keepHook != nullptr && keepHook(); }

void CheckPendingSignal() {
  int sig = pendingSignal;
  if (sig == 0) return;
  pendingSignal = 0;
  if (sig == kWindowClosed) EndProgram(0, true, 0);
  // Whatever the signal (a hang-up, Ctrl+C in the terminal that started the
  // window, a kill), the evening's rules and stake are saved first.
  EndProgram(128 + sig, true, sig);
}

bool TerminationRequested() { return pendingSignal.load() != 0; }

void RequestTermination(int signalNumber) { pendingSignal = signalNumber; }

void AddTerminationSignals(sigset_t* set) {
  for (int sig : kTerminationSignals) sigaddset(set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(set, sig);
}
void RequestClose() { pendingSignal = kWindowClosed; }

void InstallSignalHandlers() {
  // Every signal whose default would end the program ends it through the
  // exit chain instead, so the terminal is given back; the crashes give it
  // back from the handler, as nothing else can run safely after them.
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int sig : kTerminationSignals) HandleUnlessIgnored(sig, action);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) HandleUnlessIgnored(sig, action);
  struct sigaction crash {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int sig : kCrashSignals) sigaction(sig, &crash, nullptr);
  // Past a file-size limit a write fails with EFBIG, like a full disk, and
  // the save (or the sound server's shared memory) fails quietly: the signal
  // that would come with it must not end the game.
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction interrupt {};
  interrupt.sa_handler = [](int) {};
  sigemptyset(&interrupt.sa_mask);
  sigaction(kInterruptSignal, &interrupt, nullptr);
  StartWatchdog();
}

InFrontEnd::InFrontEnd() {
  ++frontEndDepth;
  ++programProgress;
}

InFrontEnd::~InFrontEnd() {
  --frontEndDepth;
  ++programProgress;
}

bool DeviceCutOff() { return deviceCutOff.load(); }

WakingSignalsBlocked::WakingSignalsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  AddTerminationSignals(&blocked);
  sigaddset(&blocked, SIGWINCH);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
}

WakingSignalsBlocked::~WakingSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void core::ResetProgram() {
  exitHandler = nullptr;
  exitChainRan = false;
  terminationHook = nullptr;
  keepHook = nullptr;
  pendingSignal = 0;
  ending = kPlaying;
  endedByWatchdog = false;
}

// ---- The end ----------------------------------------------------------------------

namespace {

// The end, once: the hook (the shell saves the rules), the chain, the
// front-end's shutdown, exit().
void EndProgram(int code, bool runHook, int hookSignal) {
  int playing = kPlaying;
  if (!ending.compare_exchange_strong(playing, kSaving)) {
    // The watchdog is ending the process (it saves, then _exit): the table
    // stays as it is for it.
    if (endedByWatchdog.load()) {
      for (;;) pause();
    }
    // This thread's end is under way (Quit's chain has run, or a device
    // failed under the shutdown): it ends now, with that end's code.
    if (ending.exchange(kExiting) == kExiting) _exit(endingCode.load());
    std::exit(endingCode.load());
  }
  endingCode = code;
  ++programProgress;
  try {
    if (runHook && terminationHook) terminationHook(hookSignal);
  } catch (...) {
    ending = kPlaying;  // a hook that throws (a test's way out) has ended nothing
    throw;
  }
  ending = kSaved;
  RunExitChain();
  ending = kExiting;
  std::exit(code);
}

}  // namespace

// ---- Helpers -----------------------------------------------------------------------

namespace {

void OnTerminationSignal(int sig) {
  const int savedErrno = errno;
  pendingSignal = sig;
  // Another thread took it, the program's own having it blocked while it
  // draws: sent on to the program's thread, it waits there for the next
  // wait, which it wakes, as if it had come just then.
  if (programThread != 0 && gettid() != programThread) tgkill(getpid(), programThread, sig);
  signalForWatchdog = sig;
  if (watchdogPipe[1] >= 0) {
    ssize_t written = write(watchdogPipe[1], "", 1);
    (void)written;  // a full pipe has woken the watchdog already
  }
  errno = savedErrno;
}

// A signal the program was started with ignored (nohup) stays ignored.
void HandleUnlessIgnored(int sig, const struct sigaction& action) {
  struct sigaction previous {};
  if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  sigaction(sig, &action, nullptr);
}

// ---- The watchdog -------------------------------------------------------------------

// How long the program's thread may stay blocked after a termination signal
// before its device is cut off, and before the watchdog ends the process
// itself. A healthy end takes a few milliseconds.
constexpr int64_t kCutOffNs = 300'000'000;
constexpr int64_t kLastResortNs = 900'000'000;
constexpr int64_t kLookAgainNs = 100'000'000;

// Whether the program's thread sleeps in the kernel (a blocked call) rather
// than running or waiting for a processor, from /proc.
bool ProgramThreadAsleep() {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(programThread));
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  ssize_t length = read(fd, text, sizeof text - 1);
  close(fd);
  if (length <= 0) return false;
  text[length] = '\0';
  // The state follows the name, which is in parentheses and may hold any.
  const char* close = nullptr;
  for (const char* c = text; *c; ++c)
    if (*c == ')') close = c;
  return close && close[1] == ' ' && (close[2] == 'S' || close[2] == 'D');
}

// Blocked: asleep, and not one step further since progress was read.
bool ProgramBlocked(unsigned progress) {
  return programProgress.load() == progress && ProgramThreadAsleep();
}

void SleepUntil(int64_t deadlineNs) {
  for (int64_t now = MonotonicNs(); now < deadlineNs; now = MonotonicNs()) {
    const int64_t rest = deadlineNs - now;
    timespec wait{static_cast<time_t>(rest / 1'000'000'000), static_cast<long>(rest % 1'000'000'000)};
    nanosleep(&wait, nullptr);
  }
}

// The program's thread is blocked on its front-end's device: the device is
// cut off and the blocked call interrupted, so the program runs on to its
// wait and its end.
void CutOffDevice() {
  FrontEnd* frontEnd = CurrentFrontEnd();
  if (frontEnd == nullptr) return;
  if (frontEndDepth.load() == 0 && ending.load() == kPlaying) return;  // blocked elsewhere
  deviceCutOff = true;
  frontEnd->CutOffDevice();
  tgkill(getpid(), programThread, kInterruptSignal);
}

// Still blocked about a second after the signal: the watchdog ends the
// process. It saves the rules itself only while the program's thread is
// blocked inside a front-end call, where it never changes the table and
// never will again; when that thread's end has begun, it waits for the
// rules to be saved. Then the terminal gets its modes back, and _exit: the
// program's thread may hold any lock, so nothing else runs.
void EndInsteadOfProgram(int sig) {
  int playing = kPlaying;
  const bool mayEndHere = frontEndDepth.load() > 0 || CurrentFrontEnd() == nullptr;
  if (ending.load() == kPlaying && mayEndHere &&
      ending.compare_exchange_strong(playing, kSaving)) {
    endedByWatchdog = true;
    endingCode = 128 + sig;
    if (terminationHook) terminationHook(sig);
    ending = kSaved;
  }
  if (ending.load() < kSaved) return;  // the program's thread saves: wait for it
  if (FrontEnd* frontEnd = CurrentFrontEnd()) frontEnd->EmergencyRestore();
  _exit(endingCode.load());
}

// The first signal's byte in the pipe, or none yet.
int AwaitSignal() {
  char bytes[16];
  pollfd wake{watchdogPipe[0], POLLIN, 0};
  if (poll(&wake, 1, -1) <= 0) return 0;
  while (read(watchdogPipe[0], bytes, sizeof bytes) > 0) {
  }
  return signalForWatchdog.load();
}

// From a moment after the signal, the watchdog looks every so often whether
// the program's thread has moved on since the last look.
void* Watch(void*) {
  int sig = 0;
  while (sig <= 0) sig = AwaitSignal();
  const int64_t signalledNs = MonotonicNs();
  unsigned progress = programProgress.load();
  bool cutOff = false;
  for (int64_t look = signalledNs + kCutOffNs;; look += kLookAgainNs) {
    SleepUntil(look);
    const bool blocked = ProgramBlocked(progress);
    progress = programProgress.load();
    if (!blocked) continue;
    if (!cutOff) {
      CutOffDevice();
      cutOff = true;
    } else if (look >= signalledNs + kLastResortNs) {
      EndInsteadOfProgram(sig);
    }
  }
}

void StartWatchdog() {
  if (programThread != 0) return;
  if (pipe2(watchdogPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  programThread = gettid();
  // The watchdog takes the termination signals only when the program's
  // thread has them blocked (while it draws), and no other: SIGWINCH and the
  // interrupt are the program's thread's. The thread starts with this mask.
  sigset_t watchdogMask, previous;
  sigfillset(&watchdogMask);
  for (int sig : kTerminationSignals) sigdelset(&watchdogMask, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigdelset(&watchdogMask, sig);
  for (int sig : kCrashSignals) sigdelset(&watchdogMask, sig);
  pthread_sigmask(SIG_SETMASK, &watchdogMask, &previous);
  pthread_t thread;
  if (pthread_create(&thread, nullptr, Watch, nullptr) == 0) pthread_detach(thread);
  else programThread = 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void OnCrashSignal(int sig) {
  // Only the async-signal-safe part: give the terminal back, then die of the
  // same signal so the exit status tells what happened.
  if (FrontEnd* frontEnd = CurrentFrontEnd()) frontEnd->EmergencyRestore();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

}  // namespace platform
