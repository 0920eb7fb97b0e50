// The key mapping of the SDL window: SDL's key codes, scan codes and modifiers
// as the PC's keys.
#include "platform/sdl/sdl_keys.h"

#include "platform/sdl/sdl_system.h"

namespace platform {
namespace {

// Reads one SDL key press into a key, a character for letters and digits, and modifier flags.
// ReadPressedKey turns away lone modifiers and locks, settles the flags, then has ToWindowKey name
// the key. That tries Pause, characters, named keys, the keypad and last the key's position, and
// the first match wins. Nothing is kept between calls: Num Lock and the held modifiers are read
// from the keysym itself.
bool IsModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
      return true;
    default:
      return false;
  }
}

// The keypad's editing keys, which give digits (as text) only with Num Lock on.
WindowKey KeypadKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7:
      return WindowKey::kHome;
    case SDLK_KP_8:
      return WindowKey::kUp;
    case SDLK_KP_9:
      return WindowKey::kPageUp;
    case SDLK_KP_4:
      return WindowKey::kLeft;
    case SDLK_KP_6:
      return WindowKey::kRight;
    case SDLK_KP_1:
      return WindowKey::kEnd;
    case SDLK_KP_2:
      return WindowKey::kDown;
    case SDLK_KP_3:
      return WindowKey::kPageDown;
    case SDLK_KP_0:
      return WindowKey::kInsert;
    case SDLK_KP_PERIOD:
      return WindowKey::kDelete;
    // Keypad 5 and the operators end here; ToWindowKey then goes on to its position test.
    default:
      return WindowKey::kOther;
  }
}

// Writes letter only along with kLetter or kDigit; for other keys the caller's value stays, which
// is the 0 PressedKey starts with.
WindowKey ToWindowKey(const SDL_Keysym& keysym, char& letter) {
  const SDL_Keycode sym = keysym.sym;
  if (IsPauseKey(sym, (keysym.mod & KMOD_CTRL) != 0)) return WindowKey::kPause;
  // SDL's codes for these keys are the unshifted ASCII characters, so Shift+A gives 'a' here and
  // Shift shows only in the modifiers.
  if (sym >= SDLK_a && sym <= SDLK_z) {
    letter = static_cast<char>(sym);
    return WindowKey::kLetter;
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    letter = static_cast<char>(sym);
    return WindowKey::kDigit;
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return WindowKey::kEnter;
    case SDLK_BACKSPACE:
      return WindowKey::kBackspace;
    case SDLK_TAB:
      return WindowKey::kTab;
    case SDLK_ESCAPE:
      return WindowKey::kEscape;
    case SDLK_F1:
      return WindowKey::kF1;
    case SDLK_F2:
      return WindowKey::kF2;
    case SDLK_F3:
      return WindowKey::kF3;
    case SDLK_F4:
      return WindowKey::kF4;
    case SDLK_F5:
      return WindowKey::kF5;
    case SDLK_F6:
      return WindowKey::kF6;
    case SDLK_F7:
      return WindowKey::kF7;
    case SDLK_F8:
      return WindowKey::kF8;
    case SDLK_F9:
      return WindowKey::kF9;
    case SDLK_F10:
      return WindowKey::kF10;
    case SDLK_F11:
      return WindowKey::kF11;
    case SDLK_F12:
      return WindowKey::kF12;
    case SDLK_HOME:
      return WindowKey::kHome;
    case SDLK_UP:
      return WindowKey::kUp;
    case SDLK_PAGEUP:
      return WindowKey::kPageUp;
    case SDLK_LEFT:
      return WindowKey::kLeft;
    case SDLK_RIGHT:
      return WindowKey::kRight;
    case SDLK_END:
      return WindowKey::kEnd;
    case SDLK_DOWN:
      return WindowKey::kDown;
    case SDLK_PAGEDOWN:
      return WindowKey::kPageDown;
    case SDLK_INSERT:
      return WindowKey::kInsert;
    case SDLK_DELETE:
      return WindowKey::kDelete;
    case SDLK_MINUS:
      return WindowKey::kMinus;
    case SDLK_EQUALS:
      return WindowKey::kEquals;
    case SDLK_SCROLLLOCK:
      return WindowKey::kScrollLock;
    default:
      break;
  }
  // With Num Lock on, keypad digits fall through to kOther and reach the game as SDL text instead.
  if ((keysym.mod & KMOD_NUM) == 0) {
    const WindowKey keypad = KeypadKey(sym);
    if (keypad != WindowKey::kOther) return keypad;
  }
  // A layout without Latin letters still has Ctrl and Alt chords on the letter keys.
  if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
    // Scan codes A to Z are consecutive: the key where a US keyboard has C is 2 past A, which
    // gives 'c' whatever the layout prints on it.
    letter = static_cast<char>('a' + (keysym.scancode - SDL_SCANCODE_A));
    return WindowKey::kLetter;
  }
  return WindowKey::kOther;
}

}  // namespace

// On an empty result SdlHost::HandleKey returns at once, so pressing Shift or Ctrl alone leaves
// the typed text's state untouched.
std::optional<PressedKey> ReadPressedKey(const SDL_Keysym& keysym) {
  const Uint16 mod = keysym.mod;
  if (IsModifierKey(keysym.sym) && !IsPauseKey(keysym.sym, (mod & KMOD_CTRL) != 0)) {
    return std::nullopt;
  }
  const bool alt_gr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  PressedKey pressed;
  pressed.modifiers.shift = (mod & KMOD_SHIFT) != 0;
  // AltGr (also seen as Ctrl+Alt) types the third level of a layout: text, not a chord.
  pressed.modifiers.alt = (mod & KMOD_LALT) != 0 && !alt_gr;
  // AltGr clears a real Ctrl as well: RALT and LCTRL together leave both flags false, so the typed
  // character is not dropped as a chord's.
  pressed.modifiers.ctrl = (mod & KMOD_CTRL) != 0 && !alt_gr;
  pressed.key = ToWindowKey(keysym, pressed.letter);
  // Alt+Enter is the window's, with either Alt key.
  if (pressed.key == WindowKey::kEnter && (mod & KMOD_ALT) != 0) pressed.modifiers.alt = true;
  return pressed;
}

}  // namespace platform
