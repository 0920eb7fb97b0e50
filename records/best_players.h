// The best-players screen: the ten best results of "lista.dat" on the text screen.
#pragma once

// Lists the ten best and waits for Enter (play on) or S (leave, QuitRequested).
// Clears ShowBestRequested in every case.
void ShowBestPlayers();
