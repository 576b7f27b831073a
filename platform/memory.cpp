#include "platform/memory.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#else
#include <sys/sysinfo.h>
#endif

#include <cstdio>
#include <cstring>

namespace platform {

size_t memoryCeiling = 0;

namespace {

// MemAvailable counts the page cache the kernel would give up; sysinfo's
// free memory is the fall-back for kernels without it.
size_t AvailableBytes() {
#ifdef __EMSCRIPTEN__
  // In the browser the heap may grow to its maximum; what it holds now is
  // partly free as well, but the growth alone is room enough to count on.
  return emscripten_get_heap_max() - emscripten_get_heap_size();
#else
  if (std::FILE* f = std::fopen("/proc/meminfo", "re")) {
    char line[128];
    unsigned long long kb = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
      found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
    std::fclose(f);
    if (found) return static_cast<size_t>(kb) * 1024;
  }
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  return static_cast<size_t>(info.freeram) * info.mem_unit;
#endif
}

}  // namespace

size_t FreeMemory() {
  size_t bytes = AvailableBytes();
  return memoryCeiling != 0 && memoryCeiling < bytes ? memoryCeiling : bytes;
}

}  // namespace platform
