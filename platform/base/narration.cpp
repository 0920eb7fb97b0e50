// Narration lines to the host, in UTF-8, and the tries kept for R and T.
#include "platform/base/narration.h"

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/base/host.h"

namespace platform {
namespace {

constexpr Cp437Text kNoTriesYet{"Todavía no hay intentos."};

// The current board's tries, in code page 437.
std::vector<std::string> tries;

void Tell(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return;
  CurrentHost().Narrate(Cp437ToUtf8(text));
}

}  // namespace

void NarrateLastTry() { Tell(tries.empty() ? kNoTriesYet.View() : tries.back()); }

void NarrateAllTries() {
  if (tries.empty()) Tell(kNoTriesYet);
  for (const std::string& line : tries) Tell(line);
}

void WriteNarrationLine(std::FILE* stream, std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

void ResetNarration() { tries.clear(); }

}  // namespace platform

void Narrate(std::string_view text) { platform::Tell(text); }

void NarrateTry(std::string_view text) {
  platform::tries.emplace_back(text);
  platform::Tell(text);
}

void ForgetTries() { platform::tries.clear(); }
