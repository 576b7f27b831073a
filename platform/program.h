// The program as DOS ran it: its command line, the end-of-program handler
// chain, and the signals that ask it to end.
#pragma once

#include <csignal>

#include <string>

namespace platform {

// ---- Command line ----------------------------------------------------------------

void SetCommandLine(int argc, char** argv);
int ParamCount();
std::string ParamStr(int index);  // 1..ParamCount

// ---- End of program --------------------------------------------------------------

// A handler runs once when the program ends for any reason; it hands over to
// the handler that was current before it by calling that one itself.
using ExitHandler = void (*)();
ExitHandler CurrentExitHandler();
void SetExitHandler(ExitHandler handler);
// Runs the current handler chain (once) and shuts the front-end down.
void RunExitChain();
// Ends the program: the chain, the front-end's shutdown, then exit(code).
[[noreturn]] void Exit(int code);
// The front-end's device went away under the program (the display's
// connection lost): ends it as a hang-up does, the rules saved, unless a
// signal asked for the end first (its exit code is kept). Called while the
// program already ends (the device lost in the front-end's shutdown), it
// ends at once with the code that end has.
[[noreturn]] void EndAfterDeviceLost();

// ---- Keeping the evening ---------------------------------------------------------

// A front-end whose program can be ended without notice, no signal sent and
// no handler run (a browser's tab closed or reloaded), calls this each time
// the program starts to wait for the player, so the evening is kept up to
// that moment. True when the hook wrote anything; false without a hook.
using KeepHook = bool (*)();
void SetKeepHook(KeepHook hook);
bool RunKeepHook();

// ---- Signals ---------------------------------------------------------------------

// Called (outside any signal context) when any signal that asks the program
// to end has arrived (TERM, HUP, INT, QUIT, USR1 and the rest), or the player
// closes its window (signal number 0), before the exit chain runs; the shell
// saves the rules here.
using TerminationHook = void (*)(int signalNumber);
void SetTerminationHook(TerminationHook hook);
// Front-ends call this from their wait loops; it ends the program when a
// termination signal has arrived.
void CheckPendingSignal();
// True when a termination signal (or the window's close) waits for
// CheckPendingSignal.
bool TerminationRequested();
// Asks for the end as if the signal had arrived (a front-end whose terminal
// has gone away); it takes effect at the next CheckPendingSignal.
void RequestTermination(int signalNumber);
// The player closed the program's window: ends it at the next
// CheckPendingSignal like a termination request, but as a normal end with
// exit code 0, the way Quit does.
void RequestClose();
// Installs the signal handlers once, before the front-end opens: every
// signal whose default would end the program asks it to end (pending until
// CheckPendingSignal), the faults give the terminal back and end it at once,
// and SIGXFSZ is ignored so a file-size limit only makes writes fail.
void InstallSignalHandlers();
// Adds the signals that ask the program to end. A front-end blocks them
// between its last CheckPendingSignal and its wait, and lets them in only
// during the wait (ppoll's mask), so none slips in unnoticed in between.
void AddTerminationSignals(sigset_t* set);

// ---- A device that blocks ---------------------------------------------------------

// A device may keep the program's one thread from ever coming back to its
// wait (a terminal that takes no more output, an X server stopped in the
// middle of a reply). A watchdog thread, started with the signal handlers,
// sees a termination signal come: when the program is still blocked in its
// front-end a moment later, it asks the front-end to cut its device off
// (FrontEnd::CutOffDevice) and interrupts the blocked call, so the program
// goes on to its end through the exit chain. Should it still be blocked
// about a second after the signal, the watchdog saves the rules itself and
// ends the process.
//
// The front-end's calls (drawing, waiting, sounding) are marked with one of
// these while they run: only inside one is the program known to leave the
// table alone, so that the watchdog may save it.
class InFrontEnd {
 public:
  InFrontEnd();
  ~InFrontEnd();
  InFrontEnd(const InFrontEnd&) = delete;
  InFrontEnd& operator=(const InFrontEnd&) = delete;
};
// True once the watchdog has cut the front-end's device off: its failure
// after that is no news to report.
bool DeviceCutOff();

// While one lives, the signals that end the program (and SIGWINCH) reach it
// only inside a wait that takes Previous() as its signal mask (ppoll), so
// none can slip in between the check for one and the wait, to be noticed
// only at the next key. Front-ends wrap their waiting loops in one.
class WakingSignalsBlocked {
 public:
  WakingSignalsBlocked();
  ~WakingSignalsBlocked();
  WakingSignalsBlocked(const WakingSignalsBlocked&) = delete;
  WakingSignalsBlocked& operator=(const WakingSignalsBlocked&) = delete;
  const sigset_t& Previous() const { return previous_; }

 private:
  sigset_t previous_;
};

}  // namespace platform
