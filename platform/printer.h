// The printer: what the PC's first parallel port and the BIOS printer status
// were to the program. On Linux the output goes to the system's print
// spooler (the default destination, one job per printing), to a file or
// device named on the command line, or to a hook that tests read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ---- Where the output goes ---------------------------------------------------

// The default: the print spooler's default destination, through libcups.
void UseSpoolerPrinter();
// --printer=PATH: appended to a file or device; ready when it can be opened.
void UsePrinterFile(std::string path);
// Tests: every byte of a job goes to the hook; ready while readyForHook is set.
using PrinterHook = void (*)(std::string_view bytes);
void UsePrinterHook(PrinterHook hook);
extern bool readyForHook;
// A printer that takes each job whole (the browser offers a printout as a
// file to download): the job's title and its bytes, given as the job ends.
using PrintJobSink = void (*)(std::string_view title, std::string_view bytes);
void UsePrintJobSink(PrintJobSink sink);

// ---- While the printer keeps the game waiting -----------------------------------

// Called again and again (every few tens of milliseconds) while the printer
// takes no data or the spooler does not answer: it keeps the screen alive
// and lets the player stop. False gives up: the write or the status test
// fails, as with a printer that is off-line. Without one the game waits on,
// ended only by a termination signal.
using PrinterWaitHook = bool (*)();
void SetPrinterWaitHook(PrinterWaitHook hook);
// How long a spooler may leave a request unanswered before the game gives
// up on it.
constexpr int kSpoolerPatienceMs = 5000;

// ---- Status ------------------------------------------------------------------

// Status bits as the BIOS printer service reported them.
constexpr uint8_t kPrinterIoError = 0x08;  // how an off-line printer answers
constexpr uint8_t kPrinterOutOfPaper = 0x20;
constexpr uint8_t kPrinterSelected = 0x10;
constexpr uint8_t kPrinterNotBusy = 0x80;
// The status of the printer now: selected and not busy when it can take a
// job, the I/O error bit when it cannot.
uint8_t PrinterStatus();

// ---- One printing job --------------------------------------------------------

// Opens a job under a title; a job that cannot be opened counts as faulted.
void BeginPrintJob(std::string_view title);
// Sends bytes as they are. After a fault nothing more is sent. A printer that
// takes no data does not block the game: the wait hook is called meanwhile.
void PrinterWrite(std::string_view bytes);
// True once the job could not be opened or a write failed; kept after the
// job ends, until the next one begins.
bool PrintJobFaulted();
// Ends the job (the spooler then prints it); safe when no job is open. A job
// the spooler did not take whole (it did not confirm the end of the
// document) is cancelled and counts as faulted.
void EndPrintJob();

}  // namespace platform
