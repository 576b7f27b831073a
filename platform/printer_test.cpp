#include "platform/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/talmorex-printer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    SetPrinterWaitHook(nullptr);
    UseSpoolerPrinter();
    std::filesystem::remove_all(dir);
  }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static bool Ready() { return (PrinterStatus() & (kPrinterIoError | kPrinterOutOfPaper)) == 0; }
  std::filesystem::path dir;
};

TEST_F(PrinterTest, FileRouteAppendsEachJob) {
  std::filesystem::path out = dir / "lpt1";
  UsePrinterFile(out.string());
  EXPECT_TRUE(Ready());
  for (const char* job : {"one\r\n\f", "two\r\n\f"}) {
    BeginPrintJob("t");
    PrinterWrite(job);
    EXPECT_FALSE(PrintJobFaulted());
    EndPrintJob();
  }
  EXPECT_EQ(Contents(out), "one\r\n\ftwo\r\n\f");
  EndPrintJob();  // a second end does nothing
}

// The browser's printer: each job whole, with its title, once it ends; a job
// begun again before its end is given as it stood.
std::vector<std::pair<std::string, std::string>> sunk;
TEST_F(PrinterTest, AJobSinkIsGivenEachJobWholeAtItsEnd) {
  sunk.clear();
  UsePrintJobSink([](std::string_view title, std::string_view bytes) {
    sunk.emplace_back(std::string(title), std::string(bytes));
  });
  EXPECT_TRUE(Ready());
  BeginPrintJob("TALMOREX.HLP");
  PrinterWrite("page\r\n");
  PrinterWrite("\f");
  EXPECT_TRUE(sunk.empty());  // nothing before the end
  EndPrintJob();
  EndPrintJob();
  BeginPrintJob("order form");
  PrinterWrite("x");
  BeginPrintJob("next");
  EndPrintJob();
  using Jobs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(sunk, (Jobs{{"TALMOREX.HLP", "page\r\n\f"}, {"order form", "x"}, {"next", ""}}));
  UsePrintJobSink(nullptr);
  EXPECT_FALSE(Ready());
}

TEST_F(PrinterTest, FileRouteIsOffLineWhenThePathCannotBeOpened) {
  UsePrinterFile((dir / "missing" / "lpt1").string());
  EXPECT_FALSE(Ready());
  std::filesystem::create_directory(dir / "ro");
  UsePrinterFile((dir / "ro").string());  // a folder
  EXPECT_FALSE(Ready());
}

TEST_F(PrinterTest, AFifoWithoutReaderIsOffLineInsteadOfBlocking) {
  std::filesystem::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  UsePrinterFile(fifo.string());
  EXPECT_FALSE(Ready());
}

TEST_F(PrinterTest, WriteFaultsEndTheJobWithoutKillingTheProgram) {
  UsePrinterFile("/dev/full");
  BeginPrintJob("t");
  PrinterWrite("x\r\n");
  EXPECT_TRUE(PrintJobFaulted());
  EndPrintJob();
  EXPECT_TRUE(PrintJobFaulted()) << "the fault is still known after the end";

  // Past the file size limit: SIGXFSZ would end the program by default.
  std::filesystem::path out = dir / "big";
  UsePrinterFile(out.string());
  struct rlimit before {};
  getrlimit(RLIMIT_FSIZE, &before);
  struct rlimit limited = before;
  limited.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  BeginPrintJob("t");
  PrinterWrite(std::string(60, 'a'));
  PrinterWrite(std::string(60, 'b'));
  bool faulted = PrintJobFaulted();
  EndPrintJob();
  setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_TRUE(faulted);
  EXPECT_EQ(Contents(out), std::string(60, 'a') + std::string(40, 'b'));

  // A closed pipe: SIGPIPE would end the program by default.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  UsePrinterFile("/proc/self/fd/" + std::to_string(fds[1]));
  BeginPrintJob("t");
  PrinterWrite("gone");
  EXPECT_TRUE(PrintJobFaulted());
  EndPrintJob();
  close(fds[1]);

  // The next job starts clean.
  UsePrinterFile((dir / "after").string());
  BeginPrintJob("t");
  EXPECT_FALSE(PrintJobFaulted());
  PrinterWrite("ok");
  EndPrintJob();
  EXPECT_EQ(Contents(dir / "after"), "ok");
}

// A printer that stops taking data (a FIFO whose reader reads nothing) must
// not block the game: the wait hook is called while it waits, a hook that
// gives up ends the job as faulted with what the printer took, and a printer
// that takes data again gets every byte in order.
int stalledReader = -1;
std::string drained;

void DrainStalledReader() {
  char buffer[4096];
  ssize_t n;
  while ((n = read(stalledReader, buffer, sizeof buffer)) > 0)
    drained.append(buffer, static_cast<size_t>(n));
}

TEST_F(PrinterTest, APrinterThatTakesNoDataCallsTheWaitHookInsteadOfBlocking) {
  std::filesystem::path fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  stalledReader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(stalledReader, 0);
  UsePrinterFile(fifo.string());
  std::string job;  // far more than a pipe holds
  for (int i = 0; job.size() < (1u << 20); ++i) job += "line " + std::to_string(i) + "\r\n";

  static int looks;
  looks = 0;
  SetPrinterWaitHook([] { return ++looks < 3; });
  drained.clear();
  BeginPrintJob("t");
  PrinterWrite(job);
  EXPECT_TRUE(PrintJobFaulted()) << "the hook gave up";
  EXPECT_EQ(looks, 3);
  PrinterWrite("more");  // nothing more is sent, nor waited for
  EXPECT_EQ(looks, 3);
  EndPrintJob();
  DrainStalledReader();
  EXPECT_GT(drained.size(), 0u);
  EXPECT_LT(drained.size(), job.size());
  EXPECT_EQ(drained, job.substr(0, drained.size()));

  // A slow printer: it takes a pipe's worth now and then while the game waits.
  looks = 0;
  SetPrinterWaitHook([] {
    if (++looks % 4 == 0) DrainStalledReader();
    return true;
  });
  drained.clear();
  BeginPrintJob("t");
  PrinterWrite(job);
  PrinterWrite("\f");
  EXPECT_FALSE(PrintJobFaulted());
  EndPrintJob();
  DrainStalledReader();
  EXPECT_GT(looks, 0);
  EXPECT_EQ(drained, job + "\f");

  SetPrinterWaitHook(nullptr);
  close(stalledReader);
}

// The spooler's library is mapped into the program only once the printer is
// asked for (each test runs in a process of its own).
bool CupsMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libcups.so") != std::string::npos) return true;
  return false;
}

TEST_F(PrinterTest, NoSchedulerMeansOffLineAndNoJob) {
  std::string socket = (dir / "no-cupsd.sock").string();
  setenv("CUPS_SERVER", socket.c_str(), 1);
  UseSpoolerPrinter();
  EXPECT_FALSE(CupsMapped()) << "libcups is loaded before anything is printed";
  EXPECT_FALSE(Ready());
#ifdef TALMOREX_HAVE_CUPS
  EXPECT_TRUE(CupsMapped()) << "asking for the spooler did not load libcups";
#endif
  BeginPrintJob("t");
  PrinterWrite("nothing");
  EXPECT_TRUE(PrintJobFaulted());
  EndPrintJob();
  unsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace platform
