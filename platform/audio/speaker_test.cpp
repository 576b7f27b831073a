#include "platform/audio/speaker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/cards.h"
#include "engine/cues.h"
#include "engine/hooks.h"
#include "engine/table_rules.h"

namespace platform {
namespace {

// Rising edges (from below zero to above) in samples.
int RisingEdges(const std::vector<int16_t>& samples, size_t* first = nullptr,
                size_t* last = nullptr) {
  int edges = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] > 0) {
      if (edges == 0 && first) *first = i;
      if (last) *last = i;
      ++edges;
    }
  }
  return edges;
}

TEST(SquareWaveTest, OneSecondHoldsTheFrequencysPeriods) {
  constexpr int kRate = 48000;
  for (int hertz : {37, 440, 1000, 2093, 7000}) {
    SquareWave wave{hertz, 0};
    std::vector<int16_t> second(kRate);
    FillSquareWave(wave, kRate, second.data(), kRate);
    // A wave that starts high has its first rising edge one period in.
    EXPECT_NEAR(RisingEdges(second), hertz, 1) << hertz << " Hz";
    for (int16_t s : second)
      ASSERT_TRUE(s == kSpeakerAmplitude || s == -kSpeakerAmplitude) << hertz << " Hz";
  }
}

TEST(SquareWaveTest, BuffersJoinWithoutAStep) {
  // The audio device asks for small buffers; their concatenation must be the
  // same wave as one long buffer, or each buffer boundary would click.
  constexpr int kRate = 44100;
  SquareWave whole{523, 0};
  std::vector<int16_t> expected(kRate / 4);
  FillSquareWave(whole, kRate, expected.data(), static_cast<int>(expected.size()));

  SquareWave pieces{523, 0};
  std::vector<int16_t> joined(expected.size());
  for (size_t at = 0; at < joined.size(); at += 333) {
    int count = static_cast<int>(std::min<size_t>(333, joined.size() - at));
    FillSquareWave(pieces, kRate, joined.data() + at, count);
  }
  EXPECT_EQ(joined, expected);
}

TEST(SquareWaveTest, SilenceIsZero) {
  for (int hertz : {0, -5}) {
    SquareWave wave{hertz, 0.25};
    std::vector<int16_t> samples(100, 123);
    FillSquareWave(wave, 48000, samples.data(), 100);
    EXPECT_EQ(samples, std::vector<int16_t>(100, 0)) << hertz;
  }
}

// ---- Tone changes rendered at their sample ---------------------------------------

constexpr int kRate = 48000;
constexpr int kBufferSamples = 480;

// The program and the sound card on one virtual clock: the program posts its
// changes as the cues make them and waits by moving the clock on; the card
// asks for a buffer every 10 ms, a little early or late each time, as a
// real one does.
struct VirtualSpeaker {
  ToneRenderer renderer{kRate};
  int64_t nowNs = 1'000'000'000;
  int64_t nextAskNs = nowNs;
  int asks = 0;
  std::vector<int16_t> samples;
  std::vector<int64_t> askedAt;  // when the card asked for each buffer

  void Advance(int64_t ns) {
    const int64_t until = nowNs + ns;
    static constexpr int64_t kJitterNs[] = {0, 3'000'000, -2'000'000, 1'000'000, 4'000'000};
    while (nextAskNs + kJitterNs[asks % 5] <= until) {
      samples.resize(samples.size() + kBufferSamples);
      askedAt.push_back(nextAskNs + kJitterNs[asks % 5]);
      renderer.Render(askedAt.back(), samples.data() + samples.size() - kBufferSamples,
                      kBufferSamples);
      nextAskNs += 10'000'000;
      ++asks;
    }
    nowNs = until;
  }
};
VirtualSpeaker* speaker = nullptr;

// A note: a run of wave (non-zero samples) with its length, the silence
// before it, and its frequency from the lengths of its whole half-periods.
struct Note {
  double ms, gapBeforeMs, hertz;
};

std::vector<Note> NotesIn(const std::vector<int16_t>& samples) {
  std::vector<Note> notes;
  size_t i = 0, lastEnd = 0;
  while (i < samples.size()) {
    if (samples[i] == 0) {
      ++i;
      continue;
    }
    size_t start = i;
    std::vector<size_t> halves;
    size_t run = 0;
    for (; i < samples.size() && samples[i] != 0; ++i) {
      if (i > start && (samples[i] > 0) != (samples[i - 1] > 0)) {
        halves.push_back(run);
        run = 0;
      }
      ++run;
    }
    double meanHalf = 0;
    for (size_t h : halves) meanHalf += static_cast<double>(h) / static_cast<double>(halves.size());
    notes.push_back({(i - start) * 1000.0 / kRate,
                     notes.empty() ? -1 : (start - lastEnd) * 1000.0 / kRate,
                     halves.empty() ? 0 : kRate / (2 * meanHalf)});
    lastEnd = i;
  }
  return notes;
}

// Each of the game's four cues, played by the engine against the renderer:
// every note and every gap as long as the cue holds it (to the sample, well
// within a millisecond), at its frequency, however the buffers fall.
TEST(ToneRendererTest, TheFourCuesComeOutNoteForNote) {
  struct Case {
    const char* name;
    void (*cue)();
    std::vector<Note> want;  // gapBeforeMs -1: the first note
  } cases[] = {
      {"coin", engine::CoinCue, {{7, -1, 528}, {7, 42, 528}, {7, 28, 82}}},
      {"win", engine::WinCue, {{7, -1, 728}, {7, 42, 728}, {7, 28, 82}}},
      {"deal click", engine::DealClick, {{21, -1, 123}}},
      {"deal pause", engine::DealPause, {{14, -1, 66}}},
  };
  engine::tableRules = engine::TableRules{};
  engine::tableRules.soundEffects = true;
  engine::dealPacing = true;
  engine::handStarted = true;
  engine::faceUp = 1;
  engine::hooks = engine::EngineHooks{};
  engine::hooks.tone = [](int hertz) { speaker->renderer.Post(speaker->nowNs, hertz); };
  engine::hooks.silence = [] { speaker->renderer.Post(speaker->nowNs, 0); };
  engine::hooks.wait = [](int ms) { speaker->Advance(ms * 1'000'000LL); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int offsetMs : {0, 3, 7}) {  // where the cue falls among the buffers
      VirtualSpeaker virtualSpeaker;
      speaker = &virtualSpeaker;
      virtualSpeaker.Advance(offsetMs * 1'000'000LL);
      c.cue();
      virtualSpeaker.Advance(200'000'000);  // the latency and then some
      std::vector<Note> got = NotesIn(virtualSpeaker.samples);
      ASSERT_EQ(got.size(), c.want.size()) << "offset " << offsetMs << " ms";
      for (size_t n = 0; n < got.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "note " << n + 1 << ", offset " << offsetMs << " ms");
        EXPECT_NEAR(got[n].ms, c.want[n].ms, 1.0);
        if (c.want[n].gapBeforeMs >= 0) {
          EXPECT_NEAR(got[n].gapBeforeMs, c.want[n].gapBeforeMs, 1.0);
        }
        EXPECT_NEAR(got[n].hertz, c.want[n].hertz, c.want[n].hertz * 0.01);
      }
    }
  }
  engine::hooks = engine::EngineHooks{};
  speaker = nullptr;
}

// The first note after a silence sounds the fixed latency after it was
// asked for (give or take how late the card asks); a change the card comes
// to too late sounds at once, not never.
TEST(ToneRendererTest, NotesStartAfterTheLatencyAndLateOnesAtOnce) {
  VirtualSpeaker s;
  s.Advance(55'000'000);
  const int64_t askedNs = s.nowNs;
  s.renderer.Post(askedNs, 440);
  s.Advance(100'000'000);
  size_t first = 0;
  while (first < s.samples.size() && s.samples[first] == 0) ++first;
  ASSERT_LT(first, s.samples.size());
  const size_t buffer = first / kBufferSamples;
  const int64_t heardNs =
      s.askedAt[buffer] + static_cast<int64_t>(first % kBufferSamples) * 1'000'000'000 / kRate;
  EXPECT_NEAR((heardNs - askedNs) / 1e6, kSpeakerLatencyNs / 1e6, 5.0);

  // Posted 100 ms in the past (the program was held up): the silence comes
  // at the start of the next buffer, and the wave before it is whole.
  s.renderer.Post(s.nowNs - 100'000'000, 0);
  const size_t before = s.samples.size();
  s.Advance(20'000'000);
  ASSERT_GT(s.samples.size(), before);
  EXPECT_EQ(s.samples[before], 0);
  EXPECT_NE(s.samples[before - 1], 0);
}

// Sets environment variables for one test and takes them back after it.
class ScopedEnvironment {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::string(old) : std::string(), old != nullptr});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->existed) setenv(it->name, it->value.c_str(), 1);
      else unsetenv(it->name);
    }
  }

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool existed;
  };
  std::vector<Saved> saved_;
};

// The disk driver's file: what the device played since it was last opened.
std::vector<int16_t> ReadSamples(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// The frequency of the wave in the samples, from its first to its last
// rising edge; 0 when there is hardly any wave.
double MeasuredHertz(const std::vector<int16_t>& samples, int sampleRate) {
  size_t first = 0, last = 0;
  int edges = RisingEdges(samples, &first, &last);
  if (edges < 20) return 0;
  return (edges - 1) * static_cast<double>(sampleRate) / static_cast<double>(last - first);
}

class SpeakerDeviceTest : public testing::Test {
 protected:
  // SDL's disk driver writes the device's samples to a file instead of a
  // sound card: signed 16-bit mono at the rate the speaker asked for.
  void SetUp() override {
    environment_.Set("SDL_AUDIODRIVER", "disk");
    environment_.Set("SDL_DISKAUDIOFILE", file_);
    OpenSpeaker();
    if (!AwaitSpeaker(5000)) GTEST_SKIP() << "no SDL disk audio driver in this build";
  }
  void TearDown() override {
    CloseSpeaker();
    std::remove(file_.c_str());
  }
  static void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  std::string file_ = testing::TempDir() + "speaker_test_" + std::to_string(getpid()) + ".raw";
  ScopedEnvironment environment_;
};

TEST_F(SpeakerDeviceTest, ToneReachesTheDeviceAsASquareWave) {
  SpeakerTone(440);
  Wait(400);
  SpeakerSilence();
  CloseSpeaker();
  EXPECT_FALSE(SpeakerOpen());
  EXPECT_NEAR(MeasuredHertz(ReadSamples(file_), 48000), 440.0, 2.0);
}

TEST_F(SpeakerDeviceTest, SilentDeviceIsGivenBackAndReopenedForTheNextTone) {
  SpeakerTone(880);
  EXPECT_EQ(SpeakerMsUntilRelease(), -1) << "nothing is given back while a tone sounds";
  Wait(100);
  SpeakerSilence();
  int due = SpeakerMsUntilRelease();
  EXPECT_GT(due, 0);
  EXPECT_LE(due, kSpeakerReleaseMs);
  ReleaseSpeakerIfIdle();
  EXPECT_TRUE(SpeakerDeviceHeld()) << "released before its time";

  Wait(kSpeakerReleaseMs + 100);
  EXPECT_EQ(SpeakerMsUntilRelease(), 0);
  ReleaseSpeakerIfIdle();
  EXPECT_FALSE(SpeakerDeviceHeld());
  EXPECT_EQ(SpeakerMsUntilRelease(), -1);
  EXPECT_TRUE(SpeakerOpen()) << "the speaker as such stays available";

  SpeakerTone(660);  // opens the device again: the file starts anew
  EXPECT_TRUE(AwaitSpeaker(5000));
  EXPECT_TRUE(SpeakerDeviceHeld());
  Wait(400);
  SpeakerSilence();
  CloseSpeaker();
  EXPECT_NEAR(MeasuredHertz(ReadSamples(file_), 48000), 660.0, 2.0);
}

// A game without sound leaves the card alone at the first key, yet a tone
// that comes after all (last night's rules turned the effects on) sounds.
// In a child: the speaker is tried once a process.
TEST(SpeakerTest, OpenedAtTheFirstToneWhenAskedSo) {
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        OpenSpeakerAtFirstTone();
        if (SpeakerDueAtKeyWait() || SpeakerTried()) std::_Exit(3);
        SpeakerTone(440);
        const bool opened = AwaitSpeaker(5000);
        // SDL's audio thread is stopped before the child ends, and the end
        // skips the exit handlers, which could meet that thread half-way.
        CloseSpeaker();
        std::_Exit(opened ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

// A device that never opens (SDL's disk driver writing to a FIFO nobody
// reads, as ALSA's output can): every call comes back at once, silent, and
// the end does not wait for it either. In a child, which a thread of its own
// ends when a call waits for a reader for ever.
TEST(SpeakerTest, ADeviceThatNeverOpensKeepsNoCallWaiting) {
  const std::string fifo = testing::TempDir() + "speaker_fifo_" + std::to_string(getpid());
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
        std::thread([] {
          std::this_thread::sleep_for(std::chrono::seconds(5));
          std::_Exit(5);
        }).detach();
        OpenSpeaker();
        SpeakerTone(440);
        SpeakerSilence();
        SpeakerTone(880);
        const bool open = SpeakerOpen() || SpeakerDeviceHeld();
        CloseSpeaker();
        std::_Exit(open ? 4 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  std::remove(fifo.c_str());
}

TEST(SpeakerTest, AMissingDeviceIsSilentAndQuiet) {
  // A sound card that is not there: the speaker stays closed, every call is
  // harmless, and nothing lands on stderr (which is the player's screen).
  ScopedEnvironment environment;
  environment.Set("SDL_AUDIODRIVER", "alsa");
  environment.Set("AUDIODEV", "hw:97,0");
  environment.Set("ALSA_CARD", "97");
  std::string file = testing::TempDir() + "speaker_stderr_" + std::to_string(getpid()) + ".txt";
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int capture = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(capture, 0);
  dup2(capture, STDERR_FILENO);
  close(capture);
  OpenSpeaker();
  bool opened = AwaitSpeaker(5000);
  SpeakerTone(440);
  SpeakerSilence();
  CloseSpeaker();
  CloseSpeaker();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);

  std::ifstream in(file);
  std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(file.c_str());
  EXPECT_FALSE(opened);
  EXPECT_EQ(printed, "");
}

// Whether a sound device may answer, from the files a machine shows: each
// case builds a fake /dev/snd, runtime folder and system folder of its own.
TEST(SoundDeviceTest, OpensOnlyWhereADeviceOrServerShows) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // under the case's folder
    const char* sdlAudioDriver;
    const char* pulseServer;
    bool likely;
  };
  const Case cases[] = {
      {"nothing at all", {}, nullptr, nullptr, false},
      {"empty variables", {}, "", "", false},
      {"a card that only records",
       {"snd/controlC0", "snd/pcmC0D0c", "snd/timer"},
       nullptr,
       nullptr,
       false},
      {"an ALSA playback device",
       {"snd/controlC0", "snd/pcmC0D0c", "snd/pcmC0D3p"},
       nullptr,
       nullptr,
       true},
      {"the session's PulseAudio", {"run/pulse/native"}, nullptr, nullptr, true},
      {"the session's PipeWire", {"run/pipewire-0"}, nullptr, nullptr, true},
      {"another file in the runtime folder", {"run/bus", "run/pulse/pid"}, nullptr, nullptr, false},
      {"the system-wide PulseAudio", {"system/pulse/native"}, nullptr, nullptr, true},
      {"an OSS device", {"dsp"}, nullptr, nullptr, true},
      {"a driver chosen for SDL", {}, "disk", nullptr, true},
      {"a sound server named", {}, nullptr, "tcp:localhost", true},
  };
  int number = 0;
  for (const Case& c : cases) {
    std::filesystem::path folder = testing::TempDir() + "sound_places_" + std::to_string(getpid()) +
                                   "_" + std::to_string(number++);
    std::filesystem::create_directories(folder / "snd");
    std::filesystem::create_directories(folder / "run");
    for (const std::string& file : c.files) {
      std::filesystem::create_directories((folder / file).parent_path());
      std::ofstream(folder / file).put('x');
    }
    SoundPlaces places;
    places.sdlAudioDriver = c.sdlAudioDriver;
    places.pulseServer = c.pulseServer;
    std::string run = (folder / "run").string(), system = (folder / "system/pulse/native").string(),
                snd = (folder / "snd").string(), dsp = (folder / "dsp").string();
    places.runtimeFolder = run.c_str();
    places.systemPulse = system.c_str();
    places.alsaDevices = snd.c_str();
    places.ossDevice = dsp.c_str();
    EXPECT_EQ(SoundDeviceLikely(places), c.likely) << c.what;
    std::filesystem::remove_all(folder);
  }
}

TEST(SoundDeviceTest, ThisProcesssPlacesComeFromItsEnvironment) {
  ScopedEnvironment environment;
  environment.Set("SDL_AUDIODRIVER", "dummy");
  environment.Set("PULSE_SERVER", "unix:/nowhere");
  environment.Set("XDG_RUNTIME_DIR", "/run/user/4242");
  SoundPlaces places = SoundPlacesHere();
  EXPECT_STREQ(places.sdlAudioDriver, "dummy");
  EXPECT_STREQ(places.pulseServer, "unix:/nowhere");
  EXPECT_STREQ(places.runtimeFolder, "/run/user/4242");
  EXPECT_STREQ(places.alsaDevices, "/dev/snd");
}

}  // namespace
}  // namespace platform
