// What keeping the evening costs the browser's waits: the page runs the keep
// hook each time it hands control to the browser, in every timed wait too
// (a 7 ms note, each step of a win's count-up), so the call must cost next
// to nothing when nothing changed. The hook is the one the game's start-up
// installs, on the headless front-end, in a folder of its own; the rules
// file it writes there is the one the page keeps in IndexedDB.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/play_rules.h"
#include "engine/table_rules.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "shell/startup.h"

namespace {

// The game started as the page starts it, in a fresh folder (the title
// screen's key typed), with its keep hook installed.
class StartedGame {
 public:
  StartedGame() {
    char pattern[] = "/tmp/talmorex-keep-bench.XXXXXX";
    folder_ = mkdtemp(pattern);
    if (folder_.empty() || chdir(folder_.c_str()) != 0) std::abort();
    platform::SetFrontEnd(&fe_);
    fe_.Type(" ");
    shell::StartUp();
  }
  ~StartedGame() {
    platform::SetExitHandler(nullptr);
    std::filesystem::remove_all(folder_);
  }

 private:
  std::string folder_;
  platform::Headless fe_;
};

// A wait with the evening as last kept: the record is built and compared,
// nothing written.
void BM_KeepHookNothingChanged(benchmark::State& state) {
  StartedGame game;
  platform::RunKeepHook();
  for (auto _ : state) benchmark::DoNotOptimize(platform::RunKeepHook());
}
BENCHMARK(BM_KeepHookNothingChanged);

// The same at an open bet, the coins bet counted back into the stake kept.
void BM_KeepHookAtABet(benchmark::State& state) {
  StartedGame game;
  engine::OpenBetting();
  engine::InsertCoin();
  platform::RunKeepHook();
  for (auto _ : state) benchmark::DoNotOptimize(platform::RunKeepHook());
  engine::CancelBetting();
}
BENCHMARK(BM_KeepHookAtABet);

// The first wait after a change (a win paid): the kept file written anew.
void BM_KeepHookAfterAChange(benchmark::State& state) {
  StartedGame game;
  for (auto _ : state) {
    engine::tableRules.stake += 1.0;
    benchmark::DoNotOptimize(platform::RunKeepHook());
  }
}
BENCHMARK(BM_KeepHookAfterAChange);

}  // namespace

BENCHMARK_MAIN();
