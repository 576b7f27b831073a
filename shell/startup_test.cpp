#include "shell/startup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/help.h"
#include "engine/play_rules.h"
#include "engine/table_rules.h"
#include "platform/graphics.h"
#include "rules/rules.h"
#include "rules/test_support.h"
#include "shell/menu.h"

namespace shell {
namespace {

using ShellTest = rules::RulesTest;
using rules::BuildRulesRecord;
using rules::kRulesFileName;
using rules::RulesRecord;

using console::switches;

void SetArgs(std::vector<std::string> args) {
  static std::vector<std::string> storage;
  static std::vector<char*> argv;
  storage = std::move(args);
  storage.insert(storage.begin(), "talmorex");
  argv.clear();
  for (auto& s : storage) argv.push_back(s.data());
  platform::SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(Switches, EachFormAnyCaseAndNothingElse) {
  struct Case {
    std::vector<std::string> args;
    bool direct, sound, textOnly, bright, names;
  } cases[] = {
      {{}, true, true, false, false, false},
      {{"-s"}, false, true, false, false, false},
      {{"/S", "-S"}, false, true, false, false, false},
      {{"-N", "/t", "-b", "/V"}, true, false, true, true, true},
      {{"-SN", "S", "--sound", "-X", "//N", ""}, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    switches = console::StartupSwitches{};
    SetArgs(c.args);
    ReadSwitches();
    EXPECT_EQ(switches.directVideo, c.direct);
    EXPECT_EQ(switches.soundAllowed, c.sound);
    EXPECT_EQ(switches.textOnly, c.textOnly);
    EXPECT_EQ(switches.brightMono, c.bright);
    EXPECT_EQ(switches.showCardNames, c.names);
  }
}

TEST_F(ShellTest, DisplayIdentificationChoosesColourAndScheme) {
  struct Case {
    platform::DisplayInfo info;
    bool brightMono;
    bool colour;
    uint8_t feltAttr;
  } cases[] = {
      {{3, 0x00, 0}, false, true, 0x20},    // VGA in colour
      {{3, 0x10, 0}, false, true, 0x20},    // CGA
      {{7, 0x10, 0}, false, false, 0x07},   // MDA
      {{7, 0x00, 1}, false, false, 0x07},   // EGA on a mono screen
      {{3, 0x00, 1}, false, false, 0x07},   // EGA in monochrome, colour mode number
      {{2, 0x00, 0}, false, false, 0x07},   // colour adapter, grey mode
      {{15, 0x00, 0}, false, false, 0x07},  // graphics mode on a mono screen
      {{3, 0x00, 0}, true, false, 0x0F},    // -B on colour
  };
  for (const Case& c : cases) {
    fe.display = c.info;
    switches.brightMono = c.brightMono;
    IdentifyDisplay();
    EXPECT_EQ(console::display.colourDisplay, c.colour) << int(c.info.videoMode);
    EXPECT_EQ(console::scheme.feltAttr, c.feltAttr);
  }
}

class ProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResetShellState();
    platform::SetCursorShape(0x0B0C);
  }
};

TEST_F(ProgramTest, QuitSavesTheRulesRestoresTheCursorAndEnds) {
  SetArgs({});
  fe.Type("xq");  // title screen's key, then Quit
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(running);
  EXPECT_EQ(ReadFile(kRulesFileName).size(), 500u);
  EXPECT_EQ(platform::GetCursorShape(), 0x0B0C);
  EXPECT_EQ(Text(22, 21, 19), " Quit for the Night") << "the menu stays on screen";
}

std::vector<std::string> documentsShown;

TEST_F(ProgramTest, HelpAndInfoItemsShowTheirDocuments) {
  documentsShown.clear();
  SetArgs({});
  fe.Type("xsrq");  // title screen's key, help, info, Quit
  StartUp();        // wires the real viewer; this test's stand-in replaces it
  console::SetDocumentViewer(
      [](std::string_view file, std::string_view topic, bool licence, bool keep) {
        documentsShown.push_back(std::string(file) + "/" + std::string(topic) +
                                 (licence ? "/licence" : "") + (keep ? "/keep" : ""));
      });
  MainLoop();
  EXPECT_EQ(documentsShown, (std::vector<std::string>{"TALMOREX.HLP//licence", "TALMOREX.INF/"}));
}

TEST_F(ProgramTest, StartUpTakesTheFileButSoundFollowsTheSwitch) {
  engine::TableRules saved;
  saved.stake = 77.0;
  saved.soundEffects = true;
  saved.graphicsWanted = true;
  RulesRecord rec = BuildRulesRecord(saved);
  WriteFile(kRulesFileName, std::vector<uint8_t>(rec.begin(), rec.end()));
  SetArgs({"-n"});
  fe.Type(" ");  // past the title screen
  StartUp();
  EXPECT_EQ(engine::tableRules.stake, 77.0);
  EXPECT_FALSE(engine::tableRules.soundEffects);
  EXPECT_FALSE(console::graphicsInUse) << "no graphics adapter in a terminal";
  // "U" takes the file's sound setting as stored.
  fe.Type("u q");
  MainLoop();
  EXPECT_TRUE(engine::tableRules.soundEffects);
}

// The window's VGA: the probe finds it, so the file's wish for the graphics
// table holds; with -T the adapter is never touched.
int modeChanges = 0;

TEST_F(ProgramTest, ProbeOffersTheGraphicsTableOnlyWithAnAdapterAndWithoutT) {
  engine::TableRules saved;
  saved.graphicsWanted = true;
  RulesRecord rec = BuildRulesRecord(saved);
  WriteFile(kRulesFileName, std::vector<uint8_t>(rec.begin(), rec.end()));
  struct Case {
    int adapter;
    std::vector<std::string> args;
    bool available;
    int modeChanges;  // into graphics and back once when probed
  } cases[] = {
      {platform::VGA, {}, true, 2},
      {platform::VGA, {"/t"}, false, 0},
      {platform::NoAdapter, {}, false, 0},
      {platform::CGA, {}, false, 0},
  };
  for (const Case& c : cases) {
    platform::ResetGraphics();
    platform::SetGraphicsAdapter(c.adapter);
    modeChanges = 0;
    platform::SetGraphicsObserver([](platform::GraphicsChange change) {
      if (change == platform::GraphicsChange::Mode) ++modeChanges;
    });
    console::switches = console::StartupSwitches{};
    SetArgs(c.args);
    fe.Type(" ");
    StartUp();
    EXPECT_EQ(console::graphicsAvailable, c.available) << "adapter " << c.adapter;
    EXPECT_EQ(console::graphicsInUse, c.available) << "adapter " << c.adapter;
    EXPECT_EQ(modeChanges, c.modeChanges) << "adapter " << c.adapter;
    EXPECT_FALSE(platform::InGraphicsMode());
  }
  platform::SetGraphicsObserver(nullptr);
  platform::ResetGraphics();
}

// One folder serves the window and the terminal: an evening that cannot
// show graphics hands on the graphics choice it found (yes without a file),
// so the next evening in a window opens the graphics table again.
TEST_F(ProgramTest, AnEveningWithoutGraphicsKeepsTheGraphicsChoiceForTheWindow) {
  struct Case {
    int adapter;
    std::vector<std::string> args;
    int fileByte;  // byte 0 of last night's file; -1: no file
    uint8_t savedByte;
  } cases[] = {
      // clang-format off
      {platform::NoAdapter, {}, -1, 1},  // the terminal, first evening
      {platform::NoAdapter, {}, 1, 1},
      {platform::NoAdapter, {}, 0, 0},   // the player turned it off in the window
      {platform::VGA, {"-t"}, -1, 1},
      {platform::VGA, {}, -1, 1},
      {platform::VGA, {}, 0, 0},
      // clang-format on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "adapter " << c.adapter << (c.args.empty() ? "" : " -t")
                                    << ", file byte " << c.fileByte);
    std::remove(kRulesFileName);
    if (c.fileByte >= 0) {
      engine::TableRules saved;
      saved.graphicsWanted = c.fileByte != 0;
      RulesRecord rec = BuildRulesRecord(saved);
      WriteFile(kRulesFileName, std::vector<uint8_t>(rec.begin(), rec.end()));
    }
    engine::tableRules = engine::TableRules{};
    platform::ResetGraphics();
    platform::SetGraphicsAdapter(c.adapter);
    console::switches = console::StartupSwitches{};
    SetArgs(c.args);
    fe.Type(" ");  // past the title screen
    StartUp();
    rules::SaveRules();  // what Quit does
    const std::vector<uint8_t> file = ReadFile(kRulesFileName);
    ASSERT_EQ(file.size(), 500u);
    EXPECT_EQ(file[0], c.savedByte);
  }
  platform::ResetGraphics();
}

// The line that tells of a save that failed: the full path, the reason, and
// a folder's name that holds control characters shown, not obeyed.
TEST_F(ProgramTest, AFailedSaveIsToldInOneLineAtTheEnd) {
  const std::string folder = "evening \x1b[2J";
  std::filesystem::create_directory(folder);
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ASSERT_EQ(mkfifo(kRulesFileName, 0644), 0);
  rules::SaveRules();
  testing::internal::CaptureStderr();
  ReportUnsavedRules();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, "talmorex: rules not saved: " + here.string() +
                      "/evening \\x1b[2J/TALMOREX.PKR: not a regular file\n");
  std::filesystem::current_path(here);
  rules::SaveRules();
  testing::internal::CaptureStderr();
  ReportUnsavedRules();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a save that worked is not mentioned";
}

TEST_F(ProgramTest, UReloadsTheRulesFile) {
  SetArgs({});
  fe.Type(" ");
  StartUp();
  engine::tableRules.stake = 1.0;
  engine::TableRules saved;
  saved.stake = 250.5;
  RulesRecord rec = BuildRulesRecord(saved);
  WriteFile(kRulesFileName, std::vector<uint8_t>(rec.begin(), rec.end()));
  fe.Type("u");
  fe.Type(" ");  // the rules shown wait for a key
  fe.Type("q");
  MainLoop();
  EXPECT_EQ(engine::tableRules.stake, 250.5);
}

// In a browser tab the program may end with no word at all: at each wait
// for the player the evening is kept beside the rules file, as a hang-up's
// save would keep it (an open bet's coins back), and it becomes the rules
// only at the next start. Until then U still finds last night's rules, and
// Quit, which saves them, leaves nothing kept behind.
TEST_F(ProgramTest, AnEveningKeptAsItGoesBecomesTheRulesOnlyAtTheNextStart) {
  fe.endsWithoutNotice = true;  // a browser tab
  auto stakeIn = [](const char* file) {
    std::vector<uint8_t> bytes = ReadFile(file);
    RulesRecord record{};
    if (bytes.size() != record.size()) return -1.0;
    std::copy(bytes.begin(), bytes.end(), record.begin());
    engine::TableRules rules;
    rules::ParseRulesRecord(record, rules);
    return rules.stake;
  };
  engine::TableRules lastNight;
  lastNight.stake = 100.0;
  RulesRecord rec = BuildRulesRecord(lastNight);
  WriteFile(kRulesFileName, std::vector<uint8_t>(rec.begin(), rec.end()));
  SetArgs({});
  fe.Type(" ");
  StartUp();
  EXPECT_FALSE(std::filesystem::exists(rules::kKeptRulesFileName));
  engine::tableRules.stake = 250.0;
  engine::OpenBetting();
  ASSERT_TRUE(engine::InsertCoin());
  ASSERT_TRUE(engine::InsertCoin());
  EXPECT_TRUE(platform::RunKeepHook());
  EXPECT_EQ(stakeIn(rules::kKeptRulesFileName), 250.0) << "the coins bet are given back";
  EXPECT_EQ(stakeIn(kRulesFileName), 100.0) << "the rules file is still last night's";
  EXPECT_FALSE(platform::RunKeepHook()) << "nothing changed, nothing written";
  engine::CancelBetting();
  engine::tableRules.stake = 260.0;
  EXPECT_TRUE(platform::RunKeepHook());

  // The tab was closed: the next start takes the evening as kept.
  engine::tableRules.stake = 1.0;
  ResetShellState();
  platform::SetExitHandler(nullptr);  // a new program
  fe.Type(" ");
  StartUp();
  EXPECT_EQ(engine::tableRules.stake, 260.0);
  EXPECT_EQ(stakeIn(kRulesFileName), 260.0);
  EXPECT_FALSE(std::filesystem::exists(rules::kKeptRulesFileName));

  engine::tableRules.stake = 270.0;
  EXPECT_TRUE(platform::RunKeepHook());
  fe.Type("q");
  MainLoop();
  EXPECT_EQ(stakeIn(kRulesFileName), 270.0);
  EXPECT_FALSE(std::filesystem::exists(rules::kKeptRulesFileName));
}

// TALMOREX.NOW is the browser's: only there can the program end without a
// word, so only there is the evening kept as it goes and taken at the next
// start. A terminal or a window neither takes nor removes a file of that
// name, so a stale one never puts its stake back.
struct KeptEveningCase {
  bool browser;
  double stakeAtStart;
  bool keptFileLeft;
};

void PrintTo(const KeptEveningCase& c, std::ostream* out) {
  *out << (c.browser ? "a browser tab" : "a terminal or window");
}

class KeptEveningTest : public ProgramTest, public testing::WithParamInterface<KeptEveningCase> {};

TEST_P(KeptEveningTest, OnlyTheBrowserKeepsTakesOrRemovesTheEveningAsItGoes) {
  const KeptEveningCase& c = GetParam();
  engine::TableRules rules;
  rules.stake = 1234.0;
  const RulesRecord lastNight = BuildRulesRecord(rules);
  rules.stake = 888.0;
  const RulesRecord kept = BuildRulesRecord(rules);
  WriteFile(kRulesFileName, std::vector<uint8_t>(lastNight.begin(), lastNight.end()));
  WriteFile(rules::kKeptRulesFileName, std::vector<uint8_t>(kept.begin(), kept.end()));
  fe.endsWithoutNotice = c.browser;
  SetArgs({});
  fe.Type(" ");
  StartUp();
  EXPECT_EQ(engine::tableRules.stake, c.stakeAtStart);
  engine::tableRules.stake = 1300.0;
  EXPECT_EQ(platform::RunKeepHook(), c.browser) << "kept as it goes";
  fe.Type("q");
  MainLoop();
  RulesRecord saved{};
  const std::vector<uint8_t> bytes = ReadFile(kRulesFileName);
  ASSERT_EQ(bytes.size(), saved.size());
  std::copy(bytes.begin(), bytes.end(), saved.begin());
  engine::TableRules savedRules;
  rules::ParseRulesRecord(saved, savedRules);
  EXPECT_EQ(savedRules.stake, 1300.0);
  EXPECT_EQ(std::filesystem::exists(rules::kKeptRulesFileName), c.keptFileLeft);
  if (c.keptFileLeft) {
    EXPECT_EQ(ReadFile(rules::kKeptRulesFileName), std::vector<uint8_t>(kept.begin(), kept.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(FrontEnds, KeptEveningTest,
                         testing::Values(KeptEveningCase{false, 1234.0, true},  // terminal, window
                                         KeptEveningCase{true, 888.0, false}),  // browser tab
                         [](const testing::TestParamInfo<KeptEveningCase>& info) {
                           return info.param.browser ? "Browser" : "TerminalOrWindow";
                         });

// When the save at the end of a browser evening fails (here a folder stands
// where the rules file goes), the evening kept as it went is all that is
// left of it: however the evening ends, the kept file stays, and the first
// start that can save it takes it.
TEST_F(ProgramTest, AKeptEveningStaysUntilASaveSucceeds) {
  // A program started anew: nothing of the last one's end is left.
  auto newProgram = [] {
    platform::ResetConsoleState();
    console::ResetConsoleState();
    console::UseFullScreenWindow();
    ResetShellState();
  };
  struct Case {
    const char* what;
    std::function<void()> end;
  } cases[] = {
      {"Quit",
       [&] {
         fe.Type("q");
         MainLoop();
       }},
      {"a hang-up",
       [] {
         EXPECT_EXIT(
             {
               platform::RequestTermination(SIGHUP);
               platform::CheckPendingSignal();
             },
             ::testing::ExitedWithCode(128 + SIGHUP), "");
       }},
      {"the next start, still unable to save",
       [&] {
         newProgram();
         fe.Type(" ");
         StartUp();
       }},
  };
  auto stakeKept = [] {
    const std::vector<uint8_t> bytes = ReadFile(rules::kKeptRulesFileName);
    RulesRecord record{};
    if (bytes.size() != record.size()) return -1.0;
    std::copy(bytes.begin(), bytes.end(), record.begin());
    engine::TableRules kept;
    rules::ParseRulesRecord(record, kept);
    return kept.stake;
  };
  fe.endsWithoutNotice = true;  // a browser tab
  SetArgs({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(kRulesFileName);
    std::filesystem::remove(rules::kKeptRulesFileName);
    rules::ResetRulesState();
    newProgram();
    fe.Type(" ");
    StartUp();
    engine::tableRules.stake = 777.0;
    ASSERT_TRUE(platform::RunKeepHook());
    ASSERT_TRUE(std::filesystem::create_directory(kRulesFileName));
    c.end();
    EXPECT_EQ(stakeKept(), 777.0) << "the evening kept is lost";

    // The rules file can be written again: the next start takes the evening.
    std::filesystem::remove(kRulesFileName);
    newProgram();
    fe.Type(" ");
    StartUp();
    EXPECT_EQ(engine::tableRules.stake, 777.0);
    EXPECT_FALSE(std::filesystem::exists(rules::kKeptRulesFileName));
  }
}

// Another program's file under the rules file's name: the evening is played
// with the Generous table, the file is kept aside before Quit's save
// replaces it, and one line says so once the screen is given back.
TEST_F(ProgramTest, AFileTheGameCannotUseIsToldAfterTheScreenIsGivenBack) {
  std::string text;
  while (text.size() < 600) text += "root:x:0:0:root:/root:/bin/bash\n";
  const std::vector<uint8_t> theirs(text.begin(), text.end());
  WriteFile(kRulesFileName, theirs);
  const std::string told =
      "talmorex: TALMOREX.PKR is not a rules file this game can use; playing with the Generous "
      "table";
  const auto report = [] {
    testing::internal::CaptureStderr();
    ReportUnusableRules();
    return testing::internal::GetCapturedStderr();
  };
  SetArgs({});
  fe.Type(" ");
  StartUp();
  EXPECT_EQ(engine::tableRules.stake, 500.0);
  EXPECT_EQ(engine::tableRules.coinValue, 1.0);
  EXPECT_EQ(engine::tableRules.payoffMultipliers[engine::kStraightFlush], 1000);
  EXPECT_EQ(report(), told + "\n") << "ended before any save";
  fe.Type("q");
  MainLoop();
  const std::string folder = std::filesystem::current_path().string();
  EXPECT_EQ(report(), told + "; the file is kept as " + folder + "/TALMOREX.PKR.unusable\n");
  EXPECT_EQ(ReadFile("TALMOREX.PKR.unusable"), theirs);
  EXPECT_EQ(ReadFile(kRulesFileName).size(), 500u);

  rules::ResetRulesState();
  ResetShellState();
  platform::SetExitHandler(nullptr);  // the next evening
  fe.Type(" ");
  StartUp();
  EXPECT_EQ(report(), "") << "its own file is not mentioned";
}

// Every signal that ends the program saves the evening first: a hang-up, a
// kill, or Ctrl+C in the terminal that started the window alike.
TEST_F(ProgramTest, EveryTerminationSignalSavesTheStakeAndExitsWith128PlusSignal) {
  SetArgs({});
  int n = 0;
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU,
                  SIGRTMIN + 3}) {
    const double stake = 321.0 + ++n;
    EXPECT_EXIT(
        {
          platform::InstallSignalHandlers();
          fe.Type(" ");
          StartUp();
          engine::tableRules.stake = stake;
          std::raise(sig);
          fe.Type("x");
          MainLoop();
        },
        ::testing::ExitedWithCode(128 + sig), "")
        << "signal " << sig;
    engine::tableRules.stake = -1;
    rules::LoadRules();
    EXPECT_EQ(engine::tableRules.stake, stake) << "signal " << sig;
  }
}

// A player who stops typing and is gone: when the script has run out, the
// program is told to end, by a signal (raised, so it takes the handler's
// way in) or, for 0, by the window's close button.
class LeavesWhenKeysRunOut : public platform::Headless {
 public:
  explicit LeavesWhenKeysRunOut(int signalNumber) : signal_(signalNumber) {}
  void Pump(int timeoutMs) override {
    if (timeoutMs != 0 && KeysLeft() == 0 && platform::KeysBuffered() == 0) {
      if (signal_ == 0) platform::RequestClose();
      else std::raise(signal_);
      return;
    }
    Headless::Pump(timeoutMs);
  }

 private:
  int signal_;
};

// The stake typed into the rules editor and not yet entered is saved as
// Enter would take it, whether a signal ends the program or the window is
// closed ("Quit for the Night").
TEST_F(ProgramTest, AStakeStillBeingTypedIsSavedWhenTheProgramIsEnded) {
  SetArgs({});
  struct Case {
    int signal;  // 0: the window closed
    int exitCode;
  } cases[] = {{SIGINT, 128 + SIGINT}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGHUP}, {0, 0}};
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          platform::InstallSignalHandlers();
          LeavesWhenKeysRunOut leaving(c.signal);
          platform::SetFrontEnd(&leaving);
          leaving.Type(" a");          // past the title screen, into the editor
          leaving.TypeExtended(0x4F);  // End: the stake
          leaving.Type(
              "\x19"
              "777");  // emptied, 777 typed, no Enter
          StartUp();
          MainLoop();
        },
        ::testing::ExitedWithCode(c.exitCode), "")
        << "signal " << c.signal;
    engine::tableRules.stake = -1;
    rules::LoadRules();
    EXPECT_EQ(engine::tableRules.stake, 777.0) << "signal " << c.signal;
  }
}

// A hang-up while coins are being put in: they go back, as Esc would give
// them back, before the stake is saved.
TEST_F(ProgramTest, TerminationInTheBettingPhaseSavesTheStakeWithTheCoinsGivenBack) {
  SetArgs({});
  fe.Type(" ");
  StartUp();
  const engine::Money before = engine::tableRules.stake;
  fe.Type("giii");  // to the table, three coins in, then the player is gone
  EXPECT_THROW(MainLoop(), platform::OutOfKeys);
  ASSERT_EQ(engine::tableRules.stake, before - 3 * engine::tableRules.coinValue);
  EXPECT_EXIT(
      {
        platform::RequestTermination(SIGHUP);
        platform::CheckPendingSignal();
      },
      ::testing::ExitedWithCode(128 + SIGHUP), "");
  engine::tableRules.stake = -1;  // what a file that was not read would leave
  rules::LoadRules();
  EXPECT_EQ(engine::tableRules.stake, before);
}

}  // namespace
}  // namespace shell
