// The bell's square wave.
#include "platform/sdl/bell_tone.h"

namespace platform {

std::vector<std::int16_t> BellTone() {
  const long periods = static_cast<long>(kBellFrequency) * kBellDurationMs / 1000;
  const long count = periods * kBellRate / kBellFrequency;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (long i = 0; i < count; ++i) {
    // The phase of sample i in half periods; the first half of each period is high.
    const long half = i * 2 * kBellFrequency / kBellRate;
    samples[static_cast<std::size_t>(i)] =
        half % 2 == 0 ? kBellLevel : static_cast<std::int16_t>(-kBellLevel);
  }
  return samples;
}

}  // namespace platform
