// Talmorex Video Poker in a browser tab: the page's canvas is the only
// front-end. The page has mounted the evening's folder (IndexedDB) and read
// it back before this runs; the help and games files are packaged with the
// page.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/coach.h"
#include "platform/browser/browser.h"
#include "platform/platform.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  if (chdir(platform::kBrowserHomeFolder) != 0)
    std::perror("talmorex: the evening's folder is missing; the rules will not be kept");
  // The page's address carries the switches (index.html?-T&--coach); of
  // the long options only the coach's means anything here.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--coach") == 0) engine::coachOn = true;
  platform::SetCommandLine(argc, argv);
  platform::PrintToDownloads();
  // Lives as long as the page: the program's end leaves it to the page.
  static platform::BrowserPage page;
  if (!page.IsOpen()) {
    std::fprintf(stderr, "talmorex: %s\n", page.Failure().c_str());
    return 1;
  }
  platform::SetFrontEnd(&page);
  platform::Exit(shell::RunProgram());
}
