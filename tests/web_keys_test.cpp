// The browser host's keys: PC codes of physical keys, text left to the text
// field, and the browser's own shortcuts left alone.
#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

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

struct Case {
  const char* code;
  const char* key;
  Mods mods;
  KeyActionKind kind;
  std::uint8_t character;
  std::uint8_t scan;
  bool prevented;
};

BrowserKeyAction Press(const Case& c) {
  return TranslateBrowserKey({c.code, c.key, c.mods.shift, c.mods.ctrl, c.mods.alt, c.mods.meta});
}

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
    EXPECT_EQ(result.prevent_default, c.prevented);
  }
}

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
    EXPECT_EQ(result.action.kind, c.kind);
    EXPECT_EQ(result.prevent_default, c.prevented);
  }
}

TEST(WebKeys, WindowKeysOfThePage) {
  const BrowserKeyAction fullscreen = TranslateBrowserKey({"Enter", "Enter", false, false, true});
  EXPECT_EQ(fullscreen.action.kind, KeyActionKind::kToggleFullscreen);
  EXPECT_TRUE(fullscreen.prevent_default);
  const BrowserKeyAction ctrl_break = TranslateBrowserKey({"Pause", "Cancel", false, true});
  EXPECT_EQ(ctrl_break.action.kind, KeyActionKind::kBreak);
  EXPECT_TRUE(ctrl_break.prevent_default);
  // A chord's text, where a system gives one, is not typed; AltGr's is.
  EXPECT_TRUE(TranslateBrowserKey({"KeyS", "s", false, true}).swallow_text);
  EXPECT_FALSE(TranslateBrowserKey({"KeyQ", "@", false, true, true}).swallow_text);
  EXPECT_FALSE(TranslateBrowserKey({"KeyS", "s"}).swallow_text);
}

}  // namespace
}  // namespace platform
