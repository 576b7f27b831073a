// Talmorex Video Poker: chooses the front-end, then runs the program.
//
// The front-ends this build knows stand in one table, as editors keep theirs:
// a long option forces one, and without one each front-end that may be tried
// by default is opened in turn until one opens: the window when a display
// can be opened, else the terminal the program was started in.
#include <malloc.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/coach.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/terminal/terminal.h"
#include "platform/window/window.h"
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

void PrintUsage();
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
  std::atexit(engine::ReportCoachSession);
  bool desktop = false;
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
      std::fprintf(stderr, "talmorex: %s\n", why.c_str());
      return 1;
    }
  }
  platform::SetCommandLine(argc, argv);
  // Before the terminal is taken over, so no signal can leave it raw.
  platform::InstallSignalHandlers();
  std::string failure;
  FrontEndPointer frontEnd = OpenFrontEnd(ForcedFrontEnd(argc, argv), failure);
  if (!frontEnd) {
    std::fprintf(stderr, "talmorex: %s\n", failure.c_str());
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

// Started from the desktop's menu, the working directory is whatever the
// menu chose (often the home folder, or /): the evening (rules file, stake,
// pictures) gets a folder of its own instead, made when missing, private.
bool MoveToDesktopHome(std::string& why) {
  std::string base;
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (data && data[0] == '/') {
    base = data;  // the XDG rule: a relative path is to be ignored
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    why = "--desktop needs HOME or XDG_DATA_HOME to name a folder";
    return false;
  }
  const std::string folder = base + "/talmorex";
  std::error_code error;
  std::filesystem::create_directories(base, error);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    why = "cannot make " + folder + ": " + std::strerror(errno);
    return false;
  }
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
  for (const FrontEndChoice& choice : kFrontEnds) {
    if (!choice.triedByDefault || choice.open == nullptr) continue;
    if (FrontEndPointer frontEnd = choice.open(failure)) return frontEnd;
  }
  return nullptr;
}

}  // namespace
