// The desktop program's command line, its help and the player's data folder.
#include "platform/runtime/options.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

// One row per option: adding an option is adding a row (and its field).
struct OptionRow {
  // Compared whole with the argument, so "--help=x" or a shortened "--acc" matches no row.
  std::string_view name;
  std::string_view help;
  // A plain function pointer keeps the table constexpr; the rows' lambdas convert to it only
  // because they capture nothing.
  void (*apply)(ProgramOptions&);
};

// The help lists the rows in this order. --here and --player-folder write the same field, so when
// both are given the later one on the command line wins.
constexpr OptionRow kOptionRows[] = {
    {"--here",
     "keep the best players, \"lista.dat\", in the folder the game is started in (the "
     "default)",
     [](ProgramOptions& o) { o.list_place = ListPlace::kCurrentFolder; }},
    {"--player-folder", "keep them in the player's data folder (below)",
     [](ProgramOptions& o) { o.list_place = ListPlace::kPlayerFolder; }},
    {"--menu",
     "started from the desktop menu: a run that ends with an error also shows its report in a "
     "message box",
     [](ProgramOptions& o) { o.from_menu = true; }},
    {"--accessible",
     "show the pegs in colours that stay apart with the common colour-vision deficiencies, "
     "and the dialogs' text darker on their grey panel (Alt+C in the window switches them on "
     "and off)",
     [](ProgramOptions& o) { o.accessible_colours = true; }},
    {"--narrate",
     "write what the screen shows to standard error, one line per event, in Spanish, for a "
     "terminal's screen reader",
     [](ProgramOptions& o) { o.narrate = true; }},
    {"--help", "show this help and end",
     [](ProgramOptions& o) { o.action = ProgramAction::kHelp; }},
    {"--version", "show the version and end",
     [](ProgramOptions& o) { o.action = ProgramAction::kVersion; }},
};

// Column where the help words start, and the longest line allowed, which leaves 79 - 20 = 59
// characters for words.
constexpr std::size_t kHelpColumn = 20;
constexpr std::size_t kHelpWidth = 79;

}  // namespace

// Every element is taken as an option, so the caller leaves the program's name out. Rows are
// applied from left to right and --help does not stop the loop: "--help --bad" still ends as a
// usage error, while "--help --version" ends as kVersion.
ProgramOptions ParseOptions(std::span<const std::string_view> arguments) {
  ProgramOptions options;
  for (const std::string_view argument : arguments) {
    const OptionRow* row = nullptr;
    for (const OptionRow& candidate : kOptionRows) {
      if (candidate.name == argument) row = &candidate;
    }
    if (row == nullptr) {
      options.action = ProgramAction::kUsageError;
      // A lone "-" counts as an option, an empty argument as an unexpected one. Whatever earlier
      // arguments set stays in the returned options.
      options.error = argument.starts_with('-')
                          ? "unknown option '" + std::string(argument) + "'"
                          : "unexpected argument '" + std::string(argument) + "'";
      return options;
    }
    row->apply(options);
  }
  return options;
}

std::string HelpText(std::string_view program) {
  std::string text = "Usage: " + std::string(program) + " [OPTION]...\n";
  text +=
      "Cromadivinata, a code-breaking game with Spanish screens: find the hidden row of\n"
      "five colours in ten tries.\n\nOptions:\n";
  for (const OptionRow& row : kOptionRows) {
    std::string line = "  " + std::string(row.name);
    // The max keeps resize from ever cutting a name and leaves at least two spaces after it: "
    // --here" grows from 8 to 20 characters, while a name of 17 or more would push its first words
    // past the column.
    line.resize(std::max(kHelpColumn, line.size() + 2), ' ');
    // The help wraps at word ends, its lines aligned, within a terminal's width.
    std::string_view words = row.help;
    bool first_word = true;
    while (!words.empty()) {
      const std::size_t space = words.find(' ');
      const std::string_view word = words.substr(0, space);
      // The last word needs its own case: npos + 1 wraps to 0, so substr would return the same
      // words again and the loop would not end.
      words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
      // The 1 is the space before the word, and a line of exactly 79 is kept. The first word on a
      // line skips the test, so a word longer than 59 overruns the width instead of leaving an
      // empty line before it.
      if (!first_word && line.size() + 1 + word.size() > kHelpWidth) {
        text += line + "\n";
        line.assign(kHelpColumn, ' ');
        first_word = true;
      }
      if (!first_word) line += ' ';
      line += word;
      first_word = false;
    }
    // The loop writes a line only when the next word does not fit, so the last one is still held
    // here.
    text += line + "\n";
  }
  // The folder named in this text is the one PlayerFolder builds; the two have to change together.
  text +=
      "\nThe best players are kept in \"lista.dat\" in the folder the game is\n"
      "started in. The desktop menu's entry starts it with --player-folder, so a\n"
      "game started from the menu keeps them in the player's data folder,\n"
      "$XDG_DATA_HOME/cromadivinata, or ~/.local/share/cromadivinata when\n"
      "XDG_DATA_HOME is unset or not absolute; "
      "it is created when missing.\n";
  text +=
      "\nIn the window, Alt+Enter switches fullscreen on and off, and Alt+C the\n"
      "accessible colours.\n";
  // Plain text, tied to no constant: a changed exit code has to be changed here by hand.
  text +=
      "\nSIGTERM and SIGHUP act as closing the window: a win in its dialog is still\n"
      "filed. SIGINT (Ctrl+C) is Ctrl-Break.\n"
      "\nExit codes:\n"
      "  0    a normal end (\"Salir\", S, or the window closed), or no display at\n"
      "       all (the reason on standard error)\n"
      "  1    \"No hay mouse instalado\": a pointer service that does not answer its\n"
      "       reset; the window always answers, so this program never ends so\n"
      "  2    graphics could not start (\"Error de graficas: \" and the reason)\n"
      "  2, 3, 4, 5, 6, 8, 100, 101\n"
      "       a file operation failed: \"Runtime error NNN at SSSS:OOOO.\" on standard\n"
      "       output, NNN the code: 2 not found (a link to no file), 3 a part of the\n"
      "       path not a folder, 4 too many open files, 5 access denied or the list\n"
      "       held by another game over 5 s, 6 a bad handle, 8 no memory for the\n"
      "       system, 100 \"lista.dat\" cut short or unreadable, 101 the disk full or\n"
      "       a write that failed\n"
      "  64   the command line was not understood\n"
      "  69   the display went away during the run (a win in its dialog is filed first)\n"
      "  71   not enough memory or file descriptors to go on (at start-up too)\n"
      "  73   the player's data folder could not be made or entered\n"
      "  255  Ctrl-Break: Ctrl+Pause in the window, Ctrl+C in the terminal\n";
  return text;
}

std::string VersionText(std::string_view version) {
  return "cromadivinata " + std::string(version) + "\n";
}

// Only builds the path and creates nothing. An unset, empty or relative value is passed over:
// "data" with a home of "/home/user" gives "/home/user/.local/share/cromadivinata". Without an
// absolute path in either, there is no folder to name.
std::optional<std::string> PlayerFolder(const char* xdg_data_home, const char* home) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
    return std::string(xdg_data_home) + "/cromadivinata";
  }
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/cromadivinata";
  return std::nullopt;
}

// Returns an empty string on success, else the message to show. Success moves the whole process
// into the folder, so relative paths opened afterwards resolve there. Folders already made stay
// when a later step fails.
std::string EnterFolder(const std::string& folder) {
#if defined(_WIN32)
  // With an error_code a failure of the file system comes back as a value rather than an
  // exception, and a folder that already exists is no error.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot make " + folder + ": " + error.message();
#else
  // Folders made for the player's data are private to the player, from their
  // first moment; parents that exist keep their modes.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    // The search starts at 1 to skip the root's slash, so "/a/b" gives "/a" and then, with slash
    // at npos, the whole "/a/b".
    const std::string part = folder.substr(0, slash);
    // EEXIST is also what a plain file of that name gives; it then fails at the next part or on
    // entering the folder.
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return "cannot make " + part + ": " + std::strerror(errno);
    }
    if (slash == std::string::npos) break;
  }
#endif
  std::error_code error_entering;
  std::filesystem::current_path(folder, error_entering);
  if (error_entering) return "cannot enter " + folder + ": " + error_entering.message();
  return {};
}

}  // namespace platform
