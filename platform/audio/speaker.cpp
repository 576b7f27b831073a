#include "platform/audio/speaker.h"

#include "platform/sound.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#ifdef TALMOREX_HAVE_SDL
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#endif

namespace platform {

// ---- The square wave -----------------------------------------------------------

void FillSquareWave(SquareWave& wave, int sampleRate, int16_t* samples, int count) {
  if (wave.hertz <= 0 || sampleRate <= 0) {
    for (int i = 0; i < count; ++i) samples[i] = 0;
    return;
  }
  double step = static_cast<double>(wave.hertz) / sampleRate;
  for (int i = 0; i < count; ++i) {
    samples[i] = wave.phase < 0.5 ? kSpeakerAmplitude : -kSpeakerAmplitude;
    wave.phase += step;
    wave.phase -= std::floor(wave.phase);
  }
}

// ---- Tone changes in time -----------------------------------------------------

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;
// How far the timeline may drift from the clock (the card's clock and the
// machine's are never quite the same) before it is anchored anew, which is
// done only in silence so no note changes its length. The card's requests
// come a few milliseconds early or late on a busy machine: that alone must
// not move the timeline, or the gaps inside a cue would change with it.
constexpr int64_t kDriftToleranceNs = 15'000'000;

}  // namespace

ToneRenderer::ToneRenderer(int sampleRate) : sampleRate_(sampleRate) {}

bool ToneRenderer::Post(int64_t atNs, int hertz) {
  uint32_t tail = postedTail_.load(std::memory_order_relaxed);
  if (tail - postedHead_.load(std::memory_order_acquire) >= kQueueSize) return false;
  posted_[tail % kQueueSize] = Change{atNs, hertz};
  postedTail_.store(tail + 1, std::memory_order_release);
  return true;
}

int64_t ToneRenderer::SamplesIn(int64_t ns) const { return ns * sampleRate_ / kNsPerSecond; }

void ToneRenderer::Schedule(const Change& change, int64_t bufferStart, int64_t nowNs) {
  // Where the change belongs if the buffer being filled sounds now + latency.
  int64_t ideal = bufferStart + SamplesIn(change.at + kSpeakerLatencyNs - nowNs);
  int64_t onTimeline = anchorSample_ + SamplesIn(change.at - anchorNs_);
  bool silent = wave_.hertz == 0 && dueCount_ == 0;
  int64_t drift = onTimeline > ideal ? onTimeline - ideal : ideal - onTimeline;
  if (!anchored_ || (silent && drift > SamplesIn(kDriftToleranceNs))) {
    anchored_ = true;
    anchorNs_ = change.at;
    anchorSample_ = std::max(ideal, bufferStart);
    onTimeline = anchorSample_;
  }
  int64_t at = std::max({onTimeline, bufferStart, lastScheduled_});
  lastScheduled_ = at;
  if (dueCount_ == kQueueSize) return;  // cannot happen: the posted queue is as small
  due_[(dueHead_ + dueCount_++) % kQueueSize] = Change{at, change.hertz};
}

void ToneRenderer::Render(int64_t nowNs, int16_t* samples, int count) {
  const int64_t start = rendered_;
  uint32_t head = postedHead_.load(std::memory_order_relaxed);
  const uint32_t tail = postedTail_.load(std::memory_order_acquire);
  for (; head != tail; ++head) Schedule(posted_[head % kQueueSize], start, nowNs);
  postedHead_.store(head, std::memory_order_release);

  int done = 0;
  while (done < count) {
    int until = count;
    if (dueCount_ > 0) {
      const Change& next = due_[dueHead_];
      if (next.at <= start + done) {
        // A note starts at the top of its wave, as the speaker's cone does.
        if (wave_.hertz == 0 && next.hertz > 0) wave_.phase = 0;
        wave_.hertz = next.hertz;
        dueHead_ = (dueHead_ + 1) % kQueueSize;
        --dueCount_;
        continue;
      }
      until = static_cast<int>(std::min<int64_t>(count, next.at - start));
    }
    FillSquareWave(wave_, sampleRate_, samples + done, until - done);
    done = until;
  }
  rendered_ += count;
}

// ---- Whether the machine can sound at all ---------------------------------------

namespace {

bool Named(const char* value) { return value != nullptr && *value != '\0'; }

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// An ALSA playback device: pcmC0D0p, not the capture devices (...c).
bool HasAlsaPlayback(const char* folder) {
  DIR* directory = opendir(folder);
  if (directory == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(directory)) {
    const char* name = entry->d_name;
    size_t length = std::strlen(name);
    if (std::strncmp(name, "pcmC", 4) == 0 && length > 4 && name[length - 1] == 'p') {
      found = true;
      break;
    }
  }
  closedir(directory);
  return found;
}

}  // namespace

SoundPlaces SoundPlacesHere() {
  SoundPlaces places;
  places.sdlAudioDriver = std::getenv("SDL_AUDIODRIVER");
  places.pulseServer = std::getenv("PULSE_SERVER");
  places.runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
  return places;
}

bool SoundDeviceLikely(const SoundPlaces& places) {
  if (Named(places.sdlAudioDriver) || Named(places.pulseServer)) return true;
  if (Named(places.runtimeFolder)) {
    std::string folder = places.runtimeFolder;
    if (Exists(folder + "/pulse/native") || Exists(folder + "/pipewire-0")) return true;
  }
  if (Named(places.systemPulse) && Exists(places.systemPulse)) return true;
  if (Named(places.alsaDevices) && HasAlsaPlayback(places.alsaDevices)) return true;
  return Named(places.ossDevice) && Exists(places.ossDevice);
}

// ---- The speaker ---------------------------------------------------------------

#ifdef TALMOREX_HAVE_SDL

namespace {

// The program posts its tone changes; SDL's audio thread renders them.
std::unique_ptr<ToneRenderer> renderer;
int programHertz = 0;      // what the program last asked for
bool tried = false;        // OpenSpeaker or CloseSpeaker has been called
bool atFirstTone = false;  // OpenSpeakerAtFirstTone
bool available = false;    // a device opened when the speaker was opened
bool subsystemUp = false;
SDL_AudioDeviceID device = 0;
int64_t silentSinceMs = 0;

void FillAudio(void*, Uint8* stream, int length) {
  renderer->Render(MonotonicNs(), reinterpret_cast<int16_t*>(stream),
                   length / static_cast<int>(sizeof(int16_t)));
}

// The sound libraries underneath SDL (ALSA in particular) complain on stderr
// when there is no sound card; on a terminal that would land in the middle of
// the game's screen, so stderr points at /dev/null while the device opens.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// Threads started while the device opens (SDL's, the sound server's) take
// the signal mask of the thread that starts them. With the signals that end
// the program blocked meanwhile, those threads never receive them, so they
// always reach the main thread and wake it from its wait for a key.
class SignalsKeptFromNewThreads {
 public:
  SignalsKeptFromNewThreads() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~SignalsKeptFromNewThreads() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsKeptFromNewThreads(const SignalsKeptFromNewThreads&) = delete;
  SignalsKeptFromNewThreads& operator=(const SignalsKeptFromNewThreads&) = delete;

 private:
  sigset_t previous_;
};

bool OpenDevice() {
  if (!subsystemUp && !SoundDeviceLikely(SoundPlacesHere())) return false;
  QuietStderr quiet;
  SignalsKeptFromNewThreads signals;
  if (!subsystemUp) {
    // The program handles its own signals; SDL must not take SIGINT/SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Talmorex Video Poker");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemUp = true;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  // 10 ms a buffer: well inside the latency, and a whole number of
  // milliseconds, which SDL's disk driver (used to check the sound) paces by.
  want.samples = 480;
  want.callback = FillAudio;
  SDL_AudioSpec have{};
  // The callback may run as soon as the device opens: the renderer is there
  // first, for the rate the device is likely to take.
  renderer = std::make_unique<ToneRenderer>(want.freq);
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    renderer.reset();
    return false;
  }
  if (have.freq != want.freq) {
    SDL_LockAudioDevice(device);
    renderer = std::make_unique<ToneRenderer>(have.freq);
    SDL_UnlockAudioDevice(device);
  }
  silentSinceMs = MonotonicMs();
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void CloseDevice() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  renderer.reset();
}

}  // namespace

bool OpenSpeaker() {
  if (available) return true;
  tried = true;
  available = OpenDevice();
  if (!available) CloseSpeaker();
  return available;
}

bool SpeakerTried() { return tried; }
void OpenSpeakerAtFirstTone() { atFirstTone = true; }
bool SpeakerDueAtKeyWait() { return !tried && !atFirstTone; }

bool SpeakerOpen() { return available; }

void SpeakerTone(int hertz) {
  if (hertz <= 0) {
    SpeakerSilence();
    return;
  }
  if (!tried) OpenSpeaker();
  if (available && device == 0 && !OpenDevice()) {
    CloseSpeaker();  // the device went away: silent from now on
    return;
  }
  if (device != 0) renderer->Post(MonotonicNs(), hertz);
  programHertz = hertz;
}

void SpeakerSilence() {
  if (programHertz == 0) return;
  programHertz = 0;
  if (device != 0) renderer->Post(MonotonicNs(), 0);
  silentSinceMs = MonotonicMs();
}

int SpeakerMsUntilRelease() {
  if (device == 0 || programHertz != 0) return -1;
  return static_cast<int>(std::max<int64_t>(0, silentSinceMs + kSpeakerReleaseMs - MonotonicMs()));
}

void ReleaseSpeakerIfIdle() {
  if (SpeakerMsUntilRelease() == 0) CloseDevice();
}

int SpeakerIdleWait(int waitMs) {
  ReleaseSpeakerIfIdle();
  const int release = SpeakerMsUntilRelease();
  if (release < 0) return waitMs;
  return waitMs < 0 ? release : std::min(waitMs, release);
}

bool SpeakerDeviceHeld() { return device != 0; }

void CloseSpeaker() {
  tried = true;
  programHertz = 0;
  CloseDevice();
  available = false;
  if (subsystemUp) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp = false;
  }
}

#else  // built without SDL: the speaker is always silent

bool OpenSpeaker() { return false; }
bool SpeakerTried() { return true; }
void OpenSpeakerAtFirstTone() {}
bool SpeakerDueAtKeyWait() { return false; }
bool SpeakerOpen() { return false; }
void SpeakerTone(int) {}
void SpeakerSilence() {}
int SpeakerMsUntilRelease() { return -1; }
void ReleaseSpeakerIfIdle() {}
int SpeakerIdleWait(int waitMs) { return waitMs; }
bool SpeakerDeviceHeld() { return false; }
void CloseSpeaker() {}

#endif

}  // namespace platform
