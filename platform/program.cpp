// The program. Index: command line; end of program; signals; helpers.
#include "platform/program.h"

#include <pthread.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/core.h"
#include "platform/frontend.h"

namespace platform {

namespace {

std::vector<std::string> arguments;
ExitHandler exitHandler = nullptr;
bool exitChainRan = false;
TerminationHook terminationHook = nullptr;
KeepHook keepHook = nullptr;
volatile std::sig_atomic_t pendingSignal = 0;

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

void OnTerminationSignal(int sig);
void OnCrashSignal(int sig);
void HandleUnlessIgnored(int sig, const struct sigaction& action);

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
  if (!exitChainRan) {
    exitChainRan = true;
    if (exitHandler) exitHandler();
  }
  if (FrontEnd* frontEnd = CurrentFrontEnd()) frontEnd->Shutdown();
}

void Exit(int code) {
  RunExitChain();
  std::exit(code);
}

// ---- Signals ---------------------------------------------------------------------

void SetTerminationHook(TerminationHook hook) { terminationHook = hook; }

void SetKeepHook(KeepHook hook) { keepHook = hook; }
bool RunKeepHook() { return keepHook != nullptr && keepHook(); }

void CheckPendingSignal() {
  int sig = pendingSignal;
  if (sig == 0) return;
  pendingSignal = 0;
  if (sig == kWindowClosed) {
    if (terminationHook) terminationHook(0);
    Exit(0);
  }
  // Whatever the signal (a hang-up, Ctrl+C in the terminal that started the
  // window, a kill), the evening's rules and stake are saved first.
  if (terminationHook) terminationHook(sig);
  Exit(128 + sig);
}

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
}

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
}

// ---- Helpers -----------------------------------------------------------------------

namespace {

void OnTerminationSignal(int sig) { pendingSignal = sig; }

// A signal the program was started with ignored (nohup) stays ignored.
void HandleUnlessIgnored(int sig, const struct sigaction& action) {
  struct sigaction previous {};
  if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  sigaction(sig, &action, nullptr);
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
