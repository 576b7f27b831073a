#include "platform/frontend.h"

#include <malloc.h>

#include "platform/core.h"
#include "platform/keyboard.h"
#include "platform/program.h"

namespace platform {

namespace {
FrontEnd* frontEnd = nullptr;
}  // namespace

void SetFrontEnd(FrontEnd* fe) { frontEnd = fe; }
FrontEnd* CurrentFrontEnd() { return frontEnd; }

// The browser's heap only grows: there is nothing to give back.
void ReleaseFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void ResetConsoleState() {
  core::ResetScreen();
  FlushKeys();
  core::ResetProgram();
}

}  // namespace platform
