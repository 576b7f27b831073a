// SDL and Xlib opened on the first call: each function the game (and its
// tests) calls is defined here under its own name and passes the call on to
// the library, opened with dlopen the first time. Nothing links SDL or Xlib,
// so neither is mapped before a window or the speaker wants one of them.
#include "platform/sdl_library.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstddef>
#include <tuple>
#include <type_traits>

#include "platform/shared_library.h"

// The functions called, by library, with how many parameters each takes. One missing here shows as
// an undefined reference when the program links.
// clang-format off
#define TALMOREX_SDL_FUNCTIONS(X) X(SDL_InitSubSystem, 1) X(SDL_GetError, 0) TALMOREX_SDL_PASSED_ON(X)
// Those whose answer nobody looks at unless SDL_InitSubSystem worked.
#define TALMOREX_SDL_PASSED_ON(X)                                                                  \
  X(SDL_SetHint, 2) X(SDL_GetHint, 1) X(SDL_QuitSubSystem, 1) X(SDL_WasInit, 1)                    \
  X(SDL_GetCurrentVideoDriver, 0)                                                                  \
  X(SDL_CreateWindow, 6) X(SDL_DestroyWindow, 1) X(SDL_ShowWindow, 1)                              \
  X(SDL_SetWindowTitle, 2) X(SDL_SetWindowMinimumSize, 3) X(SDL_SetWindowFullscreen, 2)            \
  X(SDL_GetWindowFlags, 1) X(SDL_GetWindowWMInfo, 2) X(SDL_GetDisplayUsableBounds, 2)              \
  X(SDL_CreateRenderer, 3) X(SDL_DestroyRenderer, 1) X(SDL_GetNumRenderDrivers, 0)                 \
  X(SDL_GetRenderDriverInfo, 2) X(SDL_GetRendererOutputSize, 3)                                    \
  X(SDL_SetRenderDrawColor, 5) X(SDL_RenderClear, 1) X(SDL_RenderCopy, 4)                          \
  X(SDL_RenderPresent, 1) X(SDL_CreateTexture, 5) X(SDL_DestroyTexture, 1)                         \
  X(SDL_UpdateTexture, 4) X(SDL_GL_GetCurrentContext, 0) X(SDL_GL_GetProcAddress, 1)               \
  X(SDL_RenderFlush, 1) X(SDL_UpdateWindowSurfaceRects, 3) X(SDL_GetRendererInfo, 2)               \
  X(SDL_CreateRGBSurfaceWithFormatFrom, 6) X(SDL_SetWindowIcon, 2) X(SDL_FreeSurface, 1)           \
  X(SDL_GL_GetSwapInterval, 0) X(SDL_StartTextInput, 0) X(SDL_StopTextInput, 0)                    \
  X(SDL_PumpEvents, 0) X(SDL_PollEvent, 1) X(SDL_WaitEventTimeout, 2)                              \
  X(SDL_HasEvents, 2) X(SDL_PushEvent, 1) X(SDL_GetKeyName, 1)                                     \
  X(SDL_OpenAudioDevice, 5) X(SDL_CloseAudioDevice, 1) X(SDL_PauseAudioDevice, 2)                  \
  X(SDL_LockAudioDevice, 1) X(SDL_UnlockAudioDevice, 1) X(SDL_ShowSimpleMessageBox, 4)            \
  X(SDL_CreateThread, 3) X(SDL_DetachThread, 1)
#define TALMOREX_XLIB_FUNCTIONS(X)                                                                 \
  X(XSetErrorHandler, 1) X(XSetIOErrorHandler, 1) X(XGetErrorText, 4) X(XFree, 1)                  \
  X(XQueryExtension, 5) X(XInternAtom, 3) X(XGetWindowProperty, 12) X(XChangeProperty, 8)          \
  X(XOpenDisplay, 1) X(XCloseDisplay, 1)
// clang-format on

namespace platform {
namespace {

constexpr const char* kSdlName = "libSDL2-2.0.so.0";
constexpr const char* kXlibName = "libX11.so.6";

template <typename Function>
struct Signature;
template <typename R, typename... A>
struct Signature<R (*)(A...)> {
  using Return = R;
  using Arguments = std::tuple<A...>;
};

#define TALMOREX_MEMBER(name, count) decltype(&::name) name;
#define TALMOREX_FIND(name, count) find(#name, library.name)&&

struct Sdl {
  TALMOREX_SDL_FUNCTIONS(TALMOREX_MEMBER)
};
struct Xlib {
  TALMOREX_XLIB_FUNCTIONS(TALMOREX_MEMBER)
};

const Sdl* OpenSdl() {
  return OpenLibraryOnce<Sdl>(kSdlName, [](const LibraryFunctions& find, Sdl& library) {
    return TALMOREX_SDL_FUNCTIONS(TALMOREX_FIND) true;
  });
}

const Xlib* OpenXlib() {
  return OpenLibraryOnce<Xlib>(kXlibName, [](const LibraryFunctions& find, Xlib& library) {
    return TALMOREX_XLIB_FUNCTIONS(TALMOREX_FIND) true;
  });
}

// What a function answers when its library is missing: nothing (null, 0,
// false). SDL_InitSubSystem and SDL_GetError, below, answer a failure and
// why; nothing else is called unless SDL_InitSubSystem worked (the Xlib
// calls need SDL's X11 display).
template <typename R>
R Missing() {
  if constexpr (!std::is_void_v<R>) return R{};
}

template <typename Function>
using ReturnOf = typename Signature<Function>::Return;
template <typename Function, std::size_t index>
using ArgumentOf = std::tuple_element_t<index, typename Signature<Function>::Arguments>;

}  // namespace

bool SdlLibraryOpens() { return OpenSdl() != nullptr; }

bool XlibLibraryOpens() { return OpenXlib() != nullptr; }

bool SdlLibraryLoaded() {
  void* library = dlopen(kSdlName, RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return false;
  dlclose(library);
  return true;
}

}  // namespace platform

using platform::ArgumentOf;
using platform::ReturnOf;

// The definitions, each with the parameters its header declares.
#define TALMOREX_P(name, i) ArgumentOf<decltype(&::name), i> a##i
#define TALMOREX_PARAMETERS_0(n)
#define TALMOREX_PARAMETERS_1(n) TALMOREX_P(n, 0)
#define TALMOREX_PARAMETERS_2(n) TALMOREX_PARAMETERS_1(n), TALMOREX_P(n, 1)
#define TALMOREX_PARAMETERS_3(n) TALMOREX_PARAMETERS_2(n), TALMOREX_P(n, 2)
#define TALMOREX_PARAMETERS_4(n) TALMOREX_PARAMETERS_3(n), TALMOREX_P(n, 3)
#define TALMOREX_PARAMETERS_5(n) TALMOREX_PARAMETERS_4(n), TALMOREX_P(n, 4)
#define TALMOREX_PARAMETERS_6(n) TALMOREX_PARAMETERS_5(n), TALMOREX_P(n, 5)
#define TALMOREX_PARAMETERS_8(n) TALMOREX_PARAMETERS_6(n), TALMOREX_P(n, 6), TALMOREX_P(n, 7)
#define TALMOREX_PARAMETERS_12(n) \
  TALMOREX_PARAMETERS_8(n), TALMOREX_P(n, 8), TALMOREX_P(n, 9), TALMOREX_P(n, 10), TALMOREX_P(n, 11)
#define TALMOREX_ARGUMENTS_0
#define TALMOREX_ARGUMENTS_1 a0
#define TALMOREX_ARGUMENTS_2 TALMOREX_ARGUMENTS_1, a1
#define TALMOREX_ARGUMENTS_3 TALMOREX_ARGUMENTS_2, a2
#define TALMOREX_ARGUMENTS_4 TALMOREX_ARGUMENTS_3, a3
#define TALMOREX_ARGUMENTS_5 TALMOREX_ARGUMENTS_4, a4
#define TALMOREX_ARGUMENTS_6 TALMOREX_ARGUMENTS_5, a5
#define TALMOREX_ARGUMENTS_8 TALMOREX_ARGUMENTS_6, a6, a7
#define TALMOREX_ARGUMENTS_12 TALMOREX_ARGUMENTS_8, a8, a9, a10, a11
#define TALMOREX_PASS_ON(open, name, count)                                                       \
  ReturnOf<decltype(&::name)> name(TALMOREX_PARAMETERS_##count(name)) {                           \
    if (const auto* library = platform::open()) return library->name(TALMOREX_ARGUMENTS_##count); \
    return platform::Missing<ReturnOf<decltype(&::name)>>();                                      \
  }
#define TALMOREX_PASS_ON_SDL(name, count) TALMOREX_PASS_ON(OpenSdl, name, count)
#define TALMOREX_PASS_ON_XLIB(name, count) TALMOREX_PASS_ON(OpenXlib, name, count)

int SDL_InitSubSystem(Uint32 flags) {
  const platform::Sdl* sdl = platform::OpenSdl();
  return sdl != nullptr ? sdl->SDL_InitSubSystem(flags) : -1;
}

const char* SDL_GetError() {
  const platform::Sdl* sdl = platform::OpenSdl();
  return sdl != nullptr ? sdl->SDL_GetError()
                        : "the SDL library (libSDL2-2.0.so.0) is not installed";
}

TALMOREX_SDL_PASSED_ON(TALMOREX_PASS_ON_SDL)
TALMOREX_XLIB_FUNCTIONS(TALMOREX_PASS_ON_XLIB)
