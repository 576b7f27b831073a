#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>

#include "platform/program.h"
#include "platform/sound.h"

#ifdef TALMOREX_HAVE_CUPS
#include <cups/cups.h>

#include "platform/shared_library.h"
#endif

namespace platform {

// ---- State -------------------------------------------------------------------

bool readyForHook = true;

namespace {

enum class Route { kSpooler, kFile, kHook, kSink };

Route route = Route::kSpooler;
std::string printerPath;
PrinterHook printerHook = nullptr;
PrintJobSink jobSink = nullptr;
// The job the sink is given at its end.
std::string sinkTitle, sinkBytes;

bool jobOpen = false;
bool jobFaulted = false;
int jobFile = -1;

PrinterWaitHook waitHook = nullptr;
// The current job or status test has stopped waiting for the printer (the
// player gave up, or the spooler ran out of patience): every later wait in
// it gives up at once, so cancelling a job on a silent spooler takes no
// second wait.
bool waitGivenUp = false;

constexpr uint8_t kReady = kPrinterSelected | kPrinterNotBusy;
constexpr uint8_t kNotReady = kPrinterIoError;

// A printer that goes away in the middle of a job (a closed pipe, a
// scheduler that died, a file that hits the size limit) must end the job,
// not the program: the signals such a write raises are held back while a
// printer operation runs and dropped afterwards.
class WriteSignalsHeld {
 public:
  WriteSignalsHeld() {
    sigemptyset(&held_);
    sigaddset(&held_, SIGPIPE);
    sigaddset(&held_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &held_, &previous_);
  }
  ~WriteSignalsHeld() {
    timespec none{0, 0};
    while (sigtimedwait(&held_, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t held_;
  sigset_t previous_;
};

// One look while the printer keeps the game waiting: a termination signal
// ends the program here (the rules are saved on the way out), and the hook
// keeps the screen alive and lets the player stop.
bool KeepWaiting() {
  CheckPendingSignal();
  if (!waitGivenUp && waitHook && !waitHook()) waitGivenUp = true;
  return !waitGivenUp;
}

// ---- File route ----

// How long one wait for a printer that takes no data lasts before the
// player is looked at again.
constexpr int kPrinterLookMs = 20;

// Opening a FIFO without a reader would block: O_NONBLOCK makes that a plain
// "not ready" instead. It stays set for the writes: a printer that stops
// taking data (a full pipe nobody reads, a printer out of paper) must leave
// the game free to answer Esc and signals, so WriteAll waits for it itself.
int OpenPrinterFile() {
  return open(printerPath.c_str(),
              O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666);
}

// The printer took nothing: waits a moment for it to take more, then looks
// at the player. A device that says it is ready and still refuses (a driver
// with no readiness of its own to tell) is waited for all the same, so the
// loop never spins.
bool WaitToWrite(int fd, bool& saidReady) {
  pollfd printer{fd, POLLOUT, 0};
  int n = saidReady ? poll(nullptr, 0, kPrinterLookMs) : poll(&printer, 1, kPrinterLookMs);
  saidReady = n > 0;
  if (saidReady) return true;
  return KeepWaiting();
}

bool WriteAll(int fd, std::string_view bytes) {
  bool saidReady = false;
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      saidReady = false;
    } else if (n < 0 && errno == EINTR) {
      CheckPendingSignal();
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitToWrite(fd, saidReady)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// ---- Spooler route ----

#ifdef TALMOREX_HAVE_CUPS

// A scheduler that stops answering must not freeze the game: libcups calls
// back this often while it waits, so the player can stop, and the request
// gives up once the spooler has been silent for kSpoolerPatienceMs.
constexpr double kSpoolerLookSeconds = 0.05;
constexpr int kConnectTimeoutMs = 5000;

// libcups is opened the first time the printer is asked for, not at start:
// with the libraries it brings (TLS, Kerberos, service discovery) it took
// more memory than the rest of the game, and most evenings nothing is
// printed. Every call goes through these pointers, typed from the header.
struct Cups {
  decltype(&::cupsServer) server;
  decltype(&::ippPort) port;
  decltype(&::cupsEncryption) encryption;
  decltype(&::httpConnect2) connect;
  decltype(&::httpSetTimeout) setTimeout;
  decltype(&::httpClose) close;
  decltype(&::cupsGetNamedDest) getNamedDest;
  decltype(&::cupsGetOption) getOption;
  decltype(&::cupsFreeDests) freeDests;
  decltype(&::cupsCreateJob) createJob;
  decltype(&::cupsStartDocument) startDocument;
  decltype(&::cupsWriteRequestData) writeRequestData;
  decltype(&::cupsFinishDocument) finishDocument;
  decltype(&::cupsCancelJob2) cancelJob;
};

// nullptr when the library is not installed (or lacks a function), which
// counts as a printer off-line.
const Cups* LoadCups() {
  return OpenLibraryOnce<Cups>("libcups.so.2", [](const LibraryFunctions& find, Cups& cups) {
    return find("cupsServer", cups.server) && find("ippPort", cups.port) &&
           find("cupsEncryption", cups.encryption) && find("httpConnect2", cups.connect) &&
           find("httpSetTimeout", cups.setTimeout) && find("httpClose", cups.close) &&
           find("cupsGetNamedDest", cups.getNamedDest) && find("cupsGetOption", cups.getOption) &&
           find("cupsFreeDests", cups.freeDests) && find("cupsCreateJob", cups.createJob) &&
           find("cupsStartDocument", cups.startDocument) &&
           find("cupsWriteRequestData", cups.writeRequestData) &&
           find("cupsFinishDocument", cups.finishDocument) &&
           find("cupsCancelJob2", cups.cancelJob);
  });
}

http_t* spooler = nullptr;
std::string jobDestination;
int jobId = 0;

// When the request libcups now waits on was made.
int64_t askedMs = 0;

// Called before every request: the spooler's patience starts again.
void Asking() { askedMs = MonotonicMs(); }

// libcups waits on the spooler: 1 to go on waiting, 0 to give up.
int KeepWaitingForSpooler(http_t*, void*) {
  if (!waitGivenUp && MonotonicMs() - askedMs >= kSpoolerPatienceMs) waitGivenUp = true;
  return KeepWaiting() ? 1 : 0;
}

http_t* ConnectToSpooler(const Cups& cups) {
  Asking();
  http_t* http = cups.connect(cups.server(), cups.port(), nullptr, AF_UNSPEC, cups.encryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (http) cups.setTimeout(http, kSpoolerLookSeconds, KeepWaitingForSpooler, nullptr);
  return http;
}

// The default destination when it can take a job now: the scheduler
// answered, the queue is not stopped and it accepts jobs. The caller frees it.
cups_dest_t* ReadyDestination(const Cups& cups, http_t* http) {
  Asking();
  cups_dest_t* dest = cups.getNamedDest(http, nullptr, nullptr);
  if (!dest) return nullptr;
  const char* state = cups.getOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cups.getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  bool stopped = state && std::string_view(state) == "5";
  bool refusing = accepting && std::string_view(accepting) != "true";
  if (stopped || refusing) {
    cups.freeDests(1, dest);
    return nullptr;
  }
  return dest;
}

bool SpoolerReady() {
  const Cups* cups = LoadCups();
  if (!cups) return false;
  http_t* http = ConnectToSpooler(*cups);
  if (!http) return false;
  cups_dest_t* dest = ReadyDestination(*cups, http);
  bool ready = dest != nullptr && !waitGivenUp;
  if (dest) cups->freeDests(1, dest);
  cups->close(http);
  return ready;
}

// The lines go out as they are printed, one document of plain text (CR LF
// line ends, form feeds between pages). A raw queue passes the bytes on
// unchanged; a queue with a driver formats them, a form feed starting a new
// page, where raw bytes would mean nothing to a modern printer.
bool BeginSpoolerJob(std::string_view title) {
  const Cups* cups = LoadCups();
  if (!cups) return false;
  spooler = ConnectToSpooler(*cups);
  if (!spooler) return false;
  cups_dest_t* dest = ReadyDestination(*cups, spooler);
  if (!dest) return false;
  jobDestination = dest->name;
  cups->freeDests(1, dest);
  std::string name(title);
  Asking();
  jobId = cups->createJob(spooler, jobDestination.c_str(), name.c_str(), 0, nullptr);
  if (jobId <= 0) return false;
  Asking();
  return cups->startDocument(spooler, jobDestination.c_str(), jobId, name.c_str(), CUPS_FORMAT_TEXT,
                             1) == HTTP_STATUS_CONTINUE &&
         !waitGivenUp;
}

// A spooler connection exists only once the library is loaded.
bool WriteToSpooler(std::string_view bytes) {
  Asking();
  return spooler &&
         LoadCups()->writeRequestData(spooler, bytes.data(), bytes.size()) ==
             HTTP_STATUS_CONTINUE &&
         !waitGivenUp;
}

// True when the spooler took the whole document; a job it did not take
// whole (a fault before, or no answer to its end) is cancelled. A wait
// given up counts as no answer: libcups then still reports the status of
// the last answer it had.
bool EndSpoolerJob(bool faulted) {
  bool taken = false;
  if (spooler) {
    const Cups* cups = LoadCups();
    if (jobId > 0 && !faulted) {
      Asking();
      taken =
          cups->finishDocument(spooler, jobDestination.c_str()) == IPP_STATUS_OK && !waitGivenUp;
    }
    if (jobId > 0 && !taken) {
      Asking();
      cups->cancelJob(spooler, jobDestination.c_str(), jobId, 0);
    }
    cups->close(spooler);
  }
  spooler = nullptr;
  jobId = 0;
  return taken;
}

#else  // no libcups: there is no spooler to print to

bool SpoolerReady() { return false; }
bool BeginSpoolerJob(std::string_view) { return false; }
bool WriteToSpooler(std::string_view) { return false; }
bool EndSpoolerJob(bool) { return false; }

#endif

}  // namespace

// ---- Where the output goes ---------------------------------------------------

void UseSpoolerPrinter() { route = Route::kSpooler; }

void UsePrinterFile(std::string path) {
  route = Route::kFile;
  printerPath = std::move(path);
}

void UsePrinterHook(PrinterHook hook) {
  route = Route::kHook;
  printerHook = hook;
  readyForHook = true;
}

void UsePrintJobSink(PrintJobSink sink) {
  route = Route::kSink;
  jobSink = sink;
}

void SetPrinterWaitHook(PrinterWaitHook hook) { waitHook = hook; }

// ---- Status ------------------------------------------------------------------

uint8_t PrinterStatus() {
  WriteSignalsHeld held;
  waitGivenUp = false;
  switch (route) {
    case Route::kHook: return readyForHook && printerHook ? kReady : kNotReady;
    case Route::kSink: return jobSink ? kReady : kNotReady;
    case Route::kFile: {
      int fd = OpenPrinterFile();
      if (fd < 0) return kNotReady;
      close(fd);
      return kReady;
    }
    case Route::kSpooler:
    default: return SpoolerReady() ? kReady : kNotReady;
  }
}

// ---- One printing job --------------------------------------------------------

void BeginPrintJob(std::string_view title) {
  EndPrintJob();
  WriteSignalsHeld held;
  jobOpen = true;
  jobFaulted = false;
  waitGivenUp = false;
  switch (route) {
    case Route::kHook: jobFaulted = printerHook == nullptr; break;
    case Route::kSink:
      jobFaulted = jobSink == nullptr;
      sinkTitle = title;
      sinkBytes.clear();
      break;
    case Route::kFile:
      jobFile = OpenPrinterFile();
      jobFaulted = jobFile < 0;
      break;
    case Route::kSpooler: jobFaulted = !BeginSpoolerJob(title); break;
  }
}

void PrinterWrite(std::string_view bytes) {
  if (!jobOpen || jobFaulted || bytes.empty()) return;
  WriteSignalsHeld held;
  switch (route) {
    case Route::kHook: printerHook(bytes); break;
    case Route::kSink: sinkBytes.append(bytes); break;
    case Route::kFile: jobFaulted = !WriteAll(jobFile, bytes); break;
    case Route::kSpooler: jobFaulted = !WriteToSpooler(bytes); break;
  }
}

bool PrintJobFaulted() { return jobFaulted; }

void EndPrintJob() {
  if (!jobOpen) return;
  WriteSignalsHeld held;
  if (route == Route::kSpooler && !EndSpoolerJob(jobFaulted)) jobFaulted = true;
  if (route == Route::kSink && !jobFaulted) jobSink(sinkTitle, sinkBytes);
  sinkBytes.clear();
  if (jobFile >= 0) close(jobFile);
  jobFile = -1;
  jobOpen = false;
}

}  // namespace platform
