#include "rules/rules.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/analysis.h"
#include "platform/regular_file.h"

namespace rules {

using engine::tableRules;

int32_t testHandsToDeal = 1000;

// ---- Presets --------------------------------------------------------------------

namespace {

engine::TableRules WithPreset(engine::TableRules rules, const int32_t (&multipliers)[7],
                              engine::Money jackpot) {
  std::memcpy(rules.payoffMultipliers, multipliers, sizeof multipliers);
  rules.jackpot = jackpot;
  rules.coinValue = 1.00;
  return rules;
}

}  // namespace

engine::TableRules GenerousPayoffs(engine::TableRules rules) {
  static constexpr int32_t kGenerous[7] = {2, 3, 5, 8, 35, 100, 1000};
  return WithPreset(rules, kGenerous, 10000.00);
}

engine::TableRules StingyPayoffs(engine::TableRules rules) {
  static constexpr int32_t kStingy[7] = {2, 3, 4, 5, 25, 50, 250};
  return WithPreset(rules, kStingy, 2500.00);
}

// ---- 6-byte real -------------------------------------------------------------

// Byte 0: exponent biased by 129 (0 = zero); bytes 1-5: a 39-bit fraction with
// an implicit leading one, lowest byte first; bit 7 of byte 5: the sign.
Real6 EncodeReal6(double value) {
  Real6 out{};
  if (!std::isfinite(value) || value == 0.0) {
    if (std::isinf(value)) value = std::copysign(1.7e38, value);
    else return out;
  }
  bool negative = value < 0;
  int exponent = 0;
  double mantissa = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  uint64_t fraction = static_cast<uint64_t>(std::llround((mantissa * 2 - 1) * 549755813888.0));
  int biased = exponent + 128;
  if (fraction == 0x8000000000ULL) {  // rounding carried into the leading one
    fraction = 0;
    ++biased;
  }
  if (biased < 1) return out;  // too small to hold: zero
  if (biased > 255) {          // too large: the largest value the format has
    biased = 255;
    fraction = 0x7FFFFFFFFFULL;
  }
  out[0] = static_cast<uint8_t>(biased);
  for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<uint8_t>(fraction >> (8 * i));
  out[5] = static_cast<uint8_t>((out[5] & 0x7F) | (negative ? 0x80 : 0));
  return out;
}

double DecodeReal6(const uint8_t* b) {
  if (b[0] == 0) return 0.0;
  uint64_t fraction = 0;
  for (int i = 0; i < 5; ++i) fraction |= static_cast<uint64_t>(b[1 + i]) << (8 * i);
  fraction &= 0x7FFFFFFFFFULL;
  double value = std::ldexp(1.0 + static_cast<double>(fraction) / 549755813888.0, b[0] - 129);
  return (b[5] & 0x80) ? -value : value;
}

// ---- The record --------------------------------------------------------------

namespace {

constexpr size_t kMultipliersAt = 3, kJackpotAt = 31, kCoinAt = 37, kStakeAt = 43;

void PutReal(RulesRecord& record, size_t at, double value) {
  Real6 r = EncodeReal6(value);
  std::memcpy(record.data() + at, r.data(), r.size());
}

}  // namespace

RulesRecord BuildRulesRecord(const engine::TableRules& rules) {
  RulesRecord record{};
  record[0] = rules.graphicsWanted ? 1 : 0;
  record[1] = rules.delayFactor;
  record[2] = rules.soundEffects ? 1 : 0;
  for (int k = 0; k < 7; ++k) {
    uint32_t m = static_cast<uint32_t>(rules.payoffMultipliers[k]);
    for (int i = 0; i < 4; ++i)
      record[kMultipliersAt + 4 * k + i] = static_cast<uint8_t>(m >> (8 * i));
  }
  PutReal(record, kJackpotAt, rules.jackpot);
  PutReal(record, kCoinAt, rules.coinValue);
  PutReal(record, kStakeAt, rules.stake);
  return record;
}

void ParseRulesRecord(const RulesRecord& record, engine::TableRules& rules) {
  rules.graphicsWanted = record[0] != 0;
  rules.delayFactor = record[1];
  rules.soundEffects = record[2] != 0;
  for (int k = 0; k < 7; ++k) {
    uint32_t m = 0;
    for (int i = 0; i < 4; ++i)
      m |= static_cast<uint32_t>(record[kMultipliersAt + 4 * k + i]) << (8 * i);
    rules.payoffMultipliers[k] = static_cast<int32_t>(m);
  }
  rules.jackpot = DecodeReal6(record.data() + kJackpotAt);
  rules.coinValue = DecodeReal6(record.data() + kCoinAt);
  rules.stake = DecodeReal6(record.data() + kStakeAt);
}

// ---- What the game can use ------------------------------------------------------

bool IsCoinValue(double value) {
  return value == 0.25 || value == 0.5 || value == 1 || value == 5 || value == 10 || value == 100;
}

namespace {

std::string Number(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string Dollars(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// "a delay factor of 111 (not 0 to 10)"
std::string Refused(const std::string& what, const std::string& value, const std::string& allowed) {
  return "a " + what + " of " + value + " (not " + allowed + ")";
}

}  // namespace

std::string UnusableValue(const RulesRecord& record) {
  engine::TableRules rules;
  ParseRulesRecord(record, rules);
  // The largest amount the editor takes, as the file's real holds it: the
  // nearest real lies a little above 9999999.99, and a value up to that is
  // one the editor took.
  const double most = DecodeReal6(EncodeReal6(kMostMoney).data());
  if (record[0] > 1) return Refused("graphics switch", std::to_string(record[0]), "0 or 1");
  if (rules.delayFactor > kMostDelayFactor)
    return Refused("delay factor", std::to_string(rules.delayFactor),
                   "0 to " + std::to_string(kMostDelayFactor));
  if (record[2] > 1) return Refused("sound switch", std::to_string(record[2]), "0 or 1");
  for (int k = 0; k < 7; ++k) {
    const int32_t coins = rules.payoffMultipliers[k];
    if (coins < 0 || coins > kMostPayoff)
      return Refused(std::string(engine::payLineNames[engine::kPayTwoPairs + k]) + " payoff",
                     std::to_string(coins) + " coins", "0 to " + std::to_string(kMostPayoff));
  }
  // Written as "not x <= y" so that a value that is no number is refused too.
  if (!(rules.jackpot >= 0 && rules.jackpot <= most))
    return Refused("jackpot", Number(rules.jackpot) + " dollars", "0 to " + Dollars(kMostMoney));
  if (!IsCoinValue(rules.coinValue))
    return Refused("coin", Number(rules.coinValue) + " dollars", ".25, .50, 1, 5, 10 or 100");
  if (!(std::fabs(rules.stake) <= kMostStake))
    return Refused("stake", Number(rules.stake) + " dollars",
                   Dollars(-kMostStake) + " to " + Dollars(kMostStake));
  return "";
}

// ---- The file ----------------------------------------------------------------

namespace {

// Up to one record from the start; the bytes read, or -1 with errno set.
ssize_t ReadUpToRecord(int fd, RulesRecord& record) {
  size_t got = 0;
  while (got < record.size()) {
    ssize_t n = read(fd, record.data() + got, record.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Why the save under way failed: the system's word for it, or our own. The
// last step that failed names it, as that is the one the player must mend.
// Both setters give false, the failed step's result.
std::string saveFailureReason;
// What KeepRules last wrote.
RulesRecord keptRecord{};
bool recordKept = false;

bool SaveFailed(const char* reason) {
  saveFailureReason = reason;
  return false;
}
bool SaveFailedWith(int error) { return SaveFailed(std::strerror(error)); }

// The record at the start of the file.
bool WriteWhole(int fd, const RulesRecord& record) {
  size_t done = 0;
  while (done < record.size()) {
    ssize_t n = pwrite(fd, record.data() + done, record.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return SaveFailedWith(n < 0 ? errno : ENOSPC);  // a write of nothing: no room left
    done += static_cast<size_t>(n);
  }
  return true;
}

// A file size limit below one record would cut the write short, and its
// signal would end the program: such a save is dropped before any file is
// touched, as a full disk drops it.
bool RoomForRecord() {
  struct rlimit limit {};
  const bool room = getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
                    limit.rlim_cur >= kRulesRecordSize;
  return room || SaveFailedWith(EFBIG);
}

// What a save may do with the name TALMOREX.PKR.
enum class Target { kNew, kExisting, kLeaveAlone };

// An existing rules file is only ever replaced by one like it: a regular
// file, or a link to one, that the player may both read and write. A
// read-only file is the player's way of keeping a table as it is; a file
// the player cannot read holds rules we never saw, which ours must not
// overwrite; anything else (a FIFO, a device, a folder, a dangling link) is
// not ours. A link is followed: its target is the file to replace, so the
// link keeps working. fd is left open on an existing file.
Target FindTarget(std::string& path, struct stat& old, int& fd) {
  path = kRulesFileName;
  struct stat name {};
  if (lstat(kRulesFileName, &name) != 0) {
    if (errno == ENOENT) return Target::kNew;
    SaveFailedWith(errno);
    return Target::kLeaveAlone;
  }
  fd = regular_file::Open(kRulesFileName, O_RDWR);
  if (fd == regular_file::kNotRegular || (fd < 0 && errno == ENOENT))
    SaveFailed(S_ISLNK(name.st_mode) ? "a link to no regular file" : "not a regular file");
  else if (fd < 0 || fstat(fd, &old) != 0) SaveFailedWith(errno);
  if (fd < 0 || !saveFailureReason.empty()) return Target::kLeaveAlone;
  if (S_ISLNK(name.st_mode)) {
    char* real = realpath(kRulesFileName, nullptr);
    if (!real) {
      SaveFailedWith(errno);
      return Target::kLeaveAlone;
    }
    path = real;
    std::free(real);
  }
  return Target::kExisting;
}

// A save's temp file is named after the process, so one that a kill left
// behind is known as stale once that process is gone, and the next save in
// the folder removes it. One with our own number is stale as well: a process
// saves one file at a time.
std::string TempName(const std::string& path) {
  return path + "." + std::to_string(getpid()) + ".tmp";
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

void RemoveStaleTemps(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = path.substr(folder == "." ? 0 : folder.size()) + ".";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (!name.starts_with(prefix) || !name.ends_with(".tmp")) continue;
    std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
    if (pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH))
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

// The replacement keeps the old file's owner and mode; a new file gets the
// mode the umask leaves of 0666.
bool KeepOwnerAndMode(int fd, const struct stat* old) {
  if (!old) return true;
  struct stat now {};
  const bool kept = fstat(fd, &now) == 0 &&
                    ((now.st_uid == old->st_uid && now.st_gid == old->st_gid) ||
                     fchown(fd, old->st_uid, old->st_gid) == 0) &&
                    fchmod(fd, old->st_mode & 07777) == 0;
  return kept || SaveFailedWith(errno);
}

enum class Replaced { kDone, kFailed, kNoTempFile };

// The record, whole on disk, in a new file named temp. The file is written
// without a name (O_TMPFILE) and named only when complete, so a kill during
// the write and its fsync leaves nothing behind; where the file system or a
// missing /proc cannot do that, it is made under its name from the start.
Replaced WriteTempFile(const std::string& temp, const struct stat* old, const RulesRecord& record) {
  Replaced result = Replaced::kNoTempFile;
  for (const bool nameless : {true, false}) {
    const int fd = nameless ? open(FolderOf(temp).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                            : open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      SaveFailedWith(errno);
      continue;
    }
    // A file we cannot give the old owner would take the rules from them:
    // the old file is then rewritten in place instead.
    if (!KeepOwnerAndMode(fd, old)) {
      close(fd);
      if (!nameless) unlink(temp.c_str());
      return Replaced::kNoTempFile;
    }
    bool ok = WriteWhole(fd, record);
    if (ok && fsync(fd) != 0) ok = SaveFailedWith(errno);
    if (ok && nameless) {
      const std::string self = "/proc/self/fd/" + std::to_string(fd);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0)
        ok = SaveFailedWith(errno);
    }
    if (close(fd) != 0 && ok) ok = SaveFailedWith(errno);
    if (ok) return Replaced::kDone;
    if (!nameless) unlink(temp.c_str());
    result = Replaced::kFailed;
  }
  return result;
}

// Writes the record to a file of its own beside path and renames it over
// path once it is whole on disk, so a full disk or a crash midway never costs
// the player last night's rules. Signals wait meanwhile: one that ended the
// program between naming and renaming would leave the temp file behind.
Replaced WriteAndRename(const std::string& path, const struct stat* old,
                        const RulesRecord& record) {
  RemoveStaleTemps(path);
  const std::string temp = TempName(path);
  sigset_t all, saved;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &saved);
  Replaced result = WriteTempFile(temp, old, record);
  if (result == Replaced::kDone && rename(temp.c_str(), path.c_str()) != 0) {
    SaveFailedWith(errno);
    unlink(temp.c_str());
    result = Replaced::kFailed;
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  return result;
}

// The record over the old one in the same file, for a folder the player
// cannot create files in (a shared games folder). The record goes in first
// and the file is cut to it after, so an old file is never left empty.
bool WriteInPlace(int fd, const RulesRecord& record) {
  if (!WriteWhole(fd, record)) return false;
  return (ftruncate(fd, static_cast<off_t>(record.size())) == 0 && fsync(fd) == 0) ||
         SaveFailedWith(errno);
}

// The file as the player finds it: a name in the working directory is given
// with the folder's path.
std::string FullPath(const std::string& path) {
  if (path.starts_with("/")) return path;
  char* folder = getcwd(nullptr, 0);
  if (!folder) return path;
  std::string full = folder;
  std::free(folder);
  return (full.ends_with("/") ? full : full + "/") + path;
}

// ---- Keeping a file the game cannot use ---------------------------------------

// Whether the file open on fd starts with a whole record the game cannot use.
bool HoldsUnusableRecord(int fd) {
  RulesRecord record{};
  return lseek(fd, 0, SEEK_SET) == 0 &&
         ReadUpToRecord(fd, record) == static_cast<ssize_t>(kRulesRecordSize) &&
         !UnusableValue(record).empty();
}

// All of the file open on from, written to out; false with errno set.
bool CopyBytes(int from, int out) {
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(from, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    for (ssize_t done = 0; done < got;) {
      const ssize_t n = write(out, buffer + done, static_cast<size_t>(got - done));
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) errno = ENOSPC;
      if (n <= 0) return false;
      done += n;
    }
    at += got;
  }
}

// A copy of the whole file open on from, made under the new name to; false
// with errno set (EEXIST: the name is taken).
bool CopyFile(int from, const std::string& to, mode_t mode) {
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0666);
  if (out < 0) return false;
  bool ok = CopyBytes(from, out) && fsync(out) == 0;
  int error = errno;
  if (close(out) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(to.c_str());
    errno = error;
  }
  return ok;
}

// The file open on fd, at path, kept under path.unusable (or .unusable.1,
// .2 ... when that is taken) before a save replaces it: a second name for
// the same file where the file system has them, else a copy. The very file
// that was checked is kept, whatever happens to the name meanwhile.
bool KeepAside(const std::string& path, int fd, const struct stat& old) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int n = 0; n < 1000; ++n) {
    const std::string name =
        path + kUnusableSuffix + (n == 0 ? std::string() : "." + std::to_string(n));
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
        (errno != EEXIST && CopyFile(fd, name, old.st_mode))) {
      unusableRules.keptAs = FullPath(name);
      return true;
    }
    if (errno != EEXIST) break;
  }
  const std::string reason = std::strerror(errno);
  saveFailureReason =
      "not a rules file this game can use, and it could not be kept aside (" + reason + ")";
  return false;
}

// Before the first save that replaces a file the game cannot use, the file
// is kept; without that, it is not replaced at all.
bool KeepWhatWouldBeLost(const std::string& path, int fd, const struct stat& old) {
  if (!unusableRules.keptAs.empty() || !HoldsUnusableRecord(fd)) return true;
  unusableRules.found = true;
  return KeepAside(path, fd, old);
}

}  // namespace

std::string lastSaveFailure;
UnusableRules unusableRules;

void ResetRulesState() {
  testHandsToDeal = 1000;
  lastSaveFailure.clear();
  recordKept = false;
  unusableRules = UnusableRules{};
}

namespace {

// The record into the rules file by the safe way SaveRules describes; a
// failure is kept in lastSaveFailure.
void WriteRulesFile(const RulesRecord& record) {
  saveFailureReason.clear();
  std::string path = kRulesFileName;
  bool saved = false;
  if (RoomForRecord()) {
    struct stat old {};
    int fd = -1;
    const Target target = FindTarget(path, old, fd);
    if (target == Target::kNew) {
      saved = WriteAndRename(path, nullptr, record) == Replaced::kDone;
    } else if (target == Target::kExisting && KeepWhatWouldBeLost(path, fd, old)) {
      const Replaced replaced = WriteAndRename(path, &old, record);
      saved = replaced == Replaced::kDone ||
              (replaced == Replaced::kNoTempFile && WriteInPlace(fd, record));
    }
    if (fd >= 0) close(fd);
  }
  if (saved) lastSaveFailure.clear();
  else
    lastSaveFailure =
        FullPath(path) + ": " + (saveFailureReason.empty() ? "not written" : saveFailureReason);
}

}  // namespace

bool SaveRules() {
  WriteRulesFile(BuildRulesRecord(tableRules));
  return true;
}

bool KeepRules(const engine::TableRules& rules) {
  const RulesRecord record = BuildRulesRecord(rules);
  if (recordKept && record == keptRecord) return false;
  const bool written = WriteAndRename(kKeptRulesFileName, nullptr, record) == Replaced::kDone;
  if (written) {
    keptRecord = record;
    recordKept = true;
  }
  return written;
}

void TakeKeptRules() {
  RulesRecord record{};
  if (ReadRulesFile(kKeptRulesFileName, record).outcome != FileRead::kWhole) return;
  if (!UnusableValue(record).empty()) return;
  WriteRulesFile(record);
  if (lastSaveFailure.empty()) DropKeptRules();
}

void DropKeptRules() {
  unlink(kKeptRulesFileName);
  recordKept = false;
}

FileReadResult ReadRulesFile(const char* path, RulesRecord& record) {
  FileReadResult result;
  const int fd = regular_file::Open(path, O_RDONLY);
  if (fd == regular_file::kNotRegular) {
    result.outcome = FileRead::kNotRegular;
  } else if (fd < 0) {
    result.error = errno;
    result.outcome = errno == ENOENT ? FileRead::kMissing : FileRead::kFailed;
  } else {
    const ssize_t got = ReadUpToRecord(fd, record);
    result.error = got < 0 ? errno : 0;
    close(fd);
    result.bytes = got < 0 ? 0 : static_cast<size_t>(got);
    result.outcome = got < 0                        ? FileRead::kFailed
                     : result.bytes < record.size() ? FileRead::kShort
                                                    : FileRead::kWhole;
  }
  return result;
}

void LoadRules() {
  RulesRecord record{};
  if (ReadRulesFile(kRulesFileName, record).outcome != FileRead::kWhole) return;
  // Values the editor would never accept are as good as no file: the rules
  // in force stay, and the player is told once the screen is given back.
  if (!UnusableValue(record).empty()) {
    unusableRules.found = true;
    return;
  }
  ParseRulesRecord(record, tableRules);
}

// ---- Printing names from outside -------------------------------------------------

size_t Utf8Length(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // The second byte's range shuts out the overlong forms (after E0 and F0),
  // the UTF-16 surrogates (after ED) and what lies past U+10FFFF (after F4).
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  return length;
}

std::string Printable(std::string_view text) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    size_t length = Utf8Length(text, at);
    // C0 controls and DEL; C1 controls (U+0080..U+009F), which terminals obey
    // as well; and bytes that are no UTF-8 at all (a lone 0x9B is a CSI).
    const bool control = c < 0x20 || c == 0x7F || length == 0 ||
                         (c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0);
    if (length == 0) length = 1;
    if (!control) {
      shown.append(text.substr(at, length));
    } else {
      for (size_t i = 0; i < length; ++i) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(text[at + i]));
        shown += escaped;
      }
    }
    at += length;
  }
  return shown;
}

}  // namespace rules
