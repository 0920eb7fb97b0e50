// What a failed run's message box says beyond the report: what the error means,
// what to do, the file or folder concerned, and the text wrapped to a width.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/concern.h"

namespace platform {

// The error a run's end is explained by: the graphics result (negative, as in
// graphics.h) when graphics failed to start last, else the exit code.
int ErrorToExplain(int exit_code, const Concern& concern);

// In Spanish, what error means and what the player can do, and on a line of its
// own the file or folder concerned when path names one (empty: none known). An
// error of the run time starts with its three digits, as its report does. Empty
// for an error with nothing to say.
std::string ExplainError(int error, std::string_view path);

// The text with each line broken at spaces into lines of at most columns
// characters (code points, not bytes); a word longer than that is broken too,
// after a path separator where one fits. Line ends of the text are kept.
std::string WrapText(std::string_view utf8, std::size_t columns);

// What the box of a run that ended with exit_code shows: the report the console
// holds (or a line with the code when it holds none), a blank line and the
// explanation, with the concerned path made whole from the current folder.
std::string ReportBoxText(int exit_code);
// The same for an error met before the game starts, whose report is text.
std::string StartErrorBoxText(std::string_view text, int exit_code);

}  // namespace platform
