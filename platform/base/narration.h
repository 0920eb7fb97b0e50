// Narration: what the game's drawing steps tell a player who does not see the screen.
#pragma once

#include <cstdio>
#include <string_view>

// One line that the screen now shows, in code page 437; the host gets it as
// UTF-8 (Host::Narrate). Trailing spaces go, and an empty line is not told.
void Narrate(std::string_view text);
// The line of a finished try: told, and kept for R (the last one again) and
// T (every one so far).
void NarrateTry(std::string_view text);
// A new board: the tries kept so far are forgotten.
void ForgetTries();

namespace platform {

// R and T on a screen whose boxes answer keys.
void NarrateLastTry();
void NarrateAllTries();

// One line as --narrate writes it: the UTF-8 text and a line end, flushed, so
// that a terminal's reader follows the game as it goes.
void WriteNarrationLine(std::FILE* stream, std::string_view utf8);

// Back to a fresh process (tests).
void ResetNarration();

}  // namespace platform
