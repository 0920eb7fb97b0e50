// The browser host's keys: PC codes of physical keys, text left to the text
// field, and the browser's own shortcuts left alone.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The constants below fill these fields by position, so a change of order would silently change
// their meaning: {false, true, true} is Ctrl with Alt.
struct Mods {
  bool shift = false, ctrl = false, alt = false, meta = false;
};
constexpr Mods kPlain{};
constexpr Mods kShift{true};
constexpr Mods kCtrl{false, true};
constexpr Mods kAlt{false, false, true};
constexpr Mods kCtrlShift{true, true};
constexpr Mods kAltGr{false, true, true};  // as some systems report it
constexpr Mods kMeta{false, false, false, true};

// Rows are filled by position: first what the browser reports (the physical key, then what it
// means in the layout), then the expected outcome.
struct Case {
  const char* code;
  const char* key;
  Mods mods;
  KeyActionKind kind;
  // A key that has no character expects 0 here and is told apart by its scan code alone: Home is 0
  // and 71, while Enter is 13 and 28.
  std::uint8_t character;
  std::uint8_t scan;
  bool prevented;
};

// Flattens the modifiers into the positional input of the translation, so their order here must
// match that input's fields.
BrowserKeyAction Press(const Case& c) {
  return TranslateBrowserKey({c.code, c.key, c.mods.shift, c.mods.ctrl, c.mods.alt, c.mods.meta});
}

// With Ctrl, the character is the letter's place in the alphabet: D gives 4. Both codes follow the
// layout's letter, so KeyQ typing "a" gives 1 and 30, those of A. When the layout gives a Cyrillic
// letter, the physical KeyD decides instead and gives 4 and 32. Alt+G has no character, only scan
// code 34.
TEST(WebKeys, GameKeysGiveThePcCodesAndStayFromTheBrowser) {
  constexpr auto kKey = KeyActionKind::kKey;
  // clang-format off
  const Case cases[] = {
      {"Enter", "Enter", kPlain, kKey, 13, 28, true},
      {"NumpadEnter", "Enter", kPlain, kKey, 13, 28, true},
      {"", "Enter", kPlain, kKey, 13, 28, true},          // a phone's keyboard
      {"Backspace", "Backspace", kPlain, kKey, 8, 14, true},
      {"Escape", "Escape", kPlain, kKey, 27, 1, true},
      {"Tab", "Tab", kPlain, kKey, 9, 15, true},
      {"Home", "Home", kPlain, kKey, 0, 71, true},
      {"Delete", "Delete", kPlain, kKey, 0, 83, true},
      {"ArrowLeft", "ArrowLeft", kPlain, kKey, 0, 75, true},
      {"Numpad7", "Home", kPlain, kKey, 0, 71, true},      // Num Lock off
      {"NumpadDecimal", "Delete", kPlain, kKey, 0, 83, true},
      {"KeyD", "d", kCtrl, kKey, 4, 32, true},
      {"KeyQ", "a", kCtrl, kKey, 1, 30, true},            // the layout's letter
      {"KeyD", "\xD0\xB2", kCtrl, kKey, 4, 32, true},     // no Latin letter: the key's place
      {"KeyG", "g", kAlt, kKey, 0, 34, true},
      {"F10", "F10", kCtrl, kKey, 0, 103, true},
      {"F1", "F1", kPlain, kKey, 0, 59, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.key);
    const BrowserKeyAction result = Press(c);
    EXPECT_EQ(result.action.kind, c.kind);
    EXPECT_EQ(result.action.key.character, c.character);
    EXPECT_EQ(result.action.key.scan, c.scan);
    // Each row here expects true: a key the game takes must not also set off the browser's own
    // action, such as Tab moving the focus.
    EXPECT_EQ(result.prevent_default, c.prevented);
  }
}

// Several rows are near twins of keys taken in the test above, and show where the line runs.
// Numpad7 is text when it types "7" but a key when it means Home; Tab is a key alone but not with
// Ctrl; Ctrl+D is a key but Ctrl+R is not.
TEST(WebKeys, TypedTextAndBrowserShortcutsAreNotTheGamesKeys) {
  // clang-format off
  const Case cases[] = {
      // Text comes through the text field's input, composed or not.
      {"KeyA", "a", kPlain, KeyActionKind::kNone, 0, 0, false},
      {"KeyA", "A", kShift, KeyActionKind::kNone, 0, 0, false},
      {"Space", " ", kPlain, KeyActionKind::kNone, 0, 0, false},
      {"Numpad7", "7", kPlain, KeyActionKind::kNone, 0, 0, false},
      {"BracketLeft", "Dead", kPlain, KeyActionKind::kNone, 0, 0, false},
      {"KeyQ", "@", kAltGr, KeyActionKind::kNone, 0, 0, false},
      // The browser's: reload, close, fullscreen, developer tools, paste, tabs.
      {"F5", "F5", kPlain, KeyActionKind::kNone, 0, 0, false},
      {"KeyR", "r", kCtrl, KeyActionKind::kNone, 0, 0, false},
      {"KeyW", "w", kCtrl, KeyActionKind::kNone, 0, 0, false},
      {"KeyV", "v", kCtrl, KeyActionKind::kNone, 0, 0, false},
      {"F11", "F11", kPlain, KeyActionKind::kNone, 0, 0, false},
      {"F12", "F12", kPlain, KeyActionKind::kNone, 0, 0, false},
      {"KeyI", "I", kCtrlShift, KeyActionKind::kNone, 0, 0, false},
      {"Tab", "Tab", kCtrl, KeyActionKind::kNone, 0, 0, false},
      {"KeyL", "l", kMeta, KeyActionKind::kNone, 0, 0, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.key);
    const BrowserKeyAction result = Press(c);
    // The rows' zero character and scan code are not compared in this loop; the kind and the
    // untouched browser default are the whole expectation.
    EXPECT_EQ(result.action.kind, c.kind);
    EXPECT_EQ(result.prevent_default, c.prevented);
  }
}

TEST(WebKeys, WindowKeysOfThePage) {
  // The flags are shift, ctrl and alt in that order, so this is Alt+Enter; meta, left out, is
  // false.
  const BrowserKeyAction fullscreen = TranslateBrowserKey({"Enter", "Enter", false, false, true});
  EXPECT_EQ(fullscreen.action.kind, KeyActionKind::kToggleFullscreen);
  EXPECT_TRUE(fullscreen.prevent_default);
  // Ctrl+Pause arrives with the key name "Cancel", not "Pause".
  const BrowserKeyAction ctrl_break = TranslateBrowserKey({"Pause", "Cancel", false, true});
  EXPECT_EQ(ctrl_break.action.kind, KeyActionKind::kBreak);
  EXPECT_TRUE(ctrl_break.prevent_default);
  // A chord's text, where a system gives one, is not typed; AltGr's is.
  EXPECT_TRUE(TranslateBrowserKey({"KeyS", "s", false, true}).swallow_text);
  // Ctrl and Alt together are how AltGr may be reported, so the "@" it types must survive, unlike
  // the "s" of plain Ctrl+S above.
  EXPECT_FALSE(TranslateBrowserKey({"KeyQ", "@", false, true, true}).swallow_text);
  EXPECT_FALSE(TranslateBrowserKey({"KeyS", "s"}).swallow_text);
}

// The same key press is tried in different places to show that the place changes the result.
// Escape leaves the game from the board but is the game's key 1 on a text screen; the digit 1
// yields text on the board but nothing where the field types it.
TEST(WebKeys, ThePlaceOfAKeyDecidesTabEscapeAndTheCanvasText) {
  constexpr KeyPlace kText{false, KeyFocus::kField};   // a text screen, the field's focus
  constexpr KeyPlace kBoard{true, KeyFocus::kCanvas};  // the board or a dialog
  constexpr KeyPlace kOnControl{true, KeyFocus::kControl};
  // Differs from kBoard only in the flag. That is enough to hand Tab back to the page, yet typed
  // text is still taken from the canvas, as the ñ row shows.
  constexpr KeyPlace kIdleCanvas{false, KeyFocus::kCanvas};
  struct PlaceCase {
    const char* code;
    const char* key;
    Mods mods;
    KeyPlace place;
    KeyActionKind kind;
    std::uint8_t scan;
    // Text the translation itself must deliver, in UTF-8. It is empty when the field, a control or
    // the browser handles the key, and also for names such as "Shift" and "Dead", which are not
    // typed characters.
    const char* text;
    bool prevented;
    bool leaves;
  };
  constexpr auto kKey = KeyActionKind::kKey;
  constexpr auto kNone = KeyActionKind::kNone;
  // clang-format off
  const PlaceCase cases[] = {
      {"Tab", "Tab", kPlain, kBoard, kKey, 15, "", true, false},
      {"Tab", "Tab", kShift, kBoard, kKey, 15, "", true, false},
      {"Tab", "Tab", kPlain, kText, kNone, 0, "", false, false},       // the page's focus order
      {"Tab", "Tab", kShift, kIdleCanvas, kNone, 0, "", false, false},
      {"Tab", "Tab", kPlain, kOnControl, kNone, 0, "", false, false},
      {"Enter", "Enter", kPlain, kOnControl, kNone, 0, "", false, false},  // the button's
      {"Space", " ", kPlain, kOnControl, kNone, 0, "", false, false},
      {"Escape", "Escape", kPlain, kBoard, kNone, 0, "", true, true},
      {"Escape", "Escape", kPlain, kText, kKey, 1, "", true, false},    // the game's there
      {"Digit1", "1", kPlain, kBoard, kNone, 0, "1", true, false},
      {"Numpad3", "3", kPlain, kBoard, kNone, 0, "3", true, false},
      {"KeyV", "v", kPlain, kBoard, kNone, 0, "v", true, false},
      {"Space", " ", kPlain, kBoard, kNone, 0, " ", true, false},
      {"Semicolon", "\xC3\xB1", kPlain, kIdleCanvas, kNone, 0, "\xC3\xB1", true, false},
      {"Digit1", "1", kPlain, kText, kNone, 0, "", false, false},       // the field types it
      {"KeyR", "r", kCtrl, kBoard, kNone, 0, "", false, false},
      {"ShiftLeft", "Shift", kShift, kBoard, kNone, 0, "", false, false},
      {"BracketLeft", "Dead", kPlain, kBoard, kNone, 0, "", false, false},
      {"ArrowDown", "ArrowDown", kPlain, kBoard, kKey, 80, "", true, false},
  };
  // clang-format on
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " / " + c.key);
    const BrowserKeyAction result = TranslatePageKey(
        {c.code, c.key, c.mods.shift, c.mods.ctrl, c.mods.alt, c.mods.meta}, c.place);
    EXPECT_EQ(result.action.kind, c.kind);
    EXPECT_EQ(result.action.key.scan, c.scan);
    EXPECT_EQ(result.text, c.text);
    // In these rows the browser's default is prevented exactly when the page acts on the press: by
    // a game key, by text or by leaving the game.
    EXPECT_EQ(result.prevent_default, c.prevented);
    EXPECT_EQ(result.leave_game, c.leaves);
  }
}

}  // namespace
}  // namespace platform
