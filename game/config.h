// The game's one setting: the directory of the graphics driver and font files.
#pragma once

#include <string>
#include <string_view>

// The directory that InitGraph loads "EGAVGA.BGI", "TRIP.CHR" and "SANS.CHR"
// from, ending with a separator, fixed when the game is built: an absolute path,
// or one relative to the executable's folder.
std::string_view DriverDirectory();

// For tests only: makes DriverDirectory() answer directory instead of the
// built-in one, until ResetDriverDirectory(). The game never calls it.
void SetDriverDirectoryForTests(std::string directory);
// Back to the built-in directory, as in a fresh process (ResetProcess).
void ResetDriverDirectory();
