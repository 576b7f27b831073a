// Talmorex Video Poker: chooses the front-end, then runs the program.
//
// The front-ends this build knows stand in one table, as editors keep theirs:
// a long option forces one, and without one each front-end that may be tried
// by default is opened in turn until one opens: the window when a display
// can be opened, else the terminal the program was started in.
#include <malloc.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "engine/coach.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/terminal/terminal.h"
#include "platform/window/window.h"
#include "rules/evening_lock.h"
#include "rules/rules.h"
#include "shell/startup.h"

namespace {

constexpr const char* kPrinterOption = "--printer=";

using FrontEndPointer = std::unique_ptr<platform::FrontEnd>;

struct FrontEndChoice {
  const char* option;       // the long option that forces it
  const char* description;  // for --help
  // Opens the front-end, or gives null and says why in failure. Null while
  // this build has no such front-end.
  FrontEndPointer (*open)(std::string& failure);
  bool triedByDefault;  // opened when no option names a front-end
};

FrontEndPointer OpenWindow(std::string& failure);
FrontEndPointer OpenTerminal(std::string& failure);

// --ascii: a terminal that shows no UTF-8 gets ASCII and its line drawing.
bool asciiWanted = false;

constexpr FrontEndChoice kFrontEnds[] = {
    {"--window", "play in a window of its own (the default on a desktop)", OpenWindow, true},
    {"--terminal", "play in this terminal (the default without a display)", OpenTerminal, true},
};

// --desktop: started from the desktop's menu.
bool desktop = false;

void PrintUsage();
void Complain(const std::string& why);
void ReportCoachSession();
bool MoveToDesktopHome(std::string& why);
const FrontEndChoice* ForcedFrontEnd(int argc, char** argv);
FrontEndPointer OpenFrontEnd(const FrontEndChoice* forced, std::string& failure);

}  // namespace

int main(int argc, char** argv) {
  // The only other threads are the sound library's: the speaker's callback
  // and its scan for devices, which reads ALSA's configuration (about 200 kB
  // of small blocks) when it gets there before the speaker opens. In an arena
  // of its own that came on top of the main heap, so the game's resident size
  // varied by that much from run to run. They allocate rarely: one arena.
  mallopt(M_ARENA_MAX, 1);
  // Runs after every other end-of-program step, the screen already given back.
  std::atexit(shell::ReportUnsavedRules);
  std::atexit(shell::ReportUnusableRules);  // before it, as atexit runs them backwards
  // The coach's session record, likewise after the screen is given back.
  std::atexit(ReportCoachSession);
  for (int i = 1; i < argc; ++i) {
    // Other words are ignored, as the PC game ignored them; these three are
    // how a player asks for help.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
        std::strcmp(argv[i], "/?") == 0) {
      PrintUsage();
      return 0;
    }
    if (std::strcmp(argv[i], "--desktop") == 0) desktop = true;
    if (std::strcmp(argv[i], "--ascii") == 0) asciiWanted = true;
    if (std::strcmp(argv[i], "--coach") == 0) engine::coachOn = true;
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Talmorex Video Poker %s\n", TALMOREX_VERSION);
      return 0;
    }
    if (std::strncmp(argv[i], kPrinterOption, std::strlen(kPrinterOption)) == 0) {
      const char* path = argv[i] + std::strlen(kPrinterOption);
      if (*path == '\0') {
        std::fprintf(stderr, "talmorex: --printer= needs the path of a file or device\n");
        return 2;
      }
      platform::UsePrinterFile(path);
    }
  }
  // Before anything reads or writes the rules file.
  if (desktop) {
    std::string why;
    if (!MoveToDesktopHome(why)) {
      Complain(why);
      return 1;
    }
  }
  // One game at a time on a rules file: a second would save its stale stake
  // over the first's evening. Where no lock can be taken (a file system
  // without locks) the game plays as it always did.
  const rules::EveningLock lock = rules::LockEvening();
  if (lock.outcome == rules::EveningLock::Outcome::kHeld) {
    Complain(rules::HeldMessage(lock));
    return 1;
  }
  platform::SetCommandLine(argc, argv);
  // Before the terminal is taken over, so no signal can leave it raw.
  platform::InstallSignalHandlers();
  std::string failure;
  FrontEndPointer frontEnd = OpenFrontEnd(ForcedFrontEnd(argc, argv), failure);
  if (!frontEnd) {
    Complain(failure);
    return 1;
  }
  platform::SetFrontEnd(frontEnd.get());
  int code = shell::RunProgram();
  platform::Exit(code);
}

namespace {

FrontEndPointer OpenWindow(std::string& failure) {
  auto window = std::make_unique<platform::DesktopWindow>();
  if (window->IsOpen()) return window;
  failure = window->Failure();
  return nullptr;
}

FrontEndPointer OpenTerminal(std::string& failure) {
  auto terminal = std::make_unique<platform::Terminal>(asciiWanted);
  if (terminal->IsOpen()) return terminal;
  failure = terminal->Failure();
  return nullptr;
}

void PrintUsage() {
  std::printf(
      "Usage: talmorex [switches]\n"
      "Talmorex Video Poker: five-card draw that pays from a pair of Jacks.\n\n"
      "  -S, /S       write the screen through the BIOS route instead of directly\n"
      "  -N, /N       no sound: no error beep, sound effects off\n"
      "  -T, /T       text table only\n"
      "  -B, /B       monochrome colours with bright text\n"
      "  -V, /V       write the card names into the cards\n");
  for (const FrontEndChoice& choice : kFrontEnds)
    std::printf("  %-12s %s\n", choice.option, choice.description);
  std::printf(
      "  --printer=PATH\n"
      "               print to this file or device (added at its end) instead of\n"
      "               the print spooler's default printer\n"
      "  --ascii      for a terminal that shows no UTF-8: boxes in its line-drawing\n"
      "               characters, suits as letters (H D C S)\n"
      "  --coach      the coach on from the start: the value of your hold against\n"
      "               the best, a question before a costly draw, a session record\n"
      "               (F3 turns it on and off at the table, F4 shows the record)\n"
      "  --desktop    keep the evening in ${XDG_DATA_HOME:-~/.local/share}/talmorex\n"
      "               instead of the current directory (the desktop menu's entry)\n"
      "  --help       show this help and exit (-h and /? too)\n"
      "  --version    show the version and exit\n\n"
      "The rules are kept in TALMOREX.PKR in the current directory. The help\n"
      "(TALMOREX.HLP) and the games list (TALMOREX.INF) are read from there, or\n"
      "else from the game's data folder.\n"
      "In the window, F11 or Alt+Enter switches full screen on and off, and\n"
      "Ctrl+F12 or PrintScreen saves a picture of the screen as talmorex-N.png.\n");
}

// What stops the game before it plays, on stderr. Started from the desktop's
// menu nobody reads that: where no terminal takes it, a box on the display
// says it too. Names from outside (a folder, TERM) are shown escaped.
void Complain(const std::string& why) {
  const std::string line = "talmorex: " + rules::Printable(why);
  std::fprintf(stderr, "%s\n", line.c_str());
  if (desktop && !isatty(STDERR_FILENO))
    platform::ShowDesktopMessage("Talmorex Video Poker", line);
}

// The coach's record goes where the player will find it: on the terminal the
// game was started from and, started from the desktop's menu, also at the
// end of coach.txt in the evening's folder, which nothing else shows.
void ReportCoachSession() {
  if (isatty(STDOUT_FILENO) || !desktop) engine::ReportCoachSession(stdout);
  if (!desktop) return;
  if (engine::coachRecord.hands == 0) return;
  if (std::FILE* file = std::fopen("coach.txt", "a")) {
    char ended[64] = "";
    const std::time_t now = std::time(nullptr);
    std::strftime(ended, sizeof ended, "%Y-%m-%d %H:%M", std::localtime(&now));
    std::fprintf(file, "Evening ended %s\n", ended);
    engine::ReportCoachSession(file);
    std::fclose(file);
  }
}

// The home folder: HOME, or the user database's when HOME is unset (a
// session started without one, su without -l). Empty when neither names one.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
    return user->pw_dir;
  return {};
}

// Makes each missing folder of path private (0700), as XDG asks of the ones
// it names; false with why when one cannot be made.
bool MakePrivateFolders(const std::string& path, std::string& why) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot make " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// Started from the desktop's menu, the working directory is whatever the
// menu chose (often the home folder, or /): the evening (rules file, stake,
// pictures) gets a folder of its own instead, made when missing, private.
bool MoveToDesktopHome(std::string& why) {
  std::string base;
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') {
    base = data;  // the XDG rule: a relative path is to be ignored
  } else if (const std::string home = HomeFolder(); !home.empty()) {
    base = (home == "/" ? "" : home) + "/.local/share";
  } else {
    why = "--desktop needs HOME or XDG_DATA_HOME to name a folder";
    return false;
  }
  const std::string folder = base + "/talmorex";
  if (!MakePrivateFolders(folder, why)) return false;
  if (chdir(folder.c_str()) != 0) {
    why = "cannot play in " + folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

// The last front-end option on the command line; null when there is none.
const FrontEndChoice* ForcedFrontEnd(int argc, char** argv) {
  const FrontEndChoice* forced = nullptr;
  for (int i = 1; i < argc; ++i)
    for (const FrontEndChoice& choice : kFrontEnds)
      if (std::strcmp(argv[i], choice.option) == 0) forced = &choice;
  return forced;
}

FrontEndPointer OpenFrontEnd(const FrontEndChoice* forced, std::string& failure) {
  if (forced != nullptr) {
    if (forced->open == nullptr) {
      failure = std::string("this build has no ") + (forced->option + 2) +
                " front-end yet; play in the terminal (--terminal)";
      return nullptr;
    }
    return forced->open(failure);
  }
  failure = "no front-end could be opened";
  std::string windowFailure;
  for (const FrontEndChoice& choice : kFrontEnds) {
    if (!choice.triedByDefault || choice.open == nullptr) continue;
    if (FrontEndPointer frontEnd = choice.open(failure)) return frontEnd;
    if (choice.open == OpenWindow) windowFailure = failure;
  }
  // Without a terminal (started from the desktop's menu) the window was the
  // only way to play: why it failed is what the player needs to hear.
  if (!windowFailure.empty() && (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)))
    failure = windowFailure + ", and there is no terminal to play in";
  return nullptr;
}

}  // namespace
