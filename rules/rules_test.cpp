#include "rules/rules.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include "rules/test_support.h"

namespace rules {
namespace {

using engine::tableRules;

TEST(Real6, EncodesTheKnownExamplesAndDecodesThemBack) {
  struct Case {
    double value;
    Real6 bytes;
  } cases[] = {{1.00, {0x81, 0, 0, 0, 0, 0}},
               {500.00, {0x89, 0, 0, 0, 0, 0x7A}},
               {2500.00, {0x8C, 0, 0, 0, 0x40, 0x1C}},
               {10000.00, {0x8E, 0, 0, 0, 0x40, 0x1C}},
               {0.25, {0x7F, 0, 0, 0, 0, 0}},
               {100.00, {0x87, 0, 0, 0, 0, 0x48}},
               {0.00, {0, 0, 0, 0, 0, 0}},
               {-12.50, {0x84, 0, 0, 0, 0, 0xC8}}};
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeReal6(c.value), c.bytes) << c.value;
    EXPECT_EQ(DecodeReal6(c.bytes.data()), c.value) << c.value;
  }
}

TEST(Real6, RoundTripsCentsAndSurvivesEveryExponent) {
  for (double v : {0.01, 0.5, 1234567.89, 9999999.99, -0.75, 1e30}) {
    Real6 r = EncodeReal6(v);
    EXPECT_NEAR(DecodeReal6(r.data()), v, std::fabs(v) * 1e-11) << v;
  }
  // Any byte pattern decodes to a finite number, the largest exponent included.
  for (int e = 0; e < 256; ++e) {
    Real6 r{static_cast<uint8_t>(e), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_TRUE(std::isfinite(DecodeReal6(r.data()))) << e;
  }
  EXPECT_EQ(EncodeReal6(1e300)[0], 255) << "too large for the format: its largest value";
  EXPECT_EQ(EncodeReal6(1e-300), (Real6{})) << "too small: zero";
}

TEST(RulesRecord, LaysOutTheFieldsAndZeroesTheRest) {
  engine::TableRules r;
  r.graphicsWanted = true;
  r.delayFactor = 7;
  r.soundEffects = false;
  r.payoffMultipliers[0] = -2;
  r.payoffMultipliers[6] = 0x01020304;
  r.stake = 0.0;
  RulesRecord rec = BuildRulesRecord(r);
  EXPECT_EQ(rec[0], 1);
  EXPECT_EQ(rec[1], 7);
  EXPECT_EQ(rec[2], 0);
  EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 3, rec.begin() + 7),
            (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(rec.begin() + 27, rec.begin() + 31),
            (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(rec[31], 0x8E) << "jackpot 10000.00";
  EXPECT_EQ(rec[37], 0x81) << "coin 1.00";
  for (size_t i = 43; i < 500; ++i)
    ASSERT_EQ(rec[i], 0) << "stake 0.00 and reserved bytes are zero, byte " << i;

  engine::TableRules back;
  ParseRulesRecord(rec, back);
  EXPECT_TRUE(back.graphicsWanted);
  EXPECT_EQ(back.delayFactor, 7);
  EXPECT_EQ(back.payoffMultipliers[0], -2);
  EXPECT_EQ(back.payoffMultipliers[6], 0x01020304);
  EXPECT_EQ(back.jackpot, 10000.0);
}

TEST_F(RulesTest, SaveThenLoadKeepsTheStakeAndTheFileIsExactly500Bytes) {
  tableRules.stake = 731.25;
  tableRules.coinValue = 0.25;
  SaveRules();
  std::vector<uint8_t> bytes = ReadFile(kRulesFileName);
  ASSERT_EQ(bytes.size(), 500u);
  RulesRecord expected = BuildRulesRecord(tableRules);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin()));
  tableRules = engine::TableRules{};
  LoadRules();
  EXPECT_EQ(tableRules.stake, 731.25);
  EXPECT_EQ(tableRules.coinValue, 0.25);
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(".")) (void)e, ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(RulesTest, ShortFilesAreIgnoredAndLongOnesReadFromTheStart) {
  engine::TableRules r;
  r.stake = 42.0;
  RulesRecord rec = BuildRulesRecord(r);
  std::vector<uint8_t> bytes(rec.begin(), rec.end());

  WriteFile(kRulesFileName, std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));  // 499
  LoadRules();
  EXPECT_EQ(tableRules.stake, 500.0);

  WriteFile(kRulesFileName, {});  // empty
  LoadRules();
  EXPECT_EQ(tableRules.stake, 500.0);

  bytes.resize(600, 0xAB);  // 600 bytes: the tail is ignored
  WriteFile(kRulesFileName, bytes);
  LoadRules();
  EXPECT_EQ(tableRules.stake, 42.0);
}

// A record is taken only when every value is one the editor would accept;
// one value out of bounds makes the whole record as good as no file. Each
// case changes one field of a record that is otherwise good.
TEST_F(RulesTest, ARecordIsTakenOnlyWhenTheEditorWouldAcceptEveryValue) {
  const auto put = [](size_t at, double value) {
    return [=](RulesRecord& rec) {
      const Real6 real = EncodeReal6(value);
      std::copy(real.begin(), real.end(), rec.begin() + at);
    };
  };
  const auto payoff = [](int k, int32_t coins) {
    return [=](RulesRecord& rec) {
      for (int i = 0; i < 4; ++i)
        rec[3 + 4 * k + i] = static_cast<uint8_t>(static_cast<uint32_t>(coins) >> (8 * i));
    };
  };
  const auto byte = [](size_t at, uint8_t value) {
    return [=](RulesRecord& rec) { rec[at] = value; };
  };
  struct Case {
    const char* what;
    std::function<void(RulesRecord&)> change;
    const char* refused;  // how UnusableValue begins; nullptr: the record is taken
  } cases[] = {
      // clang-format off
      {"graphics off", byte(0, 0), nullptr},
      {"graphics 2", byte(0, 2), "a graphics switch of 2 (not 0 or 1)"},
      {"delay 0", byte(1, 0), nullptr},
      {"delay 10", byte(1, 10), nullptr},
      {"delay 11", byte(1, 11), "a delay factor of 11 (not 0 to 10)"},
      {"delay 111", byte(1, 111), "a delay factor of 111"},
      {"sound off", byte(2, 0), nullptr},
      {"sound 255", byte(2, 255), "a sound switch of 255"},
      {"two pairs 0", payoff(0, 0), nullptr},
      {"straight flush 99999", payoff(6, 99999), nullptr},
      {"straight flush 100000", payoff(6, 100000),
       "a Straight Flush payoff of 100000 coins (not 0 to 99999)"},
      {"flush -1", payoff(3, -1), "a Flush payoff of -1 coins"},
      {"two pairs near two thousand million", payoff(0, 1936287860), "a Two Pairs payoff"},
      {"two pairs -2147483648", payoff(0, INT32_MIN), "a Two Pairs payoff of -2147483648"},
      {"jackpot 0", put(31, 0), nullptr},
      {"jackpot 9999999.99", put(31, 9999999.99), nullptr},
      {"jackpot -0.01", put(31, -0.01), "a jackpot of -0.01 dollars (not 0 to 9999999.99)"},
      {"jackpot 1e30", put(31, 1e30), "a jackpot of 1e+30 dollars"},
      {"coin .25", put(37, 0.25), nullptr},
      {"coin .50", put(37, 0.5), nullptr},
      {"coin 5", put(37, 5), nullptr},
      {"coin 10", put(37, 10), nullptr},
      {"coin 100", put(37, 100), nullptr},
      {"coin 0", put(37, 0), "a coin of 0 dollars (not .25, .50, 1, 5, 10 or 100)"},
      {"coin 2", put(37, 2), "a coin of 2 dollars"},
      {"coin -75.5", put(37, -75.5), "a coin of -75.5 dollars"},
      {"stake 0", put(43, 0), nullptr},
      {"stake 9999999.99", put(43, 9999999.99), nullptr},
      {"stake owed after a bad night", put(43, -35.5), nullptr},
      {"stake -9999999.99", put(43, -9999999.99), nullptr},
      {"stake won past the editor's bound", put(43, 12345678.9), nullptr},
      {"stake owed past the editor's bound", put(43, -10000000), nullptr},
      {"stake 1e12", put(43, 1e12), nullptr},
      {"stake 2e12", put(43, 2e12),
       "a stake of 2e+12 dollars (not -1000000000000.00 to 1000000000000.00)"},
      {"stake -2e12", put(43, -2e12), "a stake of -2e+12 dollars"},
      {"stake the largest real", [](RulesRecord& rec) {
         const Real6 huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
         std::copy(huge.begin(), huge.end(), rec.begin() + 43);
       }, "a stake of 1.701411835e+38 dollars"},
      {"the bytes after the stake are not ours", [](RulesRecord& rec) {
         std::fill(rec.begin() + 49, rec.end(), 0xAB);
       }, nullptr},
      // clang-format on
  };
  engine::TableRules good;
  good.stake = 42.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RulesRecord rec = BuildRulesRecord(good);
    c.change(rec);
    const std::string refused = UnusableValue(rec);
    EXPECT_TRUE(c.refused ? refused.starts_with(c.refused) : refused.empty()) << refused;
    WriteFile(kRulesFileName, std::vector<uint8_t>(rec.begin(), rec.end()));
    tableRules = engine::TableRules{};
    tableRules.stake = 777.0;  // the rules in force
    ResetRulesState();
    LoadRules();
    engine::TableRules parsed;
    ParseRulesRecord(rec, parsed);
    EXPECT_EQ(tableRules.stake, c.refused ? 777.0 : parsed.stake);
    EXPECT_EQ(tableRules.delayFactor, c.refused ? engine::TableRules{}.delayFactor : rec[1]);
    EXPECT_EQ(unusableRules.found, c.refused != nullptr);
  }
}

// Another program's file of 500 bytes or more under the name (a text file,
// random bytes) is no rules file: the rules in force stay.
TEST_F(RulesTest, AnotherProgramsFileIsNotTakenForRules) {
  std::string text;
  while (text.size() < 600) text += "root:x:0:0:root:/root:/bin/bash\n";
  std::vector<uint8_t> random(600);
  std::mt19937 rng(3);
  for (auto& b : random) b = static_cast<uint8_t>(rng());
  for (const std::vector<uint8_t>& bytes :
       {std::vector<uint8_t>(text.begin(), text.end()), random}) {
    WriteFile(kRulesFileName, bytes);
    tableRules = engine::TableRules{};
    ResetRulesState();
    LoadRules();
    EXPECT_EQ(tableRules.stake, 500.0);
    EXPECT_EQ(tableRules.coinValue, 1.0);
    EXPECT_EQ(tableRules.payoffMultipliers[0], 2);
    EXPECT_EQ(tableRules.delayFactor, 3);
    EXPECT_TRUE(unusableRules.found);
  }
}

// The evening kept in a browser tab is taken at the next start only when the
// game can use it; the rules file then stays as it was.
TEST_F(RulesTest, AKeptEveningTheGameCannotUseIsNotTaken) {
  engine::TableRules lastNight;
  lastNight.stake = 100.0;
  const RulesRecord rec = BuildRulesRecord(lastNight);
  WriteFile(kRulesFileName, std::vector<uint8_t>(rec.begin(), rec.end()));
  WriteFile(kKeptRulesFileName, std::vector<uint8_t>(500, 0));  // a coin of nothing
  TakeKeptRules();
  EXPECT_EQ(ReadFile(kRulesFileName), std::vector<uint8_t>(rec.begin(), rec.end()));
  LoadRules();
  EXPECT_EQ(tableRules.stake, 100.0);
}

TEST_F(RulesTest, RandomFilesNeverCrashTheLoader) {
  std::mt19937 rng(7);
  for (int i = 0; i < 200; ++i) {
    std::vector<uint8_t> bytes(rng() % 700);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    WriteFile(kRulesFileName, bytes);
    tableRules = engine::TableRules{};
    LoadRules();
    RulesRecord record{};
    if (bytes.size() >= record.size()) std::copy_n(bytes.begin(), record.size(), record.begin());
    if (bytes.size() < 500 || !UnusableValue(record).empty()) {
      EXPECT_EQ(tableRules.stake, 500.0);
    } else {
      EXPECT_EQ(tableRules.delayFactor, bytes[1]);
    }
  }
}

TEST_F(RulesTest, AFailedSaveKeepsLastNightsFile) {
  engine::TableRules r;
  r.stake = 123.0;
  RulesRecord rec = BuildRulesRecord(r);
  WriteFile(kRulesFileName, std::vector<uint8_t>(rec.begin(), rec.end()));
  // A disk that fills after 100 bytes (a file size limit binds root too).
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  tableRules.stake = 999.0;
  bool result = SaveRules();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(result) << "a failed save is not reported";
  std::vector<uint8_t> after = ReadFile(kRulesFileName);
  EXPECT_EQ(after, std::vector<uint8_t>(rec.begin(), rec.end()));
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(".")) (void)e, ++files;
  EXPECT_EQ(files, 1) << "the half-written temporary file is removed";
}

// ---- The rules file among real files -------------------------------------------
// Each case gets a folder of its own. Permission cases are played by a player
// without root's power over file modes: when the tests run as root, a child
// process becomes nobody to play them.

constexpr uid_t kNobody = 65534;
constexpr int kCannotDrop = 77, kNoChild = 78;

class RulesFileTest : public RulesTest {
 protected:
  void SetUp() override {
    RulesTest::SetUp();
    chmod(".", 0755);  // the player must reach the case folders
    tableRules.stake = 1234.50;
  }

  static bool RunningAsRoot() { return geteuid() == 0; }
  static uid_t Player() { return RunningAsRoot() ? kNobody : geteuid(); }
  static gid_t PlayerGroup() { return RunningAsRoot() ? kNobody : getegid(); }

  // Runs body in a child process in folder, as the player when asPlayer; the
  // child's exit code, or minus the signal that ended it. The child's alarm
  // ends a hang, so a save or load that waits fails instead of stalling.
  static int InChild(const std::string& folder, bool asPlayer, const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
      alarm(5);
      if (chdir(folder.c_str()) != 0) _exit(kNoChild);
      if (asPlayer && RunningAsRoot() &&
          (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
        _exit(kCannotDrop);
      _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return kNoChild;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  static int Save() {
    SaveRules();
    return 0;
  }

  static std::vector<uint8_t> Record(double stake) {
    engine::TableRules rules;
    rules.stake = stake;
    RulesRecord record = BuildRulesRecord(rules);
    return std::vector<uint8_t>(record.begin(), record.end());
  }

  // What a file holds, for messages that read: "stake 1234.50", "499 bytes".
  static std::string Holds(const std::string& file) {
    const std::vector<uint8_t> bytes = ReadFile(file);
    if (bytes.size() != kRulesRecordSize) return std::to_string(bytes.size()) + " bytes";
    const double stake = DecodeReal6(bytes.data() + 43);
    if (bytes != Record(stake)) return "another record";
    char text[64];
    std::snprintf(text, sizeof text, "stake %.2f", stake);
    return text;
  }

  static std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static struct stat Info(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
  }

  // A folder holding last night's file (stake 777.00), both the player's.
  static std::string FolderWithFile(const std::string& folder, mode_t folderMode, mode_t fileMode) {
    std::filesystem::create_directory(folder);
    const std::string file = folder + "/" + kRulesFileName;
    WriteFile(file, Record(777.0));
    EXPECT_EQ(chown(folder.c_str(), Player(), PlayerGroup()), 0);
    EXPECT_EQ(chown(file.c_str(), Player(), PlayerGroup()), 0);
    chmod(file.c_str(), fileMode);
    chmod(folder.c_str(), folderMode);
    return file;
  }
};

TEST_F(RulesFileTest, ASaveReplacesOnlyAFileThePlayerMayReadAndWrite) {
  struct Case {
    const char* what;
    mode_t folderMode, fileMode;
    bool saved;
  } cases[] = {
      {"writable file in a folder the player cannot write (written in place)", 0555, 0644, true},
      {"read-only file: the player froze the table", 0755, 0444, false},
      {"read-only file in a read-only folder", 0555, 0444, false},
      {"unreadable file: rules never seen must not give way to defaults", 0755, 0000, false},
      {"write-only file", 0755, 0200, false},
      {"private file stays private", 0755, 0600, true},
      {"group-writable file stays so", 0755, 0664, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "case" + std::to_string(++n);
    const std::string file = FolderWithFile(folder, c.folderMode, c.fileMode);
    const int code = InChild(folder, true, Save);
    if (code == kCannotDrop) GTEST_SKIP() << "running as root and cannot become nobody (uid 65534)";
    ASSERT_EQ(code, 0);
    const struct stat info = Info(file);
    EXPECT_EQ(info.st_mode & 07777, c.fileMode);
    EXPECT_EQ(info.st_uid, Player());
    chmod(folder.c_str(), 0755);  // so the test can read the file and clean up
    chmod(file.c_str(), 0644);
    EXPECT_EQ(Holds(file), c.saved ? "stake 1234.50" : "stake 777.00");
    EXPECT_EQ(Names(folder), std::vector<std::string>{kRulesFileName}) << "nothing left beside it";
  }
}

TEST_F(RulesFileTest, ANewFileHonoursTheUmask) {
  for (mode_t mask : {022, 027, 077, 002}) {
    SCOPED_TRACE(mask);
    std::remove(kRulesFileName);
    const mode_t old = umask(mask);
    SaveRules();
    umask(old);
    EXPECT_EQ(Info(kRulesFileName).st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(Holds(kRulesFileName), "stake 1234.50");
  }
}

TEST_F(RulesFileTest, ASaveKeepsTheFilesOwner) {
  if (!RunningAsRoot()) GTEST_SKIP() << "files of another user can only be set up as root";
  // Root saving the player's file: the file stays the player's.
  WriteFile(kRulesFileName, Record(777.0));
  ASSERT_EQ(chown(kRulesFileName, kNobody, kNobody), 0);
  SaveRules();
  EXPECT_EQ(Holds(kRulesFileName), "stake 1234.50");
  EXPECT_EQ(Info(kRulesFileName).st_uid, kNobody);
  EXPECT_EQ(Info(kRulesFileName).st_gid, kNobody);

  // The player saving a file shared through its group, owned by someone
  // else: no file of the player's may take its place.
  const std::string file = FolderWithFile("shared", 0755, 0664);
  ASSERT_EQ(chown(file.c_str(), 1, kNobody), 0);
  chmod(file.c_str(), 0664);
  const int code = InChild("shared", true, Save);
  if (code == kCannotDrop) GTEST_SKIP() << "cannot become nobody (uid 65534)";
  ASSERT_EQ(code, 0);
  EXPECT_EQ(Holds(file), "stake 1234.50");
  EXPECT_EQ(Info(file).st_uid, 1u);
  EXPECT_EQ(Info(file).st_mode & 07777, 0664u);
  EXPECT_EQ(Names("shared"), std::vector<std::string>{kRulesFileName});
}

TEST_F(RulesFileTest, ALinkIsFollowedAndKept) {
  std::filesystem::create_directory("kept");
  WriteFile("kept/real.pkr", Record(777.0));
  chmod("kept/real.pkr", 0600);
  ASSERT_EQ(symlink("kept/real.pkr", kRulesFileName), 0);
  tableRules = engine::TableRules{};
  LoadRules();
  EXPECT_EQ(tableRules.stake, 777.0) << "read through the link";
  tableRules.stake = 1234.50;
  SaveRules();
  EXPECT_TRUE(S_ISLNK(Info(kRulesFileName).st_mode)) << "still a link";
  EXPECT_EQ(std::filesystem::read_symlink(kRulesFileName), "kept/real.pkr");
  EXPECT_EQ(Holds("kept/real.pkr"), "stake 1234.50");
  EXPECT_EQ(Info("kept/real.pkr").st_mode & 0777, 0600u);
  EXPECT_EQ(Names("."), (std::vector<std::string>{kRulesFileName, "kept"}));
  EXPECT_EQ(Names("kept"), std::vector<std::string>{"real.pkr"});
}

// A file under the rules file's name that the game cannot use is the
// player's all the same: the first save that replaces it keeps it beside
// it, under the next free name, or through a link beside the file linked
// to; a later save keeps nothing more.
TEST_F(RulesFileTest, AFileTheGameCannotUseIsKeptBeforeASaveReplacesIt) {
  const std::vector<uint8_t> theirs(600, 'x');
  struct Case {
    const char* what;
    std::vector<std::string> taken;  // names already there beside it
    const char* link;                // the rules file is a link to this file
    const char* kept;
  } cases[] = {
      {"a file of its own", {}, nullptr, "TALMOREX.PKR.unusable"},
      {"the first name taken", {"TALMOREX.PKR.unusable"}, nullptr, "TALMOREX.PKR.unusable.1"},
      {"two names taken",
       {"TALMOREX.PKR.unusable", "TALMOREX.PKR.unusable.1"},
       nullptr,
       "TALMOREX.PKR.unusable.2"},
      {"a link", {}, "real.pkr", "real.pkr.unusable"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "case" + std::to_string(++n);
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    for (const std::string& name : c.taken) WriteFile(name, {'o', 'l', 'd'});
    if (c.link) {
      ASSERT_EQ(symlink(c.link, kRulesFileName), 0);
    }
    WriteFile(c.link ? c.link : kRulesFileName, theirs);
    ResetRulesState();
    LoadRules();
    tableRules.stake = 1234.50;
    SaveRules();
    EXPECT_EQ(lastSaveFailure, "");
    EXPECT_EQ(Holds(kRulesFileName), "stake 1234.50");
    EXPECT_EQ(ReadFile(c.kept), theirs);
    EXPECT_EQ(unusableRules.keptAs, std::filesystem::current_path().string() + "/" + c.kept);
    for (const std::string& name : c.taken) EXPECT_EQ(ReadFile(name).size(), 3u) << name;
    const std::vector<std::string> before = Names(".");
    tableRules.stake = 99.0;
    SaveRules();
    EXPECT_EQ(Holds(kRulesFileName), "stake 99.00");
    EXPECT_EQ(Names("."), before) << "kept once";
    if (c.link) {
      EXPECT_TRUE(S_ISLNK(Info(kRulesFileName).st_mode)) << "still a link";
    }
    std::filesystem::current_path("..");
  }
}

// Where the file cannot be kept beside itself (a folder the player cannot
// write to, where a save would rewrite the file in place), it is not
// replaced: the evening goes unsaved, and the reason is told. A read-only
// file is never replaced, so nothing is kept.
TEST_F(RulesFileTest, AFileTheGameCannotUseIsNeverLostToASave) {
  struct Case {
    const char* what;
    mode_t folderMode, fileMode;
    const char* failure;  // how lastSaveFailure ends
  } cases[] = {
      {"a folder the player cannot write to", 0555, 0644,
       "TALMOREX.PKR: not a rules file this game can use, and it could not be kept aside "
       "(Permission denied)"},
      {"a read-only file", 0755, 0444, "TALMOREX.PKR: Permission denied"},
  };
  const std::vector<uint8_t> theirs(500, 0xFF);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "case" + std::to_string(++n);
    const std::string file = FolderWithFile(folder, 0755, 0644);
    WriteFile(file, theirs);
    chmod(file.c_str(), c.fileMode);
    chmod(folder.c_str(), c.folderMode);
    const int code = InChild(folder, true, [&] {
      LoadRules();
      SaveRules();
      return lastSaveFailure.ends_with(c.failure) ? 0 : 1;
    });
    if (code == kCannotDrop) GTEST_SKIP() << "running as root and cannot become nobody (uid 65534)";
    EXPECT_EQ(code, 0) << "1: the save failed otherwise";
    chmod(folder.c_str(), 0755);
    chmod(file.c_str(), 0644);
    EXPECT_EQ(ReadFile(file), theirs);
    EXPECT_EQ(Names(folder), std::vector<std::string>{kRulesFileName});
  }
}

// Anything but a regular file under the name counts as missing: reading
// neither waits nor takes what it gives, and a save leaves it alone.
TEST_F(RulesFileTest, WhatIsNoRegularFileIsNeitherReadNorReplaced) {
  struct Case {
    const char* what;
    std::function<void()> make;
    mode_t type;
  } cases[] = {
      {"a FIFO (opening it to read would wait for a writer)", [] { mkfifo(kRulesFileName, 0644); },
       S_IFIFO},
      {"a folder", [] { mkdir(kRulesFileName, 0755); }, S_IFDIR},
      {"a link to a device that reads as zeros", [] { symlink("/dev/zero", kRulesFileName); },
       S_IFLNK},
      {"a dangling link", [] { symlink("gone/real.pkr", kRulesFileName); }, S_IFLNK},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = "case" + std::to_string(++n);
    std::filesystem::create_directory(folder);
    ASSERT_EQ(InChild(folder, false,
                      [&] {
                        c.make();
                        return 0;
                      }),
              0);
    const int code = InChild(folder, false, [] {
      LoadRules();
      if (tableRules.stake != 1234.50) return 1;
      SaveRules();
      return 0;
    });
    EXPECT_NE(code, -SIGALRM) << "reading waited";
    EXPECT_EQ(code, 0) << "1: the load took what it read";
    EXPECT_EQ(Info(folder + "/" + kRulesFileName).st_mode & S_IFMT, c.type) << "replaced";
    EXPECT_EQ(Names(folder), std::vector<std::string>{kRulesFileName});
  }
}

// A file size limit (ulimit -f) fails the save quietly, as a full disk does:
// the program goes on, last night's file stays whole, no temp file is left.
TEST_F(RulesFileTest, AFileSizeLimitFailsTheSaveQuietly) {
  for (rlim_t limit : {0, 100, 499, 500}) {
    for (bool existing : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "limit " << limit << (existing ? ", last night's file" : ", no file"));
      const std::string folder = "limit" + std::to_string(limit) + (existing ? "old" : "new");
      std::filesystem::create_directory(folder);
      if (existing) WriteFile(folder + "/" + kRulesFileName, Record(777.0));
      const int code = InChild(folder, false, [limit] {
        struct rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
        return Save();
      });
      EXPECT_EQ(code, 0) << "ended by signal " << -code;
      const bool fits = limit >= 500;
      if (existing || fits) {
        EXPECT_EQ(Holds(folder + "/" + kRulesFileName), fits ? "stake 1234.50" : "stake 777.00");
        EXPECT_EQ(Names(folder), std::vector<std::string>{kRulesFileName});
      } else {
        EXPECT_EQ(Names(folder), std::vector<std::string>{});
      }
    }
  }
}

// A kill that lands while a save is under way: the rules file is always
// whole; a signal that can wait waits until the temp file is renamed; a
// SIGKILL, which cannot wait, may leave the temp file, and the next save
// clears it away.
TEST_F(RulesFileTest, AKilledSaveLeavesNoTempFileBehind) {
  std::mt19937 rng(11);
  for (int sig : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    WriteFile(kRulesFileName, Record(777.0));
    int strays = 0;
    for (int round = 0; round < 50; ++round) {
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      const pid_t pid = fork();
      if (pid == 0) {
        SaveRules();
        (void)!write(ready[1], "s", 1);
        for (;;) SaveRules();
      }
      char byte;
      ASSERT_EQ(read(ready[0], &byte, 1), 1);
      close(ready[0]);
      close(ready[1]);
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
      kill(pid, sig);
      int status = 0;
      waitpid(pid, &status, 0);
      ASSERT_EQ(Holds(kRulesFileName), "stake 1234.50") << "round " << round;
      if (Names(".").size() > 1) ++strays;
    }
    if (sig == SIGTERM) {
      EXPECT_EQ(strays, 0) << "temp files left by SIGTERM";
    }
    std::printf("%s: %d of 50 kills left a temp file\n", strsignal(sig), strays);
    SaveRules();
    EXPECT_EQ(Names("."), std::vector<std::string>{kRulesFileName}) << "the next save clears them";
  }
}

TEST_F(RulesFileTest, OnlyTheTempFilesOfEndedProcessesAreCleared) {
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  waitpid(ended, nullptr, 0);
  const std::vector<std::string> others = {std::string(kRulesFileName) + ".1.tmp",  // init: alive
                                           std::string(kRulesFileName) + ".bak.tmp", "notes.tmp"};
  WriteFile(std::string(kRulesFileName) + "." + std::to_string(ended) + ".tmp", {1, 2, 3});
  for (const std::string& name : others) WriteFile(name, {1, 2, 3});
  SaveRules();
  std::vector<std::string> expected = others;
  expected.push_back(kRulesFileName);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names("."), expected);
}

// A save that fails says where and why, for the shell to tell the player
// once the screen is given back; a save that works leaves nothing to tell.
// Root ignores folder modes, so the player plays those cases (nobody when
// root), and a folder of /sys, where no one may create a file, stands for
// an unwritable folder that binds root as well.
TEST_F(RulesFileTest, AFailedSaveNamesTheFileAndTheReason) {
  errno = 0;
  const int probe = open("/sys/TALMOREX.PKR.probe", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const std::string sysReason = std::strerror(errno);
  if (probe >= 0) close(probe), unlink("/sys/TALMOREX.PKR.probe");
  struct Case {
    const char* what;
    std::function<std::string()> folder;  // made ready; the folder to save in
    bool asPlayer;
    rlim_t sizeLimit;
    std::string reason;  // empty: saved
  } cases[] = {
      {"a folder the player cannot write, no file in it yet",
       [] {
         std::filesystem::create_directory("locked");
         EXPECT_EQ(chown("locked", Player(), PlayerGroup()), 0);
         chmod("locked", 0555);
         return std::string("locked");
       },
       true, RLIM_INFINITY, "Permission denied"},
      {"a folder no one may create files in, root included", [] { return std::string("/sys"); },
       false, RLIM_INFINITY, sysReason},
      {"a read-only file",
       [] { return FolderWithFile("frozen", 0755, 0444), std::string("frozen"); }, true,
       RLIM_INFINITY, "Permission denied"},
      {"a FIFO under the name",
       [] {
         std::filesystem::create_directory("fifo");
         mkfifo((std::string("fifo/") + kRulesFileName).c_str(), 0644);
         return std::string("fifo");
       },
       false, RLIM_INFINITY, "not a regular file"},
      {"a link to nothing",
       [] {
         std::filesystem::create_directory("dangling");
         symlink("gone/real.pkr", (std::string("dangling/") + kRulesFileName).c_str());
         return std::string("dangling");
       },
       false, RLIM_INFINITY, "a link to no regular file"},
      {"a file size limit below one record",
       [] {
         std::filesystem::create_directory("limited");
         return std::string("limited");
       },
       false, 100, "File too large"},
      {"a writable file in a folder the player cannot write",
       [] { return FolderWithFile("shared", 0555, 0644), std::string("shared"); }, true,
       RLIM_INFINITY, ""},
      {"a new file in the player's folder",
       [] {
         std::filesystem::create_directory("fresh");
         return std::string("fresh");
       },
       false, RLIM_INFINITY, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = c.folder();
    if (folder == "/sys" && probe >= 0) {
      std::printf("skipped (/sys takes new files here): %s\n", c.what);
      continue;
    }
    const std::string expected = c.reason.empty() ? ""
                                                  : std::filesystem::canonical(folder).string() +
                                                        "/" + kRulesFileName + ": " + c.reason;
    const int code = InChild(folder, c.asPlayer, [&] {
      if (c.sizeLimit != RLIM_INFINITY) {
        struct rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = c.sizeLimit;
        setrlimit(RLIMIT_FSIZE, &small);
      }
      lastSaveFailure = "left from an earlier save";
      SaveRules();
      if (lastSaveFailure == expected) return 0;
      std::fprintf(stderr, "lastSaveFailure: '%s'\n", lastSaveFailure.c_str());
      return 1;
    });
    if (code == kCannotDrop) {
      std::printf("skipped (cannot become nobody): %s\n", c.what);
      continue;
    }
    EXPECT_EQ(code, 0) << "expected '" << expected << "'";
  }
  EXPECT_FALSE(std::filesystem::exists(std::string("/sys/") + kRulesFileName));
}

// Both programs read through ReadRulesFile: what it makes of each kind of file.
TEST_F(RulesTest, ReadingARulesFileTellsWhatItFound) {
  engine::TableRules r;
  r.stake = 42.0;
  const RulesRecord rec = BuildRulesRecord(r);
  WriteFile("whole.pkr", std::vector<uint8_t>(rec.begin(), rec.end()));
  WriteFile("short.pkr", std::vector<uint8_t>(321, 7));
  mkfifo("fifo.pkr", 0644);
  mkdir("folder.pkr", 0755);
  symlink("/dev/zero", "zero.pkr");
  struct Case {
    const char* path;
    FileRead outcome;
    size_t bytes;
    int error;
  } cases[] = {
      {"whole.pkr", FileRead::kWhole, 500, 0},
      {"short.pkr", FileRead::kShort, 321, 0},
      {"missing.pkr", FileRead::kMissing, 0, ENOENT},
      {"fifo.pkr", FileRead::kNotRegular, 0, 0},
      {"folder.pkr", FileRead::kNotRegular, 0, 0},
      {"zero.pkr", FileRead::kNotRegular, 0, 0},
      {"/dev/zero", FileRead::kNotRegular, 0, 0},
      {"whole.pkr/inside", FileRead::kFailed, 0, ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RulesRecord record{};
    const FileReadResult read = ReadRulesFile(c.path, record);
    EXPECT_EQ(read.outcome, c.outcome);
    EXPECT_EQ(read.bytes, c.bytes);
    EXPECT_EQ(read.error, c.error);
  }
  RulesRecord record{};
  ReadRulesFile("whole.pkr", record);
  EXPECT_EQ(record, rec);
}

TEST(Printable, ControlCharactersAreShownNotSent) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"TALMOREX.PKR", "TALMOREX.PKR"},
      {"/home/ana/Spiele/Pokér", "/home/ana/Spiele/Pokér"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"two\nlines\r\t", "two\\x0alines\\x0d\\x09"},
      {"del\x7f", "del\\x7f"},
      {"c1 csi \xc2\x9b"
       "2J",
       "c1 csi \\xc2\\x9b2J"},  // U+009B, a CSI in UTF-8
      {"lone \x9b"
       "2J",
       "lone \\x9b2J"},  // the same as one byte
      {"cut \xc3", "cut \\xc3"},
      {std::string("nul\0", 4), "nul\\x00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown);
}

// A terminal may take a malformed sequence for a character (an overlong
// U+009B is a CSI to some): whatever is not well-formed UTF-8 is shown
// byte by byte, and every well-formed character up to U+10FFFF passes.
TEST(Printable, MalformedUtf8IsShownByteByByte) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"overlong / \xc0\xaf", "overlong / \\xc0\\xaf"},
      {"overlong / \xe0\x80\xaf", "overlong / \\xe0\\x80\\xaf"},
      {"overlong CSI \xe0\x82\x9b"
       "2J",
       "overlong CSI \\xe0\\x82\\x9b2J"},
      {"overlong / \xf0\x80\x80\xaf", "overlong / \\xf0\\x80\\x80\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"low surrogate \xed\xbf\xbf", "low surrogate \\xed\\xbf\\xbf"},
      {"past U+10FFFF \xf4\x90\x80\x80", "past U+10FFFF \\xf4\\x90\\x80\\x80"},
      {"no such lead \xf5\x80\x80\x80", "no such lead \\xf5\\x80\\x80\\x80"},
      {"cut \xf0\x9f\x83", "cut \\xf0\\x9f\\x83"},
      {"U+D7FF \xed\x9f\xbf, U+E000 \xee\x80\x80", "U+D7FF \xed\x9f\xbf, U+E000 \xee\x80\x80"},
      {"U+FFFD \xef\xbf\xbd, U+1F0CF \xf0\x9f\x83\x8f, U+10FFFF \xf4\x8f\xbf\xbf",
       "U+FFFD \xef\xbf\xbd, U+1F0CF \xf0\x9f\x83\x8f, U+10FFFF \xf4\x8f\xbf\xbf"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
}

TEST(Presets, SetOnlyThePayoffsJackpotAndCoin) {
  engine::TableRules before;
  before.stake = 5.0;
  before.coinValue = 5.0;
  before.delayFactor = 9;
  before.payoffMultipliers[2] = 77;
  const engine::TableRules global = tableRules;
  struct Case {
    const char* name;
    engine::TableRules rules;
    std::vector<int32_t> multipliers;
    double jackpot;
  } cases[] = {
      {"stingy", StingyPayoffs(before), {2, 3, 4, 5, 25, 50, 250}, 2500.0},
      {"generous", GenerousPayoffs(before), {2, 3, 5, 8, 35, 100, 1000}, 10000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(std::vector<int32_t>(c.rules.payoffMultipliers, c.rules.payoffMultipliers + 7),
              c.multipliers);
    EXPECT_EQ(c.rules.jackpot, c.jackpot);
    EXPECT_EQ(c.rules.coinValue, 1.0);
    EXPECT_EQ(c.rules.stake, 5.0) << "a preset leaves the stake alone";
    EXPECT_EQ(c.rules.delayFactor, 9);
  }
  EXPECT_EQ(BuildRulesRecord(tableRules), BuildRulesRecord(global))
      << "the table in play is not touched";
}

}  // namespace
}  // namespace rules
