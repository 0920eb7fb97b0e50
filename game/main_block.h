// The process entry of the game: start-up, the loop of passes, shut-down.
#pragma once

// Runs the whole game on the current host. Never returns: every run ends in
// EndProgram (a normal end included).
[[noreturn]] void MainBlock();
