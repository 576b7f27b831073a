// SDL and Xlib, opened the first time the window or the speaker calls them,
// so that the terminal game without sound maps neither (SDL alone brings
// some fifty libraries: X11, Wayland, PulseAudio, ALSA and the sound file
// codecs, dbus) and its start-up costs what a small terminal program's does.
// The window and the speaker call SDL and Xlib by their own names, from their
// own headers; sdl_library.cpp defines those names, each passing the call on
// to the library, which it opens on the first call. A call of one more SDL or
// Xlib function fails to link until it is added to the lists there.
#pragma once

namespace platform {

// Opens SDL (libSDL2-2.0.so.0) if it is not open yet: false when it is not
// installed, and then every SDL function answers as it does when it fails
// (SDL_InitSubSystem -1, SDL_GetError says the library is missing).
bool SdlLibraryOpens();
// True once SDL has been opened in this process, without opening it.
bool SdlLibraryLoaded();
// Opens Xlib (libX11.so.6) if it is not open yet: false when it is not
// installed. A child process that is to call Xlib (the probe of a display)
// is forked only once it is open: loading a library in a child forked from
// a process with threads can wait for ever on a lock one of them held.
bool XlibLibraryOpens();

}  // namespace platform
