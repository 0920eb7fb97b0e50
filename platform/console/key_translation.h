// Keys of a window's keyboard (any host's) turned into what the PC keyboard would give.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/input.h"

namespace platform {

// The keys that reach the game without text, named apart from any window
// library so that the table can be tested alone.
enum class WindowKey {
  kOther,  // a key that gives nothing by itself (modifiers, unknown keys)
  kEnter,
  kBackspace,
  kTab,
  kEscape,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kHome,
  kUp,
  kPageUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPageDown,
  kInsert,
  kDelete,
  kLetter,  // with the letter, 'a' to 'z', as the layout names it
  kDigit,   // with the digit, '0' to '9', of the main block
  kMinus,
  kEquals,
  kPause,
  kScrollLock,
};

struct WindowModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // the left Alt; AltGr is a text key, not a chord
};

enum class KeyActionKind {
  kNone,              // nothing for the game (its text, if any, comes as text input)
  kKey,               // post the key
  kBreak,             // Ctrl-Break
  kToggleFullscreen,  // Alt+Enter belongs to the window
  kTogglePalette,     // so does Alt+C: the accessible colours on or off
};

struct KeyAction {
  KeyActionKind kind = KeyActionKind::kNone;
  PcKey key{};
};

// What a key press gives. letter is the key's letter or digit for kLetter and
// kDigit, ignored otherwise.
// The letter that with Alt switches the accessible colours on and off ("colores").
inline constexpr char kPaletteLetter = 'c';

KeyAction TranslateKey(WindowKey key, char letter, WindowModifiers modifiers);

// Whether the text input that follows a key press with these modifiers must be
// dropped: a Ctrl or Alt chord gives its key (or nothing) as the PC would, never
// its letter as well.
bool SwallowsText(WindowModifiers modifiers);

// Whether the key is one of the grey editing and cursor keys, Home to Delete.
bool IsEditingKey(WindowKey key);

// Posts the game's part of a key press, its key or Ctrl-Break, to the input
// queues. Gives the kind back, so that the host takes the window's own actions
// (fullscreen, colours) itself.
KeyActionKind PostKeyAction(const KeyAction& action);

// The text a window types after its key presses, posted as the PC's keys: its
// printable characters in code page 437, with the scan codes the PC sends with
// them. The text of a chord is dropped, since the chord gave its key (or nothing).
class TypedText {
 public:
  // After each key press: whether the text that it brings is dropped (SwallowsText).
  void AfterKeyPress(bool swallows_text) { swallow_next_ = swallows_text; }
  void Post(std::string_view utf8);

 private:
  bool swallow_next_ = false;
};

}  // namespace platform
