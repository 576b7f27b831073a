// Start-up, the main loop and the end of the program.
#pragma once

namespace shell {

// The main loop runs while this is set; the end-of-program handler clears it.
extern bool running;

// The shell's own variables back to the value the program starts with: the
// menu's bar on its third item, the main loop not running, no earlier
// end-of-program handler kept. Start-up sets what it needs; tests begin here.
void ResetShellState();

// Reads the DOS-style switches (-S -N -T -B -V, also with '/', any case)
// from the platform's command line into console::switches.
void ReadSwitches();
// Identifies the display and sets console::display and console::scheme.
void IdentifyDisplay();
// Connects the screens that open one another (F1's viewer, F2's hand test).
void WireScreens();
// Start-up through the title screen; the platform's front-end must be set.
void StartUp();
// Main menu and its activities until the player quits.
void MainLoop();
// StartUp, MainLoop; returns the exit code.
int RunProgram();
// The one line on stderr that says the rules were not saved, naming the
// file and the reason; nothing after a save that worked. Runs as the
// program ends (atexit), after the front-end gave the terminal or window
// back, so the line stays readable below the shell's prompt.
void ReportUnsavedRules();
// Likewise, the one line that says TALMOREX.PKR held values the game cannot
// use, so the evening was played with the Generous table, and where the
// file was kept before the save replaced it.
void ReportUnusableRules();

}  // namespace shell
