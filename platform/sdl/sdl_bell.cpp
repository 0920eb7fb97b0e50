// The bell's audio device, opened when a bell first rings.
#include "platform/sdl/sdl_bell.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/base/host.h"
#include "platform/base/system.h"
#include "platform/sdl/bell_tone.h"

namespace platform {
namespace {

// An open audio device keeps a thread of SDL's awake, so the bell's device is
// closed this long after the last bell; a burst of bells keeps it open.
constexpr std::uint64_t kBellKeptOpenMs = 2000;
// How often a device that still plays after that is looked at again.
constexpr int kBellRecheckMs = 100;

// SDL's audio, started for the bell alone.
class AudioSubsystem {
 public:
  AudioSubsystem() : started_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
  ~AudioSubsystem() {
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;
  bool Started() const { return started_; }

 private:
  const bool started_;
};

}  // namespace

class SdlBell::Device {
 public:
  Device() {
    if (!audio_.Started()) return;
    SDL_AudioSpec want{};
    want.freq = kBellRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id_ != 0) SDL_PauseAudioDevice(id_, 0);
  }
  ~Device() {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
  }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  SDL_AudioDeviceID Id() const { return id_; }

 private:
  AudioSubsystem audio_;  // first: it stops after the device closes
  SDL_AudioDeviceID id_ = 0;
};

SdlBell::SdlBell() = default;
SdlBell::~SdlBell() = default;

void SdlBell::Ring() {
  if (failed_) return;
  if (device_ == nullptr) {
    // Opened only when a bell first rings: most runs never ring one, and
    // reaching the sound server would cost every start-up time.
    device_ = std::make_unique<Device>();
    if (device_->Id() == 0) {
      device_.reset();
      failed_ = true;  // without sound the bell stays silent
      return;
    }
  }
  static const std::vector<std::int16_t> tone = BellTone();
  const auto bytes = static_cast<Uint32>(tone.size() * sizeof(std::int16_t));
  // A bell rung while one still sounds is part of it: a burst of bells must not
  // stack up to ring on for seconds.
  if (SDL_GetQueuedAudioSize(device_->Id()) > 0) return;
  SDL_QueueAudio(device_->Id(), tone.data(), bytes);
  close_ms_ = SteadyMs() + kBellKeptOpenMs;
}

int SdlBell::WaitTimeout(int timeout_ms) {
  if (device_ == nullptr) return timeout_ms;
  const std::uint64_t now_ms = SteadyMs();
  if (now_ms >= close_ms_ && SDL_GetQueuedAudioSize(device_->Id()) == 0) {
    Close();
    return timeout_ms;
  }
  const int left_ms =
      now_ms >= close_ms_
          ? kBellRecheckMs
          : static_cast<int>(std::min<std::uint64_t>(close_ms_ - now_ms, kBellKeptOpenMs));
  return timeout_ms == kWaitForever ? left_ms : std::min(timeout_ms, left_ms);
}

void SdlBell::Close() { device_.reset(); }

}  // namespace platform
