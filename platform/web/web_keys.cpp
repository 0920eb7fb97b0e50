// The PC keyboard's codes for a browser's key presses.
#include "platform/web/web_keys.h"

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr std::array<std::pair<std::string_view, WindowKey>, 31> kNamedKeys = {{
    {"Enter", WindowKey::kEnter},
    {"NumpadEnter", WindowKey::kEnter},
    {"Backspace", WindowKey::kBackspace},
    {"Tab", WindowKey::kTab},
    {"Escape", WindowKey::kEscape},
    {"F1", WindowKey::kF1},
    {"F2", WindowKey::kF2},
    {"F3", WindowKey::kF3},
    {"F4", WindowKey::kF4},
    {"F5", WindowKey::kF5},
    {"F6", WindowKey::kF6},
    {"F7", WindowKey::kF7},
    {"F8", WindowKey::kF8},
    {"F9", WindowKey::kF9},
    {"F10", WindowKey::kF10},
    {"F11", WindowKey::kF11},
    {"F12", WindowKey::kF12},
    {"Home", WindowKey::kHome},
    {"ArrowUp", WindowKey::kUp},
    {"PageUp", WindowKey::kPageUp},
    {"ArrowLeft", WindowKey::kLeft},
    {"ArrowRight", WindowKey::kRight},
    {"End", WindowKey::kEnd},
    {"ArrowDown", WindowKey::kDown},
    {"PageDown", WindowKey::kPageDown},
    {"Insert", WindowKey::kInsert},
    {"Delete", WindowKey::kDelete},
    {"Minus", WindowKey::kMinus},
    {"Equal", WindowKey::kEquals},
    {"Pause", WindowKey::kPause},
    {"ScrollLock", WindowKey::kScrollLock},
}};

WindowKey Named(std::string_view name) {
  for (const auto& [key_name, key] : kNamedKeys) {
    if (key_name == name) return key;
  }
  return WindowKey::kOther;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Keys the browser keeps, because the game has no use for them and a player
// expects them to work in a tab: reload, close, new tab or window, switching
// tabs, the address bar, fullscreen, developer tools, paste into the page.
bool IsBrowserShortcut(const BrowserKey& key, WindowKey window_key, char letter) {
  if (key.meta) return true;
  switch (window_key) {
    case WindowKey::kF5:
    case WindowKey::kF11:
    case WindowKey::kF12:
      return true;
    case WindowKey::kTab:
    case WindowKey::kPageUp:
    case WindowKey::kPageDown:
      return key.ctrl;
    case WindowKey::kLetter:
      if (!key.ctrl || key.alt) return false;
      if (key.shift) return letter == 'i' || letter == 'j' || letter == 'c' || letter == 'r';
      return letter == 'r' || letter == 'w' || letter == 't' || letter == 'n' || letter == 'q' ||
             letter == 'l' || letter == 'v';
    default:
      return false;
  }
}

// One printable character in UTF-8, as a key's name is for a key that types:
// "a", "7", " ", "ñ"; not "Shift" or "Dead".
bool IsOneCharacter(std::string_view utf8) {
  if (utf8.empty()) return false;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return utf8.size() == 1 && lead >= 0x20 && lead != 0x7F;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length != utf8.size()) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

}  // namespace

WindowKey BrowserWindowKey(const BrowserKey& key, char& letter) {
  const std::string_view code = key.code;
  if (code.size() == 4 && code.substr(0, 3) == "Key" && IsAsciiLetter(code[3])) {
    // The layout's letter where it has one, so that Ctrl+A is the key marked A;
    // a layout without Latin letters keeps the key's place.
    letter =
        (key.key.size() == 1 && IsAsciiLetter(key.key[0])) ? Lower(key.key[0]) : Lower(code[3]);
    return WindowKey::kLetter;
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    letter = code[5];
    return WindowKey::kDigit;
  }
  if (code.substr(0, 6) == "Numpad") {
    // With Num Lock off the keypad's digits are the editing keys its key names.
    const WindowKey editing = Named(key.key);
    if (IsEditingKey(editing)) return editing;
  }
  // Phones' on-screen keyboards send their few keys by name only.
  return Named(code.empty() ? key.key : code);
}

BrowserKeyAction TranslateBrowserKey(const BrowserKey& key) {
  char letter = 0;
  const WindowKey window_key = BrowserWindowKey(key, letter);
  if (IsBrowserShortcut(key, window_key, letter)) return {};
  WindowModifiers modifiers;
  modifiers.shift = key.shift;
  // AltGr comes as Ctrl+Alt on some systems: it types the layout's third level.
  const bool alt_gr = key.ctrl && key.alt;
  modifiers.ctrl = key.ctrl && !alt_gr;
  modifiers.alt = key.alt && !alt_gr;
  // Alt+Enter is the page's fullscreen, with either Alt key.
  if (window_key == WindowKey::kEnter && key.alt) modifiers = {false, false, true};
  BrowserKeyAction result;
  result.action = TranslateKey(window_key, letter, modifiers);
  result.swallow_text = SwallowsText(modifiers);
  result.prevent_default = result.action.kind != KeyActionKind::kNone ||
                           modifiers.alt ||  // the browser's menu keys
                           window_key == WindowKey::kPause;
  return result;
}

BrowserKeyAction TranslatePageKey(const BrowserKey& key, KeyPlace place) {
  const bool chord = key.ctrl || key.alt || key.meta;
  const std::string_view code = key.code.empty() ? key.key : key.code;
  if (place.focus == KeyFocus::kControl &&
      (code == "Tab" || code == "Enter" || code == "NumpadEnter" || code == "Space")) {
    return {};
  }
  if (code == "Tab" && !key.ctrl && !key.alt && !key.meta && !place.targets) return {};
  if (code == "Escape" && !chord && place.targets && place.focus != KeyFocus::kControl) {
    BrowserKeyAction leave;
    leave.prevent_default = true;
    leave.leave_game = true;
    return leave;
  }
  BrowserKeyAction result = TranslateBrowserKey(key);
  if (place.focus == KeyFocus::kCanvas && result.action.kind == KeyActionKind::kNone && !chord &&
      IsOneCharacter(key.key)) {
    result.text = key.key;
    result.prevent_default = true;  // Space would scroll
  }
  return result;
}

}  // namespace platform
