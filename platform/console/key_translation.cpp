// The PC keyboard's characters and scan codes for the window's key presses.
#include "platform/console/key_translation.h"

#include "platform/base/cp437.h"
#include "platform/base/keys.h"

namespace platform {
namespace {

// GetKey hands out the scan code only after a character of 0; with any other character it returns
// the character alone and the scan code goes no further.
KeyAction Key(std::uint8_t character, std::uint8_t scan) {
  return {KeyActionKind::kKey, PcKey{character, scan}};
}

// A key without a character: GetKey gives 0, then the scan code.
KeyAction Extended(std::uint8_t scan) { return Key(0, scan); }

// Plain, Ctrl and Alt codes of the grey editing and cursor keys.
struct EditingKeyCodes {
  // EditingCodes fills these by position, so their order must stay plain, ctrl, alt.
  std::uint8_t plain, ctrl, alt;
};

// Call this only for keys that pass IsEditingKey: any other key falls to the default and gets
// Delete's codes. A key added to that list needs its own case here.
EditingKeyCodes EditingCodes(WindowKey key) {
  switch (key) {
    case WindowKey::kHome:
      return {keys::kScanHome, keys::kScanCtrlHome, keys::kScanAltHome};
    case WindowKey::kUp:
      return {keys::kScanUp, keys::kScanCtrlUp, keys::kScanAltUp};
    case WindowKey::kPageUp:
      return {keys::kScanPageUp, keys::kScanCtrlPageUp, keys::kScanAltPageUp};
    case WindowKey::kLeft:
      return {keys::kScanLeft, keys::kScanCtrlLeft, keys::kScanAltLeft};
    case WindowKey::kRight:
      return {keys::kScanRight, keys::kScanCtrlRight, keys::kScanAltRight};
    case WindowKey::kEnd:
      return {keys::kScanEnd, keys::kScanCtrlEnd, keys::kScanAltEnd};
    case WindowKey::kDown:
      return {keys::kScanDown, keys::kScanCtrlDown, keys::kScanAltDown};
    case WindowKey::kPageDown:
      return {keys::kScanPageDown, keys::kScanCtrlPageDown, keys::kScanAltPageDown};
    case WindowKey::kInsert:
      return {keys::kScanInsert, keys::kScanCtrlInsert, keys::kScanAltInsert};
    default:  // kDelete
      return {keys::kScanDelete, keys::kScanCtrlDelete, keys::kScanAltDelete};
  }
}

// F11 and F12 count from bases of their own, apart from F1 to F10. Shift+F12 has index 11, so i is
// 1 and the code is kScanShiftF11 + 1. With several modifiers held, Alt wins over Ctrl, and Ctrl
// over Shift.
KeyAction FunctionKey(int index, WindowModifiers m) {  // index 0 for F1 ... 11 for F12
  if (index >= 10) {
    const int i = index - 10;
    if (m.alt) return Extended(static_cast<std::uint8_t>(keys::kScanAltF11 + i));
    if (m.ctrl) return Extended(static_cast<std::uint8_t>(keys::kScanCtrlF11 + i));
    if (m.shift) return Extended(static_cast<std::uint8_t>(keys::kScanShiftF11 + i));
    return Extended(static_cast<std::uint8_t>(keys::kScanF11 + i));
  }
  if (m.alt) return Extended(static_cast<std::uint8_t>(keys::kScanAltF1 + index));
  if (m.ctrl) return Extended(static_cast<std::uint8_t>(keys::kScanCtrlF1 + index));
  if (m.shift) return Extended(static_cast<std::uint8_t>(keys::kScanShiftF1 + index));
  return Extended(static_cast<std::uint8_t>(keys::kScanF1 + index));
}

// The scan code the PC sends with a typed character, where it is fixed.
std::uint8_t TextScan(std::uint8_t character) {
  if (character >= 'a' && character <= 'z') return keys::kLetterScan[character - 'a'];
  if (character >= 'A' && character <= 'Z') return keys::kLetterScan[character - 'A'];
  // '1' gives 2 and '9' gives 10; '0' comes after '9' on the row, hence 11 below.
  if (character >= '1' && character <= '9') return static_cast<std::uint8_t>(character - '1' + 2);
  if (character == '0') return 11;
  if (character == ' ') return keys::kScanSpace;
  return 0;
}

}  // namespace

// An empty result is kNone: nothing is posted for the press, and a plain character arrives through
// TypedText::Post instead. Shift makes no difference to the editing keys.
KeyAction TranslateKey(WindowKey key, char letter, WindowModifiers m) {
  if (IsEditingKey(key)) {
    const EditingKeyCodes codes = EditingCodes(key);
    return Extended(m.alt ? codes.alt : m.ctrl ? codes.ctrl : codes.plain);
  }
  switch (key) {
    case WindowKey::kEnter:
      if (m.alt) return {KeyActionKind::kToggleFullscreen, {}};
      // ReadLine ends its line on kEnter only, so Ctrl+Enter does not finish the input.
      return Key(m.ctrl ? keys::kLineFeed : keys::kEnter, keys::kScanEnter);
    case WindowKey::kBackspace:
      if (m.alt) return Extended(keys::kScanBackspace);
      return Key(m.ctrl ? keys::kCtrlBackspace : keys::kBackspace, keys::kScanBackspace);
    case WindowKey::kTab:
      if (m.alt) return {};  // the desktop's window switcher has it
      if (m.ctrl) return Extended(keys::kScanCtrlTab);
      if (m.shift) return Extended(keys::kScanTab);
      return Key(keys::kTab, keys::kScanTab);
    case WindowKey::kEscape:
      if (m.alt) return Extended(keys::kScanEscape);
      return Key(keys::kEscape, keys::kScanEscape);
    case WindowKey::kF1:
    case WindowKey::kF2:
    case WindowKey::kF3:
    case WindowKey::kF4:
    case WindowKey::kF5:
    case WindowKey::kF6:
    case WindowKey::kF7:
    case WindowKey::kF8:
    case WindowKey::kF9:
    case WindowKey::kF10:
    case WindowKey::kF11:
    case WindowKey::kF12:
      // The subtraction needs kF1 to kF12 to stay consecutive and in order in WindowKey.
      return FunctionKey(static_cast<int>(key) - static_cast<int>(WindowKey::kF1), m);
    case WindowKey::kLetter:
      // Keeps letter - 'a' inside kLetterScan: a capital 'A' would index it at -32.
      if (letter < 'a' || letter > 'z') return {};
      // Here Ctrl is tested before Alt, unlike for most keys above, so Ctrl+Alt+C gives the Ctrl
      // letter and leaves the palette alone.
      if (m.ctrl) return Key(keys::CtrlLetter(letter), keys::kLetterScan[letter - 'a']);
      if (m.alt && letter == kPaletteLetter) return {KeyActionKind::kTogglePalette, {}};
      if (m.alt) return Extended(keys::AltLetterScan(letter));
      return {};  // typed text
    case WindowKey::kDigit:
      if (letter < '0' || letter > '9') return {};
      if (m.alt) {
        // '0' needs its own code: letter - '1' would be -1 and land just before kScanAlt1.
        return Extended(letter == '0'
                            ? keys::kScanAlt0
                            : static_cast<std::uint8_t>(keys::kScanAlt1 + (letter - '1')));
      }
      if (m.ctrl && letter == '2') return Extended(keys::kScanDigit2);
      if (m.ctrl && letter == '6') return Key(keys::kCtrlCaret, keys::kScanDigit6);
      return {};
    case WindowKey::kMinus:
      if (m.alt) return Extended(keys::kScanAltMinus);
      if (m.ctrl) return Key(keys::kCtrlUnderscore, keys::kScanMinus);
      return {};
    case WindowKey::kEquals:
      if (m.alt) return Extended(keys::kScanAltEquals);
      return {};
    case WindowKey::kPause:
    case WindowKey::kScrollLock:
      if (m.ctrl) return {KeyActionKind::kBreak, {}};
      return {};
    default:  // kOther; the editing keys were taken above
      return {};
  }
}

// Shift is left out because it only changes which character is typed; counting it would drop
// capitals.
bool SwallowsText(WindowModifiers m) { return m.ctrl || m.alt; }

bool IsEditingKey(WindowKey key) {
  switch (key) {
    case WindowKey::kHome:
    case WindowKey::kUp:
    case WindowKey::kPageUp:
    case WindowKey::kLeft:
    case WindowKey::kRight:
    case WindowKey::kEnd:
    case WindowKey::kDown:
    case WindowKey::kPageDown:
    case WindowKey::kInsert:
    case WindowKey::kDelete:
      return true;
    default:
      return false;
  }
}

// An action has one kind, so at most one of the two posts happens; kNone and the two toggles post
// nothing.
KeyActionKind PostKeyAction(const KeyAction& action) {
  if (action.kind == KeyActionKind::kKey) PostKey(action.key);
  if (action.kind == KeyActionKind::kBreak) PostBreak();
  return action.kind;
}

void TypedText::Post(std::string_view utf8) {
  // The flag covers one Post call. AfterKeyPress overwrites it at every press, so a chord that
  // brought no text does not cost the next plain key its character.
  if (swallow_next_) {
    swallow_next_ = false;
    return;
  }
  for (const char c : TypedTextToCp437(utf8)) {
    const auto character = static_cast<std::uint8_t>(c);
    // TranslateKey already gives Enter, Tab, Escape and Backspace as keys; posting them from the
    // text too would double them.
    if (character < 0x20 || character == 0x7F) continue;  // control keys come as key presses
    PostKey({character, TextScan(character)});
  }
}

}  // namespace platform
