// The window as the game's screens see it: whether the player asked to close it.
// The input queues behind this stay the platform's and its hosts' business.
#pragma once

namespace platform {

// The window's close was asked for, and no key typed before it is still waiting:
// a text screen has read all that the player typed first, and may now end.
bool CloseAskedNoKeyWaiting();
// The window's close was asked for, and no mouse event that came before it is
// still waiting: a click made just before the close is still read first.
bool CloseAskedNoClickWaiting();

}  // namespace platform
