// The console's bell in the window: a short tone queued on an audio device that
// opens at the first bell and closes once the bell has been quiet a while.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class SdlBell {
 public:
  SdlBell();
  ~SdlBell();
  SdlBell(const SdlBell&) = delete;
  SdlBell& operator=(const SdlBell&) = delete;

  // Queues the tone and returns at once; silent when no audio device opens.
  void Ring();
  // The wait's timeout, shortened so that the device closes once it has been
  // quiet for a while; the device closes here when that time has come.
  int WaitTimeout(int timeout_ms);
  // Closes the device now.
  void Close();

 private:
  class Device;  // SDL's audio and the device open on it, closed together
  std::unique_ptr<Device> device_;
  bool failed_ = false;
  std::uint64_t close_ms_ = 0;  // on the steady clock (SteadyMs)
};

}  // namespace platform
