// A browser's key presses (KeyboardEvent code, key and modifiers) turned into
// what the PC keyboard would give, and whether the page keeps the key from the browser.
#pragma once

#include <string_view>

#include "platform/key_translation.h"

namespace platform {

struct BrowserKey {
  std::string_view code;  // the physical key: "KeyA", "Enter", "Numpad7"
  std::string_view key;   // what the layout makes of it: "a", "Home", "Dead"
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

struct BrowserKeyAction {
  KeyAction action;
  // The browser's own reaction (scrolling, navigating, typing into the page)
  // is prevented: the key belongs to the game or to the page.
  bool prevent_default = false;
  // The text that follows this press is not typed (a Ctrl or Alt chord).
  bool swallow_text = false;
};

// The window key of a physical key, reading the layout's letter for chords.
WindowKey BrowserWindowKey(const BrowserKey& key, char& letter);

// What a key press gives. Keys that are the browser's (reload, close tab,
// fullscreen, developer tools, paste) give nothing and keep their default.
BrowserKeyAction TranslateBrowserKey(const BrowserKey& key);

}  // namespace platform
