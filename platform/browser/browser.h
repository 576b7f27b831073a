// The browser front-end: the page's canvas is the PC's monitor. It shows the
// 80 x 25 text screen in the VGA font, or the graphics adapter's pixels
// while a graphics mode is on (the picture code the window uses); the
// page's keys become PC scan codes (keys.h); the speaker is a square wave
// in Web Audio. Every wait gives control back to the browser, so the page
// stays alive and an idle game costs nothing. The page's side is
// page/talmorex-page.js.
#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/wait_loop.h"

namespace platform {

// The folder the evening is kept in (the rules file): IndexedDB behind it,
// mounted and read back by the page before the program starts.
constexpr const char* kBrowserHomeFolder = "/evening";

class BrowserPage : public PacedFrontEnd {
 public:
  // Takes the page's canvas and makes the graphics adapter a VGA.
  BrowserPage();
  ~BrowserPage() override;
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  bool IsOpen() const override;
  const std::string& Failure() const override;
  // A colour VGA in text mode 3.
  DisplayInfo Display() override;
  // The speaker's notes, timed on the audio clock as the program timed them.
  void Tone(int hertz) override;
  void Silence() override;
  // Writes the kept files to IndexedDB and tells the page the game has ended.
  void Shutdown() override;
  bool EndsWithoutNotice() const override { return true; }

 protected:
  // Both may hand control to the browser (a wait; a turn in a long run),
  // which may close the tab meanwhile: the evening is kept first, and
  // written to IndexedDB when it changed.
  bool ReadInput() override;
  void WaitForInput(int64_t timeoutNs, const sigset_t& signalMask) override;
  void ShowScreen() override;
  int64_t NsUntilOwnChange(int64_t nowNs) override;
};

// The printer of the browser: each printout (a document, the order form) is
// offered to the player as a text file to download.
void PrintToDownloads();

}  // namespace platform
