// The PC speaker on a sound card: a square wave at the frequency last asked
// for, through SDL audio when a device opens. Without one it stays silent,
// and the program's waits stay exactly as long.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace platform {

// ---- The square wave -----------------------------------------------------------

// Loudness of the wave in 16-bit samples: well below full scale, because a
// square wave sounds much louder than its peak suggests.
constexpr int16_t kSpeakerAmplitude = 6000;

// A tone in progress; phase (0..1 of one period) carries from one buffer to
// the next so consecutive buffers join without a step.
struct SquareWave {
  int hertz = 0;  // 0: silence
  double phase = 0;
};

// Fills count mono samples at sampleRate with the wave and advances it.
void FillSquareWave(SquareWave& wave, int sampleRate, int16_t* samples, int count);

// ---- Tone changes in time -----------------------------------------------------

// The program sets the speaker from its thread; the sound card asks for
// samples from another, a buffer at a time. So each change is stamped with
// the monotonic clock when the program makes it and rendered at the sample
// due that much later, plus a fixed latency: every note and every silence
// then lasts as long as the program held it (the coin's 7 ms notes are 7 ms,
// not a buffer's length), whatever the buffer size.
constexpr int64_t kSpeakerLatencyNs = 30'000'000;

class ToneRenderer {
 public:
  explicit ToneRenderer(int sampleRate);

  // The program's side: from atNs (CLOCK_MONOTONIC) on the speaker sounds
  // hertz, 0 for silence. False when the queue is full (the sound card has
  // stopped asking for samples); the change is lost then.
  bool Post(int64_t atNs, int hertz);

  // The sound card's side: fills count samples, asked for at nowNs. The
  // changes are placed on one timeline of samples, anchored when the speaker
  // is silent: a change made at t sounds at the sample the anchor gives, so
  // the spacing of changes is kept to the sample however irregularly the
  // card asks. A change that would be due before the buffer sounds at once.
  void Render(int64_t nowNs, int16_t* samples, int count);

 private:
  struct Change {
    int64_t at;  // ns when posted; sample index once scheduled
    int hertz;
  };
  static constexpr uint32_t kQueueSize = 256;
  void Schedule(const Change& change, int64_t bufferStart, int64_t nowNs);
  int64_t SamplesIn(int64_t ns) const;

  int sampleRate_;
  // Posted changes: written by the program, read by the sound card.
  std::array<Change, kQueueSize> posted_{};
  std::atomic<uint32_t> postedHead_{0}, postedTail_{0};
  // The sound card's own: changes placed on the timeline, in order.
  std::array<Change, kQueueSize> due_{};
  uint32_t dueHead_ = 0, dueCount_ = 0;
  int64_t rendered_ = 0;  // samples rendered so far
  bool anchored_ = false;
  int64_t anchorNs_ = 0, anchorSample_ = 0;
  int64_t lastScheduled_ = 0;
  SquareWave wave_;
};

// ---- Whether the machine can sound at all ---------------------------------------

// Where a sound device shows without opening one. SDL's audio, once started,
// looks for devices in a thread of its own; with no sound card that thread
// sleeps 100 ms while the program waits for it (the window's title settled
// that much later), and SDL itself maps some fifty libraries. So the speaker
// opens SDL's audio only when one of these says a device may answer:
//   a driver named in SDL_AUDIODRIVER (the player's or a test's choice) or a
//   sound server in PULSE_SERVER; a PulseAudio socket (pulse/native) or a
//   PipeWire socket (pipewire-0) in the session's runtime folder, or the
//   system-wide PulseAudio's (/run/pulse/native); an ALSA playback device
//   (pcmC<card>D<device>p) in /dev/snd; an OSS /dev/dsp.
// Looking costs a few system calls; the decision errs on opening.
struct SoundPlaces {
  const char* sdlAudioDriver = nullptr;  // SDL_AUDIODRIVER
  const char* pulseServer = nullptr;     // PULSE_SERVER
  const char* runtimeFolder = nullptr;   // XDG_RUNTIME_DIR
  const char* systemPulse = "/run/pulse/native";
  const char* alsaDevices = "/dev/snd";
  const char* ossDevice = "/dev/dsp";
};
// This process's: the variables from its environment, the system's folders.
SoundPlaces SoundPlacesHere();
bool SoundDeviceLikely(const SoundPlaces& places);

// ---- The speaker ---------------------------------------------------------------

// Opens the default audio device (SDL's audio subsystem only, never video)
// on a thread of its own, and comes back at once: looking for a sound card
// takes a tenth of a second and more (ALSA's probe, and without a card the
// wait for SDL's hot-plug thread), and a device may never answer (output to
// a FIFO nobody reads), so the program's thread never waits for it. True
// when the device is open already; SDL is not even opened when
// SoundDeviceLikely says no. Nothing is printed either way. Safe to call
// again. A front-end opens the speaker once its first screen is up.
bool OpenSpeaker();
// Waits up to timeoutMs for the opening begun to finish; true when the
// device is open then (for tests: the game never waits for it).
bool AwaitSpeaker(int timeoutMs);
// True once OpenSpeaker or CloseSpeaker has been called.
bool SpeakerTried();
// A game that may never sound (the "no sound" switch: only rules read back
// from last night's file can turn the effects on again) leaves the sound
// card alone until its first tone, instead of looking for it at the first
// wait for a key. False for the one who should open it now.
void OpenSpeakerAtFirstTone();
bool SpeakerDueAtKeyWait();
// True from the device's first opening to CloseSpeaker.
bool SpeakerOpen();
// Sounds hertz until the next call; 0 or less is silence. The first tone
// opens the speaker when nobody has tried yet; a tone asked for while the
// device opens is not heard, unless it is still sounding when it is open.
void SpeakerTone(int hertz);
void SpeakerSilence();
// Stops the sound and gives the device back for good. Safe to call twice.
// Called before the speaker was ever opened (a game without sound), it keeps
// SDL's audio from being opened at all; called while the device is still
// opening (it may never be), it does not wait for it.
void CloseSpeaker();

// ---- The device while nothing sounds -------------------------------------------

// An open device keeps SDL's audio thread waking every few milliseconds even
// in silence, so a front-end waiting for a key gives it back after a moment
// of silence; the next tone opens it again.
constexpr int kSpeakerReleaseMs = 1000;
// Milliseconds until the silent device is due to be given back; -1 when there
// is nothing to give back (closed, or a tone sounding).
int SpeakerMsUntilRelease();
// Gives the device back when that time has come.
void ReleaseSpeakerIfIdle();
// A wait for the player may last minutes: gives the silent device back when
// due and returns waitMs (-1: no limit) cut to when the next release is due.
int SpeakerIdleWait(int waitMs);
// The device is open right now.
bool SpeakerDeviceHeld();

}  // namespace platform
