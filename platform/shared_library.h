// Libraries the game opens only when a player first needs them (the printer
// spooler, PNG pictures), so that they take no memory on evenings without.
#pragma once

#include <dlfcn.h>

namespace platform {

// The library by its versioned name, from where the system keeps its
// libraries; nullptr when it is not installed.
inline void* OpenSharedLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

// One function of an opened library, into a pointer typed from the library's
// own header; false when the library lacks it.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace platform
