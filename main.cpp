// Entry point of the game: the SDL host around the game's main block.
int main() { return 0; }
