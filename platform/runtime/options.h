// The desktop program's command line: what it asks for, where the best-players
// file is kept, and the texts of --help and --version.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Where "lista.dat" is kept: the folder the game is started in, as the game
// always did, or the player's own data folder, which the menu's launcher asks for.
enum class ListPlace { kCurrentFolder, kPlayerFolder };

enum class ProgramAction { kPlay, kHelp, kVersion, kUsageError };

struct ProgramOptions {
  ProgramAction action = ProgramAction::kPlay;
  ListPlace list_place = ListPlace::kCurrentFolder;
  // Started by the desktop menu's launcher: nobody reads standard output, so a
  // run that ends with an error also shows its report in a message box.
  bool from_menu = false;
  // The colours that stay apart with the common colour-vision deficiencies.
  bool accessible_colours = false;
  // The narration (narration.h) written to standard error, one line per event.
  bool narrate = false;
  std::string error;  // what was wrong, for kUsageError
};

// Exit codes of the program itself, apart from the game's own.
inline constexpr int kUsageExitCode = 64;         // a command line it does not take
inline constexpr int kDisplayLostExitCode = 69;   // the display went away during the run
inline constexpr int kPlayerFolderExitCode = 73;  // the player's data folder cannot be made
inline constexpr int kNoMemoryExitCode = 71;      // the run ran out of memory
inline constexpr int kBreakExitCode = 255;        // the console's end after Ctrl-Break

// Parses the arguments after the program's name.
ProgramOptions ParseOptions(std::span<const std::string_view> arguments);

std::string HelpText(std::string_view program);
std::string VersionText(std::string_view version);

// The player's data folder for the game: $XDG_DATA_HOME/cromadivinata, or
// $HOME/.local/share/cromadivinata when XDG_DATA_HOME is unset, empty or not
// absolute. Nothing when neither gives an absolute folder. Arguments are the
// variables' values (null when unset).
std::optional<std::string> PlayerFolder(const char* xdg_data_home, const char* home);

// Makes the folder (and its missing parents, private to the player) and enters
// it. Returns an empty text, or what went wrong.
std::string EnterFolder(const std::string& folder);

}  // namespace platform
