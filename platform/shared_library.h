// Libraries the game opens only when a player first needs them (the printer
// spooler, PNG pictures), so that they take no memory on evenings without.
#pragma once

#include <dlfcn.h>

namespace platform {

// Looks up functions of an opened library, each into a pointer typed from
// the library's own header; false when the library lacks the function.
class LibraryFunctions {
 public:
  explicit LibraryFunctions(void* library) : library_(library) {}
  template <typename Function>
  bool operator()(const char* name, Function& function) const {
    function = reinterpret_cast<Function>(dlsym(library_, name));
    return function != nullptr;
  }

 private:
  void* library_;
};

// A table of a library's functions, filled the first time it is asked for
// and kept (the library stays open): `fill(find, table)` looks up each
// function with `find` and says whether all were there. nullptr, then and
// ever after, when the library (by its versioned name, from where the
// system keeps its libraries) is not installed or lacks a function.
template <typename Table, typename Fill>
const Table* OpenLibraryOnce(const char* soname, Fill fill) {
  static Table table;
  static const bool usable = [&] {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    return library != nullptr && fill(LibraryFunctions(library), table);
  }();
  return usable ? &table : nullptr;
}

}  // namespace platform
