// SDL's key presses as the PC keys they stand for, with the PC's modifiers.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/console/key_translation.h"

namespace platform {

// A press as the platform's key translation takes it.
struct PressedKey {
  WindowKey key = WindowKey::kOther;
  char letter = 0;  // for kLetter and kDigit
  WindowModifiers modifiers;
};

// Nothing for a modifier or a lock pressed alone, which is no key of the PC's.
std::optional<PressedKey> ReadPressedKey(const SDL_Keysym& keysym);

}  // namespace platform
