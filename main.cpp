// Entry point of the game: the command line, then the SDL host around the game's main block.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "game/main_block.h"
#include "game/process_reset.h"
#include "platform/base/host.h"
#include "platform/base/system.h"
#include "platform/runtime/options.h"
#include "platform/sdl/sdl_host.h"
#include "window_icon_pixels.h"

#ifndef CROMADIVINATA_VERSION
#error "CROMADIVINATA_VERSION must give the game's version"
#endif

namespace {

// The window's icon, drawn at build time by the game's icon art, so that the
// start-up neither draws the board nor scales it.
void GiveTheWindowItsIcon(platform::SdlHost& host) {
  if (!host.HasDisplay()) return;
  host.SetWindowIcon(WindowIconPixels, WindowIconSize);
}

void Say(std::FILE* stream, const std::string& text) {
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}

// The window's host once it is made, for the report of a run out of memory.
platform::SdlHost* running_host = nullptr;

// A failed allocation ends the run here, with its report, instead of throwing:
// the C++ run time takes its room for a thrown exception at start-up, and a
// start-up already that short of memory got none, so a bad_alloc thrown then
// would end the process in std::terminate with no word of ours. Ending here is
// as safe for lista.dat as a kill, which its store is made to survive. The
// report takes no allocation of its own.
void EndForWantOfMemory() {
  static bool ending = false;
  if (ending) std::_Exit(platform::kNoMemoryExitCode);  // the message box found no room
  ending = true;
  std::fputs("cromadivinata: not enough memory, so the game cannot go on\n", stderr);
  if (running_host != nullptr) running_host->EndProcess(platform::kNoMemoryExitCode);
  std::exit(platform::kNoMemoryExitCode);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_new_handler(EndForWantOfMemory);
  platform::OpenStandardDescriptors();
  platform::IgnoreClosedPipes();
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const platform::ProgramOptions options = platform::ParseOptions(arguments);
  switch (options.action) {
    case platform::ProgramAction::kHelp:
      Say(stdout, platform::HelpText("cromadivinata"));
      return 0;
    case platform::ProgramAction::kVersion:
      Say(stdout, platform::VersionText(CROMADIVINATA_VERSION));
      return 0;
    case platform::ProgramAction::kUsageError:
      Say(stderr,
          "cromadivinata: " + options.error + "\nTry 'cromadivinata --help' for the options.\n");
      return platform::kUsageExitCode;
    case platform::ProgramAction::kPlay:
      break;
  }
  if (options.list_place == platform::ListPlace::kPlayerFolder) {
    const auto folder = platform::PlayerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    const std::string problem =
        folder ? platform::EnterFolder(*folder)
               : "neither XDG_DATA_HOME nor HOME names a folder for the best players";
    if (!problem.empty()) {
      const std::string text = "cromadivinata: " + problem + "\n";
      Say(stderr, text);
      if (options.from_menu) platform::ShowStartErrorBox(text, platform::kPlayerFolderExitCode);
      return platform::kPlayerFolderExitCode;
    }
  }
  ResetProcess();
  platform::SdlHost host;
  host.SetReportInMessageBox(options.from_menu || !platform::kReportsReachATerminal);
  if (options.accessible_colours) host.SetPalette(platform::PaletteChoice::kAccessible);
  host.SetNarrate(options.narrate);
  platform::SetHost(&host);
  running_host = &host;
  GiveTheWindowItsIcon(host);
  MainBlock();
}
