// The end-of-game dialogs drawn over the board: won, and lost after ten tries.
#pragma once

// Stops the game's clock, shows the tries and the time taken, and waits for
// one of its three buttons; sets QuitRequested or ShowBestRequested.
void ShowWinDialog();
// Asks what to do next with the same three buttons.
void ShowLossDialog();
