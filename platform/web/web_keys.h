// A browser's key presses (KeyboardEvent code, key and modifiers) turned into
// what the PC keyboard would give, and whether the page keeps the key from the browser.
#pragma once

#include <string_view>

#include "platform/console/key_translation.h"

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
  // The key's own character, typed for it where no text field takes the
  // focus (the canvas, while the board or a dialog is up); empty otherwise.
  std::string_view text;
  // The focus goes from the game to the page's controls.
  bool leave_game = false;
};

// Where a key press lands: whether the board or a dialog waits for a click
// (boxes answer keys), and which of the page's elements has the focus.
enum class KeyFocus {
  kCanvas,   // the game's canvas: no text comes with a key
  kField,    // the hidden text field, or nothing: the field's text comes
  kControl,  // a control of the page (a button, a link)
};
struct KeyPlace {
  bool targets = false;
  KeyFocus focus = KeyFocus::kField;
};

// The window key of a physical key, reading the layout's letter for chords.
WindowKey BrowserWindowKey(const BrowserKey& key, char& letter);

// What a key press gives. Keys that are the browser's (reload, close tab,
// fullscreen, developer tools, paste) give nothing and keep their default.
BrowserKeyAction TranslateBrowserKey(const BrowserKey& key);

// The same in its place on the page. Tab is the game's only while boxes
// answer keys and the focus is the game's, so that focus is never trapped;
// there Escape leaves the game for the page's controls. A control keeps the
// keys it answers itself (Tab, Enter, Space).
BrowserKeyAction TranslatePageKey(const BrowserKey& key, KeyPlace place);

}  // namespace platform
