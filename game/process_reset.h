// A fresh process: the state of every module, the platform's and the game's.
#pragma once

// Every module back to its state at the start of a process: the platform's
// modules (platform::ResetPlatformProcess), the records file's handle and lock
// wait, the driver directory, and Game. A process that plays more than one run
// (the tests, the fuzzers, the benchmarks) calls it before each.
void ResetProcess();
