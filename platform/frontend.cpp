#include "platform/frontend.h"

#include <malloc.h>

#include <cstdio>

#include "platform/core.h"
#include "platform/keyboard.h"
#include "platform/program.h"

namespace platform {

namespace {
FrontEnd* frontEnd = nullptr;
}  // namespace

void SetFrontEnd(FrontEnd* fe) { frontEnd = fe; }
FrontEnd* CurrentFrontEnd() { return frontEnd; }

bool PumpLooks(bool isOpen, const std::string& failure, int timeoutMs) {
  if (!isOpen) {
    if (timeoutMs < 0) {
      std::fprintf(stderr, "talmorex: %s\n", failure.c_str());
      Exit(1);
    }
    return false;
  }
  return timeoutMs != 0 || KeyLookDue();
}

void ReleaseFreeMemory() { malloc_trim(0); }

void ResetConsoleState() {
  core::ResetScreen();
  FlushKeys();
  core::ResetProgram();
}

}  // namespace platform
