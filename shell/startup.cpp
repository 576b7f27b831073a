#include "shell/startup.h"

#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/help.h"
#include "engine/play_rules.h"
#include "gfxtable/layout.h"
#include "gfxtable/panels.h"
#include "platform/audio/speaker.h"
#include "platform/platform.h"
#include "rules/rules.h"
#include "rules_editor/rules_editor.h"
#include "shell/engine_wiring.h"
#include "shell/menu.h"
#include "shell/title_screen.h"
#include "table_state/table_state.h"
#include "texttable/handtest.h"
#include "texttable/play.h"
#include "viewer/viewer.h"

namespace shell {

using namespace console;

bool running = false;

namespace {

platform::ExitHandler previousExitHandler = nullptr;

// Gives the cursor its start-up shape back however the program ends, then
// hands over to whatever ran before us.
void EndOfProgram() {
  platform::SetCursorShape(display.startCursorShape);
  running = false;
  platform::SetExitHandler(previousExitHandler);
  if (previousExitHandler) previousExitHandler();
}

// Only where the program can be ended without notice (a browser tab) is the
// evening kept as it goes, in TALMOREX.NOW. Everywhere else that name is not
// ours to read or remove: taken at every start, a stale one would put its
// stake back each evening without a word.
bool KeepsEveningAsItGoes() {
  const platform::FrontEnd* frontEnd = platform::CurrentFrontEnd();
  return frontEnd != nullptr && frontEnd->EndsWithoutNotice();
}

// The evening saved as the rules file. Where it was also kept as it went,
// the kept file goes only once that save succeeded: until then it is all
// there is of the evening, and the next start takes it.
void SaveEvening() {
  rules::SaveRules();
  if (KeepsEveningAsItGoes() && rules::lastSaveFailure.empty()) rules::DropKeptRules();
}

// Any signal that ends the program, or the window closed: the player's stake
// must survive a closed terminal or a Ctrl+C, with the coins of an unfinished
// bet given back as Esc would, and a rule still being typed in the editor
// taken as Enter would take it.
void OnTermination(int) {
  rules_editor::TakeFieldBeingEdited();
  engine::CancelBetting();
  SaveEvening();
}

// Where the program may be ended without notice (a browser tab closed), the
// evening is kept at each wait for the player as the end would have saved
// it: an unfinished bet's coins back in the stake. A rule being typed in the
// editor is not taken yet; the value it had is kept.
bool KeepEvening() {
  engine::TableRules evening = engine::tableRules;
  evening.stake = engine::StakeWithBetReturned();
  return rules::KeepRules(evening);
}

}  // namespace

void ResetShellState() {
  menuSelection = 3;
  running = false;
  previousExitHandler = nullptr;
}

void ReadSwitches() {
  for (int i = 1; i <= platform::ParamCount(); ++i) {
    std::string p = platform::ParamStr(i);
    UpperCase(p);
    if (p.size() != 2 || (p[0] != '-' && p[0] != '/')) continue;
    switch (p[1]) {
      case 'S': switches.directVideo = false; break;
      case 'N': switches.soundAllowed = false; break;
      case 'T': switches.textOnly = true; break;
      case 'B': switches.brightMono = true; break;
      case 'V': switches.showCardNames = true; break;
      default: break;
    }
  }
}

void IdentifyDisplay() {
  platform::DisplayInfo info = platform::QueryDisplay();
  bool egaPresent = info.egaBL != 0x10;
  bool egaMono = egaPresent && info.egaBH != 0;
  uint8_t mode = info.videoMode;
  // Grey text modes and the monochrome adapter's mode 7 show no colour.
  display.colourDisplay = mode != 2 && mode != 7 && mode != 15 && !egaMono;
  if (switches.brightMono) display.colourDisplay = false;
  scheme = ColourSchemeFor(display.colourDisplay, switches.brightMono);
  display.startCursorShape = GetCursorShape();
}

// The screens meet only here: the hand test behind the table's F2, and the
// document viewer behind every F1 and the menu's S and R items.
void WireScreens() {
  texttable::openTestScreen = texttable::OpenTestScreen;
  texttable::clearPreviousTest = texttable::ClearPreviousTest;
  console::SetDocumentViewer(viewer::ShowDocument);
  viewer::graphicsImagesKept = gfxtable::ImagesKept;
}

void StartUp() {
  previousExitHandler = platform::CurrentExitHandler();
  platform::SetExitHandler(EndOfProgram);
  platform::SetTerminationHook(OnTermination);
  if (KeepsEveningAsItGoes()) platform::SetKeepHook(KeepEvening);
  ConnectEngineToPlatform();
  WireScreens();
  ReadSwitches();
  // Without sound (-N) the error beep never sounds and the effects start
  // off; only last night's rules read back (U) can turn them on. So the
  // sound card is not looked for at the first key, only at a first tone:
  // SDL's audio (and with it SDL) is never opened unless one comes.
  if (!switches.soundAllowed) platform::OpenSpeakerAtFirstTone();
  // Only a window front-end offers an adapter (a VGA); in the terminal the
  // probe finds none and the graphics table is never offered.
  graphicsAvailable = !switches.textOnly && gfxtable::ProbeGraphics();
  IdentifyDisplay();
  ChooseOutputRoute(switches.directVideo);
  UseNormalColours();
  ClearScreen();
  engine::tableRules = rules::GenerousPayoffs(engine::tableRules);
  // Until a rules file says otherwise the player wants the graphics table
  // wherever there is one; a run without one keeps that wish for the next.
  engine::tableRules.graphicsWanted = true;
  table_state::ResetTableDefaults();
  // Last night in a browser tab that was closed: its evening as kept.
  if (KeepsEveningAsItGoes()) rules::TakeKeptRules();
  rules::LoadRules();
  // The file's rules count as this evening's: its sound choice gives way to
  // the switches, and the pacing stays on until the editor says otherwise.
  table_state::SettleDerivedState(table_state::RulesChange::kNewEvening);
  HideCursor();
  SetBackground(scheme.feltColour);
  ClearScreen();
  TitleScreen();
  ShowCursor();
  running = true;
}

void MainLoop() {
  while (running) {
    switch (MainMenu()) {
      case 'U':
        rules::LoadRules();
        rules_editor::ShowLastNightRules();
        table_state::SettleDerivedState(table_state::RulesChange::kFileRead);
        break;
      case 'G': PlayPokerGame(); break;
      case 'A': rules_editor::AdjustRules(); break;
      case 'Q':
        SaveEvening();
        platform::RunExitChain();
        break;
      case 'S': console::ShowDocument(console::kHelpFileName, "", true, false); break;
      case 'R': console::ShowDocument(console::kGamesFileName, "", false, false); break;
      default: break;
    }
  }
}

int RunProgram() {
  StartUp();
  MainLoop();
  return 0;
}

void ReportUnusableRules() {
  const rules::UnusableRules& unusable = rules::unusableRules;
  if (!unusable.found) return;
  std::string told = std::string(rules::kRulesFileName) +
                     " is not a rules file this game can use; playing with the Generous table";
  if (!unusable.keptAs.empty()) told += "; the file is kept as " + unusable.keptAs;
  std::fprintf(stderr, "talmorex: %s\n", rules::Printable(told).c_str());
}

void ReportUnsavedRules() {
  if (rules::lastSaveFailure.empty()) return;
  std::fprintf(stderr, "talmorex: rules not saved: %s\n",
               rules::Printable(rules::lastSaveFailure).c_str());
}

}  // namespace shell
