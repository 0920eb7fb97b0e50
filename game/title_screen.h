// The opening text screen: credits, rules, the player's name and the first choice.
#pragma once

// Sets Game.PlayerName from the typed line, and Game.ShowBestRequested when the
// player asks for the list (G) instead of a game (Enter). The window's close
// ends the run here, with exit code 0 and no game.
void ShowTitleScreen();
