// The window front-end. Read from the bottom for the entry points:
//   Window          opening the window, what the core's wait loop asks of it
//                   (read the events, wait for them, show the picture, the
//                   next blink), Shutdown (last section)
//   Window state    the picture (text cells through the core's ShownScreen,
//                   the blink, the graphics buffer), presenting, events
//   Keys            SDL keys and text to PC scan codes and code page 437
//   Constants       the window's size
#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/audio/speaker.h"
#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/pc_keys.h"
#include "platform/picture.h"
#include "platform/png.h"
#include "platform/quiet_stderr.h"
#include "platform/sdl_library.h"
#include "platform/sound.h"
#include "platform/window/window_icon.h"

namespace platform {

// ---- Constants -------------------------------------------------------------------

namespace {

constexpr const char* kTitle = "Talmorex Video Poker";

// The window opens as large as the VGA picture fits the desktop whole times,
// this many at most; it may be resized to anything from its smallest size.
constexpr int kLargestStartScale = 3;
constexpr int kSmallestWidth = 320;
constexpr int kSmallestHeight = 200;

// Pictures are numbered up to this; past it the picture key says it cannot
// write one.
constexpr int kMostPictures = 100000;

// How long an X server has to answer a new connection before it counts as
// silent; a healthy one takes milliseconds, over ssh a few round trips.
constexpr int64_t kXAnswerNs = 2'000'000'000;

// The longest SDL's own event wait sleeps at a time where it has no
// connection to wait on: the loop looks for a signal between two.
constexpr int kEventWaitSliceMs = 50;

}  // namespace

// ---- Keys ----------------------------------------------------------------------

namespace {

struct SdlPadKey {
  SDL_Keycode key;
  SDL_Keycode keypadKey;  // the same key on the keypad with Num Lock off
  PadKey pad;
};
constexpr SdlPadKey kPadKeys[] = {
    {SDLK_HOME, SDLK_KP_7, PadKey::kHome},   {SDLK_UP, SDLK_KP_8, PadKey::kUp},
    {SDLK_PAGEUP, SDLK_KP_9, PadKey::kPgUp}, {SDLK_LEFT, SDLK_KP_4, PadKey::kLeft},
    {SDLK_RIGHT, SDLK_KP_6, PadKey::kRight}, {SDLK_END, SDLK_KP_1, PadKey::kEnd},
    {SDLK_DOWN, SDLK_KP_2, PadKey::kDown},   {SDLK_PAGEDOWN, SDLK_KP_3, PadKey::kPgDn},
    {SDLK_INSERT, SDLK_KP_0, PadKey::kIns},  {SDLK_DELETE, SDLK_KP_PERIOD, PadKey::kDel},
};

// Ctrl with a key that is not a letter, as the PC's keyboard gives it.
constexpr std::pair<SDL_Keycode, uint8_t> kCtrlPunctuation[] = {
    {SDLK_LEFTBRACKET, 27}, {SDLK_BACKSLASH, 28}, {SDLK_RIGHTBRACKET, 29},
    {SDLK_6, 30},           {SDLK_MINUS, 31},
};

KeyModifier ModifierOf(uint16_t modifiers) {
  return StrongestModifier(modifiers & KMOD_CTRL, modifiers & KMOD_ALT, modifiers & KMOD_SHIFT);
}

WindowKeyAction Extended(std::vector<uint8_t>& out, uint8_t scan) {
  out.push_back(0);
  out.push_back(scan);
  return WindowKeyAction::kBytes;
}

WindowKeyAction Byte(std::vector<uint8_t>& out, uint8_t byte) {
  out.push_back(byte);
  return WindowKeyAction::kBytes;
}

// The cursor pad and the keypad's cursor keys; 0 for other keys.
uint8_t PadScan(SDL_Keycode key, uint16_t modifiers) {
  bool numLock = (modifiers & KMOD_NUM) != 0;
  for (const SdlPadKey& pad : kPadKeys)
    if (key == pad.key || (key == pad.keypadKey && !numLock))
      return PadKeyScan(pad.pad, ModifierOf(modifiers));
  if (key == SDLK_KP_5 && !numLock) return kScanKeypadCentre;
  return 0;
}

// Keys that mean the same whatever the layout: Enter, Esc, Backspace, Tab.
// With Ctrl, Enter is a line feed and Backspace a DEL, as on the PC.
WindowKeyAction ControlKey(SDL_Keycode key, uint16_t modifiers, std::vector<uint8_t>& out) {
  bool alt = (modifiers & KMOD_ALT) != 0;
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Byte(out, ctrl ? 10 : 13);
    case SDLK_ESCAPE: return Byte(out, 27);
    case SDLK_BACKSPACE:
      if (ctrl) return Byte(out, 127);
      return alt ? Extended(out, kScanAltBackspace) : Byte(out, 8);
    case SDLK_TAB: return (modifiers & KMOD_SHIFT) ? Extended(out, kScanShiftTab) : Byte(out, 9);
    default: return WindowKeyAction::kNone;
  }
}

// Ctrl with a letter or punctuation key: the control characters.
WindowKeyAction CtrlKey(SDL_Keycode key, std::vector<uint8_t>& out) {
  if (key >= SDLK_a && key <= SDLK_z) return Byte(out, uint8_t(key - SDLK_a + 1));
  if (key == SDLK_2 || key == SDLK_AT) return Extended(out, kScanCtrlAt);
  for (auto [sdlKey, byte] : kCtrlPunctuation)
    if (key == sdlKey) return Byte(out, byte);
  // Any other key with Ctrl types nothing, as on the PC.
  out.clear();
  return WindowKeyAction::kBytes;
}

}  // namespace

WindowKeyAction TranslateWindowKey(SDL_Keycode key, uint16_t modifiers, std::vector<uint8_t>& out) {
  bool ctrl = (modifiers & KMOD_CTRL) != 0;
  bool alt = (modifiers & KMOD_ALT) != 0;
  // The window's own keys first: they never reach the game.
  if (key == SDLK_F11 && !ctrl && !alt && !(modifiers & KMOD_SHIFT))
    return WindowKeyAction::kToggleFullScreen;
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt)
    return WindowKeyAction::kToggleFullScreen;
  if ((key == SDLK_F12 && ctrl) || key == SDLK_PRINTSCREEN) return WindowKeyAction::kSavePicture;
  if (key >= SDLK_F1 && key <= SDLK_F12)
    return Extended(out, FunctionKeyScan(int(key - SDLK_F1) + 1, ModifierOf(modifiers)));
  if (uint8_t scan = PadScan(key, modifiers)) return Extended(out, scan);
  WindowKeyAction control = ControlKey(key, modifiers, out);
  if (control != WindowKeyAction::kNone) return control;
  if (ctrl && key < 128) return CtrlKey(key, out);
  // Alt with a character key. Only the left Alt: the right one is AltGr on
  // many layouts, which types characters.
  if ((modifiers & KMOD_LALT) && key < 128) {
    uint8_t scan = AltCharacterScan(int(key));
    if (scan) return Extended(out, scan);
    return WindowKeyAction::kBytes;  // no such key on the PC: nothing typed
  }
  return WindowKeyAction::kNone;
}

std::FILE* CreatePictureFile(std::string& name) {
  // O_EXCL: an existing name, a symbolic link among them (even one that
  // points nowhere), is never written through; the next number is taken.
  for (int n = 1; n < kMostPictures; ++n) {
    name = "talmorex-" + std::to_string(n) + ".png";
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      std::FILE* file = fdopen(fd, "wb");
      if (!file) {
        close(fd);
        unlink(name.c_str());
      }
      return file;
    }
    if (errno != EEXIST) return nullptr;
  }
  errno = EEXIST;
  return nullptr;
}

bool VideoDriverShowsAWindow(const char* driver, const char* asked) {
  if (asked && *asked) return true;
  if (!driver) return false;
  for (const char* invisible : {"offscreen", "dummy", "evdev"})
    if (std::strcmp(driver, invisible) == 0) return false;
  return true;
}

bool IsHardwareGl(const char* glRenderer) {
  if (!glRenderer || !*glRenderer) return false;
  std::string name(glRenderer);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (name.find(software) != std::string::npos) return false;
  return true;
}

// ---- Window state ----------------------------------------------------------------

namespace {

bool isOpen = false;
std::string failure;
SDL_Window* sdlWindow = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0, textureHeight = 0;
// The X server's connection, waited on together with the signals; -1 with
// the other video drivers. The watchdog's thread cuts it off (CutOffDevice).
std::atomic<int> displayFd{-1};
bool eventSource = true;  // false with the drivers that never deliver events
// The display went away under the program (the X server ended or cut the
// connection, another client destroyed the window): nothing more is sent to
// it, the exit chain runs without it.
bool displayLost = false;

// The picture as last drawn: the text screen (with what it shows of the
// cells, the cursor and the blink) or the graphics screen.
ScreenPicture shownPicture;
// The window shows garbage or nothing (exposed, resized, full screen, a
// renderer's reset): the whole picture goes up at the next present, changed
// or not.
bool wholeFrameWanted = true;
// The renderer is SDL's software one, which draws into the window's surface.
bool rendersInWindowSurface = false;

// With a renderer that keeps to the retrace, each frame goes out on one.
FramePacing pacing;
// Text input that belongs to a key already taken as a key press.
bool textOfKeyTaken = false;
bool titleNoted = false;

void OnGraphicsChange(GraphicsChange) {
  shownPicture.GraphicsChanged();
  pacing.Request();
}

bool TextureFits() {
  const Picture& picture = shownPicture.Get();
  if (texture && textureWidth == picture.width && textureHeight == picture.height) return true;
  if (texture) SDL_DestroyTexture(texture);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                              picture.width, picture.height);
  textureWidth = picture.width;
  textureHeight = picture.height;
  return texture != nullptr;
}

// The window's pixels of a part of the picture shown at place; empty unless
// the picture is shown at a whole multiple of its size (a picture shrunk to
// fit has no pixel edges to cut along).
SDL_Rect WindowPart(const PictureRect& part, const Placement& place, int lineRepeat) {
  const Picture& picture = shownPicture.Get();
  const int shownHeight = picture.height * lineRepeat;
  if (place.width % picture.width != 0 || place.height % shownHeight != 0) return {};
  const int across = place.width / picture.width;
  const int down = place.height / picture.height;
  return SDL_Rect{place.x + part.x * across, place.y + part.y * down, part.width * across,
                  part.height * down};
}

// SDL's software renderer draws straight into the window's surface, which
// keeps what it shows: a part that changed is copied into it and only that
// part sent to the display. Its own present sends the whole window (at twice
// the size, 4.9 MB a frame for a caret's few pixels). False when the part
// cannot go alone: another renderer, or a picture not shown whole-multiple.
bool ShowPartOnly(const PictureRect& part, const Placement& place, int lineRepeat) {
  if (!rendersInWindowSurface) return false;
  SDL_Rect target = WindowPart(part, place, lineRepeat);
  if (target.w <= 0 || target.h <= 0) return false;
  SDL_Rect source{part.x, part.y, part.width, part.height};
  SDL_RenderCopy(renderer, texture, &source, &target);
  SDL_RenderFlush(renderer);
  return SDL_UpdateWindowSurfaceRects(sdlWindow, &target, 1) == 0;
}

// Draws what changed into the picture and shows it, once per change: only
// the changed part goes to the texture (a blinking caret is a few hundred
// pixels of 307,200), and nothing at all when nothing changed. The renderer
// then puts the texture into the window in one piece, so no frame is ever
// half old, half new.
void PresentScreen() {
  if (displayLost) return;
  PictureRect changed = shownPicture.Update(MonotonicMs());
  const Picture& picture = shownPicture.Get();
  const bool fresh = !texture || textureWidth != picture.width || textureHeight != picture.height;
  if (!TextureFits()) return;
  if (fresh || wholeFrameWanted) changed = PictureRect{0, 0, picture.width, picture.height};
  if (changed.Empty()) return;
  const bool whole =
      wholeFrameWanted || changed == PictureRect{0, 0, picture.width, picture.height};
  wholeFrameWanted = false;
  SDL_Rect part{changed.x, changed.y, changed.width, changed.height};
  SDL_UpdateTexture(texture, &part, &picture.rgb[size_t(changed.y) * picture.width + changed.x],
                    picture.width * 4);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  int repeat = shownPicture.LineRepeat();
  Placement place = FitPicture(width, height, picture.width, picture.height, repeat);
  if (!whole && ShowPartOnly(changed, place, repeat)) return;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_RenderCopy(renderer, texture, nullptr, &target);
  SDL_RenderPresent(renderer);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's own handlers print and exit on the spot, the evening unsaved.
// Every error from the X server and the loss of its connection, wherever
// it happens (in a hand test run, in the middle of a frame), end the game
// as a hang-up does instead: the rules and the stake saved, exit 129.
//
// A protocol error (the window destroyed by another client, say) comes
// back from the call that caused it: the end is asked for and taken at the
// next wait, as a signal's is.
int OnXError(Display* display, XErrorEvent* error) {
  if (!displayLost) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "talmorex: the window is lost (X error: %s)\n", text);
  }
  displayLost = true;
  RequestTermination(SIGHUP);
  return 0;
}

// A lost connection cannot be gone on from (Xlib exits when this returns):
// the end is taken here and now, and nothing more goes to the display. Cut
// off by the watchdog (the server stopped answering, and a signal came),
// it ends the program the signal asked to end, with no news to tell.
int OnXIOError(Display*) {
  if (!displayLost && !DeviceCutOff())
    std::fprintf(stderr, "talmorex: the connection to the display is lost\n");
  displayLost = true;
  EndAfterDeviceLost();
}

// Xlib keeps one pair for the process. They stay: SDL puts its own back
// when it closes the display, and no other display is opened.
void HandleXErrors() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXIOError);
}
#endif

// Whether a window manager looks after the window: on X one that names
// itself on the root window, as EWMH asks; the other displays always have
// their compositor.
bool WindowManagerRuns() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
               type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return named;
#else
  return true;
#endif
}

void ToggleFullScreen() {
  // Full screen is the window manager's to give. Without one (a bare X
  // server) SDL moves and stretches the window itself and never puts it
  // back whole: the key does nothing there.
  if (!WindowManagerRuns()) return;
  bool full = (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(sdlWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  wholeFrameWanted = true;
  pacing.Request();
}

// Target: a path, or a file already open.
template <typename Target>
bool SaveScreenPicture(Target target) {
  if (InGraphicsMode()) return WriteScreenPng(target);
  // The text screen with every character showing, whatever the blink.
  Picture text;
  DrawTextScreen(text, BlinkPhase{});
  return WriteRgbPng(target, text.width, text.height, text.rgb);
}

// The picture key: a picture in the next free talmorex-N.png; a file begun
// and not written whole is removed.
bool SaveNextPicture(std::string& name) {
  std::FILE* file = CreatePictureFile(name);
  if (!file) return false;
  bool saved = SaveScreenPicture(file);
  saved = std::fclose(file) == 0 && saved;
  if (!saved) unlink(name.c_str());
  return saved;
}

void NoteInTitle(const std::string& note) {
  SDL_SetWindowTitle(sdlWindow, (std::string(kTitle) + " - " + note).c_str());
  titleNoted = true;
}

void OnKey(const SDL_KeyboardEvent& key, bool& typed) {
  if (titleNoted) {
    SDL_SetWindowTitle(sdlWindow, kTitle);
    titleNoted = false;
  }
  std::vector<uint8_t> bytes;
  WindowKeyAction action = TranslateWindowKey(key.keysym.sym, key.keysym.mod, bytes);
  textOfKeyTaken = action != WindowKeyAction::kNone;
  switch (action) {
    case WindowKeyAction::kBytes:
      for (uint8_t byte : bytes) PushChar(byte);
      typed = typed || !bytes.empty();
      break;
    case WindowKeyAction::kToggleFullScreen:
      if (!key.repeat) ToggleFullScreen();
      break;
    case WindowKeyAction::kSavePicture:
      if (!key.repeat) {
        std::string name;
        bool saved = SaveNextPicture(name);
        NoteInTitle(saved ? "picture saved as " + name : "cannot write " + name);
      }
      break;
    case WindowKeyAction::kNone: break;
  }
}

void OnWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // Closing the window is the player's Quit for the Night.
      RequestClose();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
      wholeFrameWanted = true;
      pacing.RequestNow();  // the window shows garbage or nothing
      break;
    default: break;
  }
}

bool HaveDisplay() {
  for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// The display the environment names, as "DISPLAY=:0" (and the Wayland one).
std::string DisplayNamed() {
  std::string named;
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    if (!named.empty()) named += " or ";
    named += std::string(name) + "=" + value;
  }
  return named;
}

// The largest whole multiple of the VGA's 640 x 480 the desktop has room for.
int StartScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  int scale = std::min(usable.w / 640, usable.h / 480);
  return std::clamp(scale, 1, kLargestStartScale);
}

#if defined(SDL_VIDEO_DRIVER_X11)
// Waits for the probe's end (its end of done closes) until deadlineNs; a
// termination signal meanwhile ends the program, the probe killed first.
bool ProbeEnds(int done, pid_t probe, int64_t deadlineNs) {
  WakingSignalsBlocked signals;
  for (int64_t now = MonotonicNs(); now < deadlineNs; now = MonotonicNs()) {
    const int64_t left = deadlineNs - now;
    timespec limit{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
    pollfd end{done, POLLIN, 0};
    if (ppoll(&end, 1, &limit, &signals.Previous()) > 0) return true;
    if (TerminationRequested()) {
      kill(probe, SIGKILL);
      waitpid(probe, nullptr, 0);
      CheckPendingSignal();
    }
  }
  return false;
}

// Xlib waits for ever for a server that takes the connection and never
// answers (an X server stopped with SIGSTOP, a socket nobody serves), deaf
// to signals: it reads again after each. So a child process opens the
// display first; when it has not done so within kXAnswerNs, the server
// counts as silent and SDL never connects to it. False only then.
bool XServerAnswers() {
  if (!XlibLibraryOpens()) return true;  // SDL finds out for itself
  int done[2];
  if (pipe2(done, O_CLOEXEC) != 0) return true;  // cannot tell: SDL tries
  const pid_t parent = getpid();
  const pid_t probe = fork();
  if (probe == 0) {
    // The probe shares the game's open files, the lock on its rules folder
    // among them: it must not outlive a game killed while it waits.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
    // Xlib's complaints (no authority, say) are SDL's to find again.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    if (Display* display = XOpenDisplay(nullptr)) XCloseDisplay(display);
    _exit(0);
  }
  close(done[1]);
  bool answered = true;
  if (probe > 0) {
    answered = ProbeEnds(done[0], probe, MonotonicNs() + kXAnswerNs);
    if (!answered) kill(probe, SIGKILL);
    waitpid(probe, nullptr, 0);
  }
  close(done[0]);
  return answered;
}
#endif

// Whether SDL would connect to the X server DISPLAY names, which answers.
// Another driver asked for by name is the player's own business.
bool XServerSilent() {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* display = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!display || !*display || (driver && *driver && std::strcmp(driver, "x11") != 0)) return false;
  return !XServerAnswers();
#else
  return false;
#endif
}

void FindDisplayConnection() {
  displayFd = -1;
  const char* driver = SDL_GetCurrentVideoDriver();
  eventSource =
      !(driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) {
    displayFd = ConnectionNumber(info.info.x11.display);
    HandleXErrors();
  }
#endif
}

// ---- Choosing the renderer ----------------------------------------------------------
//
// Where the display offers it, the window presents in step with the vertical
// retrace (a GL renderer with a swap interval): on an X desktop without a
// compositor a picture copied in while the screen is scanned out shows half
// old, half new for a frame. A GL driver is dear to load, though: Mesa's
// brings in LLVM, and trying GL under Xvfb, only to find Mesa's software
// rasteriser (llvmpipe) behind it, put the window up 300 to 450 ms later
// (0.75 to 1 s instead of about 0.4 s in the sanitized test build). Without
// a graphics card GL has no retrace to keep to anyway. So GL is tried only
// where the X server renders on a card (it offers DRI3 or DRI2: Xvfb, VNC
// servers and forwarded displays do not; asking is one round trip, a tenth
// of a millisecond), and kept only when the driver names a card and takes
// the swap interval. Everywhere else SDL's software renderer copies the
// picture into the window, paced to about 60 frames a second by the waits;
// a compositor (every Wayland desktop, many X ones) shows whole frames of it
// anyway. An SDL_RENDER_DRIVER in the environment is the player's own
// choice and is taken as it is.

// Whether the X server the window is on draws with a graphics card that a GL
// driver can render on directly.
bool RendersOnACard(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  int opcode = 0, firstEvent = 0, firstError = 0;
  for (const char* extension : {"DRI3", "DRI2"})
    if (XQueryExtension(info.info.x11.display, extension, &opcode, &firstEvent, &firstError))
      return true;
#else
  (void)window;
#endif
  return false;
}

int RenderDriverIndex(const char* name) {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0) return i;
  }
  return -1;
}

// What the current GL context draws with, as its driver names it.
const char* GlRendererName() {
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = getString && SDL_GL_GetCurrentContext() ? getString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// A GL renderer that presents on the retrace, or none. SDL reports a vsync
// even when the driver refuses the swap interval (it imitates one with a
// timer), so the interval is asked of GL itself.
SDL_Renderer* CreateRetraceRenderer() {
  int gl = RenderDriverIndex("opengl");
  if (gl < 0) return nullptr;
  SDL_Renderer* created =
      SDL_CreateRenderer(sdlWindow, gl, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!created) return nullptr;
  if (IsHardwareGl(GlRendererName()) && SDL_GL_GetSwapInterval() != 0) return created;
  SDL_DestroyRenderer(created);
  return nullptr;
}

bool CreateHiddenWindow(int scale) {
  sdlWindow = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale,
                               480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  return sdlWindow != nullptr;
}

bool CreateWindowAndRenderer() {
  int scale = StartScale();
  if (!CreateHiddenWindow(scale)) return false;
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (chosen && *chosen) {
    renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_PRESENTVSYNC);
    return renderer != nullptr;
  }
  if (RendersOnACard(sdlWindow)) {
    renderer = CreateRetraceRenderer();
    if (renderer) return true;
    // Trying GL made the window a GL one: a fresh window for the software
    // renderer.
    SDL_DestroyWindow(sdlWindow);
    if (!CreateHiddenWindow(scale)) return false;
  }
  renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) renderer = SDL_CreateRenderer(sdlWindow, -1, 0);
  return renderer != nullptr;
}

// The desktop entry's icon, for the task bar and the window's title. SDL
// takes one picture, the 32-pixel one (which every display can show); on X
// the window then carries all of them, so that the window manager and the
// dock scale none up or down.
void SetWindowIcon() {
  for (size_t at = 0; at + 2 <= kWindowIconsLength; at += 2 + kWindowIcons[at] * kWindowIcons[at + 1]) {
    if (kWindowIcons[at] != 32) continue;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(&kWindowIcons[at + 2]), 32, 32, 32, 32 * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(sdlWindow, icon);
    SDL_FreeSurface(icon);
  }
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // A property of format 32 is handed to Xlib as longs, whatever their size.
  std::vector<long> property(kWindowIcons, kWindowIcons + kWindowIconsLength);
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(property.data()), int(property.size()));
#endif
}

// Docks tie a window to its desktop entry by the window's class (WM_CLASS on
// X, the app id on Wayland), which SDL 2 takes from these variables when its
// video starts, and otherwise from the program's file name: the entry's name
// it is, as the entry's StartupWMClass says. A class set by the player
// stays. Those set here are taken away again once SDL has read them, so the
// programs the game starts (the print spooler's) do not inherit them.
constexpr const char* kWindowClass = "org.talmorex.Talmorex";
constexpr const char* kWindowClassVariables[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};

int InitVideoWithWindowClass() {
  std::vector<const char*> set;
  for (const char* variable : kWindowClassVariables)
    if (!std::getenv(variable) && setenv(variable, kWindowClass, 0) == 0) set.push_back(variable);
  int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
  for (const char* variable : set) unsetenv(variable);
  return result;
}

bool OpenWindow() {
  if (!HaveDisplay()) {
    failure = "no display for a window (DISPLAY is not set); play in the terminal (--terminal)";
    return false;
  }
  // The program handles its own signals; SDL must not take SIGINT/SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // SDL's software renderer draws straight into the window, never through a
  // GL texture of its own (which would load the GL driver after all).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A card game left waiting at its menu may let the screen saver come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (XServerSilent()) {
    failure =
        "no display server answers at " + DisplayNamed() + "; play in the terminal (--terminal)";
    return false;
  }
  // SDL tries each display server in turn, and the libraries of those not
  // there complain on stderr (Wayland's of XDG_RUNTIME_DIR): the terminal
  // the game then plays in gets nothing of that. Why no window opened is
  // said in failure.
  int initialised;
  {
    QuietStderr quiet;
    initialised = InitVideoWithWindowClass();
  }
  if (initialised != 0) {
    failure = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  if (!VideoDriverShowsAWindow(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
    failure =
        "no display server answers at " + DisplayNamed() + "; play in the terminal (--terminal)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (!CreateWindowAndRenderer()) {
    failure = std::string("cannot open a window: ") + SDL_GetError();
    if (sdlWindow) SDL_DestroyWindow(sdlWindow);
    sdlWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(sdlWindow, kSmallestWidth, kSmallestHeight);
  SetWindowIcon();
  SDL_RendererInfo info;
  rendersInWindowSurface =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // Shown once it can be drawn: the renderer may recreate a visible window.
  SDL_ShowWindow(sdlWindow);
  FindDisplayConnection();
  SDL_StartTextInput();
  return true;
}

}  // namespace

// ---- Window ----------------------------------------------------------------------

DesktopWindow::DesktopWindow() : PacedFrontEnd(pacing) {
  if (isOpen) return;
  failure.clear();
  displayLost = false;
  if (!OpenWindow()) return;
  isOpen = true;
  // This monitor hangs on a VGA: the graphics table is offered.
  SetGraphicsAdapter(VGA);
  SetGraphicsObserver(OnGraphicsChange);
  shownPicture.Forget();
  wholeFrameWanted = true;
  pacing.RequestNow();
}

DesktopWindow::~DesktopWindow() { Shutdown(); }

bool DesktopWindow::IsOpen() const { return isOpen; }
const std::string& DesktopWindow::Failure() const { return failure; }

bool DesktopWindow::ReadInput() {
  bool typed = false;
  if (displayLost) return false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: RequestClose(); break;
      case SDL_WINDOWEVENT: OnWindowEvent(event.window); break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // The texture's pixels may be gone with the renderer's device: it is
        // made afresh and filled whole.
        textureWidth = 0;
        wholeFrameWanted = true;
        pacing.RequestNow();
        break;
      case SDL_KEYDOWN: OnKey(event.key, typed); break;
      case SDL_TEXTINPUT:
        if (!textOfKeyTaken) {
          for (uint8_t byte : TranslateTextInput(event.text.text)) PushChar(byte);
          typed = true;
        }
        textOfKeyTaken = false;
        break;
      default: break;
    }
  }
  return typed;
}

// With X the wait is on the display's connection itself, so a signal ends it
// too; SDL's own wait would sleep through one.
void DesktopWindow::WaitForInput(int64_t timeoutNs, const sigset_t& signalMask) {
  timespec limit{static_cast<time_t>(timeoutNs / 1'000'000'000),
                 static_cast<long>(timeoutNs % 1'000'000'000)};
  const timespec* until = timeoutNs < 0 ? nullptr : &limit;
  if (displayLost) {
    ppoll(nullptr, 0, until, &signalMask);
  } else if (displayFd >= 0) {
    SDL_PumpEvents();  // sends what is drawn and takes in what has come
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    pollfd display{displayFd, POLLIN, 0};
    ppoll(&display, 1, until, &signalMask);
    // The display has gone (the X server ended): as a hang-up, the rules
    // are saved and the program ends.
    if (display.revents & (POLLHUP | POLLERR | POLLNVAL)) RequestTermination(SIGHUP);
  } else if (eventSource) {
    // SDL counts in whole milliseconds: rounded up, never short. Its wait
    // sleeps through a signal, so it waits a slice at a time (it looks for
    // events every millisecond anyway with these drivers).
    const int64_t ms = timeoutNs < 0 ? kEventWaitSliceMs : (timeoutNs + 999'999) / 1'000'000;
    SDL_WaitEventTimeout(nullptr, int(std::min<int64_t>(ms, kEventWaitSliceMs)));
  } else {
    ppoll(nullptr, 0, until, &signalMask);
  }
}

void DesktopWindow::ShowScreen() { PresentScreen(); }

int64_t DesktopWindow::NsUntilOwnChange(int64_t nowNs) {
  return displayLost ? -1 : shownPicture.NsUntilOwnChange(nowNs);
}

DisplayInfo DesktopWindow::Display() { return DisplayInfo{3, 0, 0}; }

bool DesktopWindow::SavePicture(const std::string& path) { return SaveScreenPicture(path); }

void DesktopWindow::CutOffDevice() {
  // Xlib's blocked read or write fails at once, and its handler for a lost
  // connection (OnXIOError) ends the program.
  const int fd = displayFd.load();
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void DesktopWindow::Shutdown() {
  if (!isOpen) return;
  isOpen = false;
  CloseSpeaker();
  SetGraphicsObserver(nullptr);
  if (displayLost) {
    // Nothing can be sent to a display that is gone; the process ends.
    displayFd = -1;
    return;
  }
  SDL_StopTextInput();
  if (texture) SDL_DestroyTexture(texture);
  texture = nullptr;
  SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  SDL_DestroyWindow(sdlWindow);
  sdlWindow = nullptr;
  displayFd = -1;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- Messages ----------------------------------------------------------------------

bool ShowDesktopMessage(const std::string& title, const std::string& text) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) return false;
  // A display that never answers would hold the box, and the game, for ever.
  if (!SdlLibraryOpens() || XServerSilent()) return false;
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace platform
