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
#include <pthread.h>

#include <csignal>

#include "platform/quiet_stderr.h"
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

// Opening the device, on a thread of its own: a sound device may take a
// tenth of a second to open, or never come back (ALSA's output to a FIFO
// nobody reads, SDL's disk driver writing to one), and the program's thread
// must stay free to end the game on a signal. Tones asked for meanwhile are
// not heard; the one sounding when the device opens is.
enum Opening : int { kNotOpening, kOpening, kOpened, kFailed };
std::atomic<int> opening{kNotOpening};

// Written by the opening thread until it is done, then the program's. The
// renderer is a plain pointer: a device still opening when the program
// ends may start calling FillAudio while exit() runs, and finds it there.
ToneRenderer* renderer = nullptr;
SDL_AudioDeviceID device = 0;
bool subsystemUp = false;

// The program's own.
int programHertz = 0;      // what the program last asked for
bool tried = false;        // OpenSpeaker or CloseSpeaker has been called
bool atFirstTone = false;  // OpenSpeakerAtFirstTone
bool available = false;    // a device opened when the speaker was opened
int64_t silentSinceMs = 0;

void FillAudio(void*, Uint8* stream, int length) {
  renderer->Render(MonotonicNs(), reinterpret_cast<int16_t*>(stream),
                   length / static_cast<int>(sizeof(int16_t)));
}

bool OpenDevice() {
  // The sound libraries underneath SDL (ALSA in particular) complain on
  // stderr when there is no sound card, in the middle of the game's screen.
  QuietStderr quiet;
  if (!subsystemUp) {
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
  renderer = new ToneRenderer(want.freq);
  SDL_AudioDeviceID opened =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (opened == 0) {
    delete renderer;
    renderer = nullptr;
    return false;
  }
  if (have.freq != want.freq) {
    SDL_LockAudioDevice(opened);
    delete renderer;
    renderer = new ToneRenderer(have.freq);
    SDL_UnlockAudioDevice(opened);
  }
  device = opened;
  SDL_PauseAudioDevice(device, 0);
  return true;
}

int OpenOnItsThread(void*) {
  opening.store(OpenDevice() ? kOpened : kFailed, std::memory_order_release);
  return 0;
}

// Starts opening the device; the program goes on at once.
void StartOpening() {
  // The program handles its own signals; SDL must not take SIGINT/SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Talmorex Video Poker");
  opening = kOpening;
  // The thread and those it starts (SDL's audio thread, the sound server's)
  // take every signal blocked: the signals that end the program are the
  // program's thread's (and the watchdog's).
  sigset_t all, previous;
  sigfillset(&all);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&all, sig);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  // One of SDL's own: SDL keeps data for each thread that calls it, which
  // it gives back only at the end of its own threads.
  if (SDL_Thread* thread = SDL_CreateThread(OpenOnItsThread, "talmorex-speaker", nullptr))
    SDL_DetachThread(thread);
  else opening = kFailed;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void CloseDevice() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  delete renderer;
  renderer = nullptr;
}

// Takes in an opening that has finished; false while one is under way (the
// device and the renderer are the opening thread's until it ends).
bool OpeningDone() {
  switch (opening.load(std::memory_order_acquire)) {
    case kOpening: return false;
    case kOpened:
      opening = kNotOpening;
      available = true;
      silentSinceMs = MonotonicMs();
      if (programHertz != 0) renderer->Post(MonotonicNs(), programHertz);
      return true;
    case kFailed:
      opening = kNotOpening;
      CloseSpeaker();  // none there, or the device went away: silent from now on
      return true;
    default: return true;
  }
}

}  // namespace

bool OpenSpeaker() {
  if (!OpeningDone()) return false;
  if (available) return device != 0;
  tried = true;
  if (!subsystemUp && !SoundDeviceLikely(SoundPlacesHere())) {
    CloseSpeaker();
    return false;
  }
  StartOpening();
  return false;
}

bool AwaitSpeaker(int timeoutMs) {
  const int64_t deadline = MonotonicMs() + timeoutMs;
  while (opening.load(std::memory_order_acquire) == kOpening && MonotonicMs() < deadline) {
    timespec pause{0, 1'000'000};
    nanosleep(&pause, nullptr);
  }
  return OpeningDone() && available && device != 0;
}

bool SpeakerTried() { return tried; }
void OpenSpeakerAtFirstTone() { atFirstTone = true; }
bool SpeakerDueAtKeyWait() { return !tried && !atFirstTone; }

bool SpeakerOpen() { return OpeningDone() && available; }

void SpeakerTone(int hertz) {
  if (hertz <= 0) {
    SpeakerSilence();
    return;
  }
  programHertz = hertz;
  if (!tried) OpenSpeaker();
  if (!OpeningDone()) return;
  // Given back while it was silent: opened again, on its thread.
  if (available && device == 0) {
    StartOpening();
    return;
  }
  if (device != 0) renderer->Post(MonotonicNs(), hertz);
}

void SpeakerSilence() {
  if (programHertz == 0) return;
  programHertz = 0;
  silentSinceMs = MonotonicMs();
  if (OpeningDone() && device != 0) renderer->Post(MonotonicNs(), 0);
}

int SpeakerMsUntilRelease() {
  if (!OpeningDone() || device == 0 || programHertz != 0) return -1;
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

bool SpeakerDeviceHeld() { return OpeningDone() && device != 0; }

void CloseSpeaker() {
  tried = true;
  programHertz = 0;
  available = false;
  if (opening.load(std::memory_order_acquire) == kOpening) {
    // Still opening at the end of the program: it is left to itself (the
    // process ends under it), and stderr, quiet while it opens, is back for
    // the messages after the end.
    QuietStderr::Restore();
    return;
  }
  CloseDevice();
  if (subsystemUp) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp = false;
  }
}

#else  // built without SDL: the speaker is always silent

bool OpenSpeaker() { return false; }
bool AwaitSpeaker(int) { return false; }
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
