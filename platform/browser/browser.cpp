// The browser front-end. The page's script (page/talmorex-page.js) keeps
// Module.page: the canvas, the key queue, the wait, the speaker's
// oscillator, downloads and the IndexedDB folder. This side turns the PC's
// screen into pixels for it and its keys into the PC's.
//
// Waiting: the game is written as loops that wait (for a key, for a note's
// end), so each wait hands control back to the browser with ASYNCIFY,
// which saves the game's stack and resumes it from the wait when a key or
// the timeout comes. The other way, turning the program inside out into a
// function the browser calls once a frame, would have meant rewriting every
// screen's loop into a state machine; ASYNCIFY costs some speed and size
// instead, in the functions on the way to a wait only.
#include "platform/browser/browser.h"

#include <emscripten.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/browser/keys.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/picture.h"
#include "platform/printer.h"
#include "platform/program.h"
#include "platform/sound.h"

namespace platform {

// ---- The page's side ----------------------------------------------------------------

namespace {

// clang-format off
EM_JS(int, PageOpen, (), {
  if (!Module.page || !Module.page.open()) return 0;
  Module.page.sendKey = function(key, code, modifiers) {
    var keyText = allocateUTF8(key), codeText = allocateUTF8(code);
    try { return _talmorex_key(keyText, codeText, modifiers); }
    finally { _free(keyText); _free(codeText); }
  };
  return 1;
});
EM_JS(void, PageSetSize, (int width, int height), { Module.page.setSize(width, height); });
EM_JS(void, PagePutPixels, (const uint32_t* rgba, int x, int y, int width, int height), {
  Module.page.putPixels(HEAPU8.subarray(rgba, rgba + width * height * 4), x, y, width, height);
});
EM_ASYNC_JS(void, PageWait, (double milliseconds), { await Module.page.wait(milliseconds); });
EM_ASYNC_JS(void, PageYield, (), { await Module.page.yieldToBrowser(); });
EM_JS(void, PageTone, (int hertz), { Module.page.tone(hertz); });
EM_JS(void, PageDownload, (const char* name, const char* type, const uint8_t* bytes, int size), {
  Module.page.download(UTF8ToString(name), UTF8ToString(type), HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, PageSavePicture, (const uint32_t* rgba, int width, int height), {
  Module.page.savePicture(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, PageSyncFiles, (), { Module.page.syncFiles(); });
EM_JS(void, PageEnded, (), { Module.page.ended(); });
// clang-format on

}  // namespace

// ---- The picture ----------------------------------------------------------------------

namespace {

constexpr int64_t kNsPerMs = 1'000'000;
// A run that never waits (the hand test's million hands) gives the browser
// its turn this often, to paint the progress and take Esc.
constexpr int64_t kYieldEveryNs = 50 * kNsPerMs;

bool isOpen = false;
std::string failure;
FramePacing pacing;
ScreenPicture shownPicture;
int canvasWidth = 0, canvasHeight = 0;
bool keysArrived = false;
int64_t lastYieldNs = 0;
// Pixels in the canvas's byte order (R, G, B, A), for the part being sent.
std::vector<uint32_t> rgba;

uint32_t Rgba(uint32_t rgb) {
  return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

// The rows of part in the canvas's order, each line repeat times.
void ToRgba(const Picture& picture, const PictureRect& part, int repeat) {
  rgba.resize(size_t(part.width) * part.height * repeat);
  uint32_t* out = rgba.data();
  for (int y = part.y; y < part.y + part.height; ++y) {
    const uint32_t* row = &picture.rgb[size_t(y) * picture.width + part.x];
    for (int r = 0; r < repeat; ++r)
      for (int x = 0; x < part.width; ++x) *out++ = Rgba(row[x]);
  }
}

void OnGraphicsChange(GraphicsChange) {
  shownPicture.GraphicsChanged();
  pacing.Request();
}

void PresentScreen() {
  PictureRect changed = shownPicture.Update(MonotonicMs());
  const Picture& picture = shownPicture.Get();
  const int repeat = shownPicture.LineRepeat();
  if (picture.width != canvasWidth || picture.height * repeat != canvasHeight) {
    canvasWidth = picture.width;
    canvasHeight = picture.height * repeat;
    PageSetSize(canvasWidth, canvasHeight);
    changed = PictureRect{0, 0, picture.width, picture.height};
  }
  if (changed.Empty()) return;
  ToRgba(picture, changed, repeat);
  PagePutPixels(rgba.data(), changed.x, changed.y * repeat, changed.width, changed.height * repeat);
}

// The picture key: the screen as the adapter holds it, the text screen with
// every character showing whatever the blink, as the window saves it.
void SavePicture() {
  Picture picture;
  if (InGraphicsMode()) DrawGraphicsScreen(picture);
  else DrawTextScreen(picture, BlinkPhase{});
  ToRgba(picture, PictureRect{0, 0, picture.width, picture.height}, 1);
  PageSavePicture(rgba.data(), picture.width, picture.height);
}

}  // namespace

// ---- The evening ------------------------------------------------------------------

namespace {

// The tab may be closed, reloaded or handed to another tab whenever the
// browser has control, in a timed wait too (a win is counted up for seconds
// after it was paid): so the evening is kept each time control goes back to
// the browser, and written to IndexedDB when it changed. The keep hook
// writes only when the record differs, which makes the call at every wait
// cheap.
void KeepEvening() {
  if (RunKeepHook()) PageSyncFiles();
}

}  // namespace

// Called by the page when it is hidden or unloaded and before it hands the
// game to another tab: the evening kept and written to IndexedDB whether or
// not it changed, as an earlier write may have failed. It never waits, so
// the page may call it while the game waits.
extern "C" EMSCRIPTEN_KEEPALIVE void talmorex_keep() {
  if (!isOpen) return;
  RunKeepHook();
  PageSyncFiles();
}

// ---- Keys -------------------------------------------------------------------------------

// Called by the page for every key pressed while the game has the focus;
// returns what became of it (BrowserKeyAction), so the page knows whether to
// keep the browser's own use of it from happening.
extern "C" EMSCRIPTEN_KEEPALIVE int talmorex_key(const char* key, const char* code, int modifiers) {
  std::vector<uint8_t> bytes;
  const BrowserKeyAction action = TranslateBrowserKey(key, code, unsigned(modifiers), bytes);
  if (action == BrowserKeyAction::kBytes && !bytes.empty()) {
    for (uint8_t byte : bytes) PushChar(byte);
    keysArrived = true;
  } else if (action == BrowserKeyAction::kSavePicture) {
    SavePicture();
  }
  return int(action);
}

// ---- Printing ---------------------------------------------------------------------------

namespace {

// The printout as text: the characters in UTF-8, the printer's control
// bytes (line ends, form feeds) as they are.
std::string PrintoutText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    const auto code = static_cast<uint8_t>(byte);
    if (code < 32 || code == 127) text += byte;
    else text += Cp437ToUtf8(std::string_view(&byte, 1));
  }
  return text;
}

// "TALMOREX.HLP" becomes talmorex-hlp.txt, "Talmorex order form"
// talmorex-order-form.txt.
std::string DownloadName(std::string_view title) {
  std::string name;
  for (char c : title) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += char(std::tolower(c));
    else if (!name.empty() && name.back() != '-') name += '-';
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return (name.empty() ? "talmorex-printout" : name) + ".txt";
}

void DownloadPrintout(std::string_view title, std::string_view bytes) {
  const std::string text = PrintoutText(bytes);
  PageDownload(DownloadName(title).c_str(), "text/plain;charset=utf-8",
               reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
}

}  // namespace

void PrintToDownloads() { UsePrintJobSink(DownloadPrintout); }

// ---- The front-end ----------------------------------------------------------------------

BrowserPage::BrowserPage() : PacedFrontEnd(pacing) {
  if (isOpen) return;
  if (!PageOpen()) {
    failure = "the page has no canvas for the game";
    return;
  }
  isOpen = true;
  SetGraphicsAdapter(VGA);
  SetGraphicsObserver(OnGraphicsChange);
  shownPicture.Forget();
  canvasWidth = canvasHeight = 0;
  pacing.RequestNow();
}

BrowserPage::~BrowserPage() { Shutdown(); }

bool BrowserPage::IsOpen() const { return isOpen; }
const std::string& BrowserPage::Failure() const { return failure; }
DisplayInfo BrowserPage::Display() { return DisplayInfo{3, 0, 0}; }

void BrowserPage::Tone(int hertz) { PageTone(hertz > 0 ? hertz : 0); }
void BrowserPage::Silence() { PageTone(0); }

bool BrowserPage::ReadInput() {
  const int64_t now = MonotonicNs();
  if (now - lastYieldNs >= kYieldEveryNs) {
    KeepEvening();
    PageYield();
    lastYieldNs = MonotonicNs();
  }
  const bool typed = keysArrived;
  keysArrived = false;
  return typed;
}

void BrowserPage::WaitForInput(int64_t timeoutNs, const sigset_t&) {
  if (keysArrived) return;
  KeepEvening();
  // The browser's timers count whole milliseconds: rounded up, never short.
  PageWait(timeoutNs < 0 ? -1.0 : double((timeoutNs + kNsPerMs - 1) / kNsPerMs));
  lastYieldNs = MonotonicNs();
}

void BrowserPage::ShowScreen() { PresentScreen(); }

int64_t BrowserPage::NsUntilOwnChange(int64_t nowNs) {
  return shownPicture.NsUntilOwnChange(nowNs);
}

void BrowserPage::Shutdown() {
  if (!isOpen) return;
  isOpen = false;
  PageTone(0);
  SetGraphicsObserver(nullptr);
  PageSyncFiles();
  PageEnded();
}

}  // namespace platform
