// PC keyboard codes: control characters and the scan codes of keys without a character.
#pragma once

#include <cstdint>

namespace platform::keys {

// Characters of keys that have one.
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
inline constexpr std::uint8_t kSpace = 32;
inline constexpr std::uint8_t kBell = 7;
inline constexpr std::uint8_t kLineFeed = 10;
inline constexpr std::uint8_t kCtrlBackspace = 127;  // the DEL control character
inline constexpr std::uint8_t kCtrlCaret = 30;       // Ctrl+6: the RS control character
inline constexpr std::uint8_t kCtrlUnderscore = 31;  // Ctrl+-: the US control character

// The character of a key in capitals: a to z become A to Z, any other code
// (accented letters too) stays as it is.
constexpr std::uint8_t UpperCase(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

// A letter's position in the alphabet, 0 for a or A.
constexpr int LetterIndex(char letter) {
  return (letter >= 'A' && letter <= 'Z') ? letter - 'A' : letter - 'a';
}

// Ctrl+letter gives the letter's position in the alphabet: Ctrl+A 1 ... Ctrl+Z 26.
constexpr std::uint8_t CtrlLetter(char letter) {
  return static_cast<std::uint8_t>(LetterIndex(letter) + 1);
}

// Scan codes of the main block (the code that a key sends, whatever its character).
inline constexpr std::uint8_t kScanEscape = 1;
inline constexpr std::uint8_t kScanDigit2 = 3;  // Ctrl+2 sends it alone: the NUL key
inline constexpr std::uint8_t kScanDigit6 = 7;
inline constexpr std::uint8_t kScanMinus = 12;
inline constexpr std::uint8_t kScanBackspace = 14;
inline constexpr std::uint8_t kScanTab = 15;  // also Shift+Tab, which has no character
inline constexpr std::uint8_t kScanEnter = 28;
inline constexpr std::uint8_t kScanSpace = 57;

// Scan code of each letter key, a to z, in its US layout position.
inline constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};
// Alt+letter has no character and sends the letter key's scan code.
constexpr std::uint8_t AltLetterScan(char letter) { return kLetterScan[LetterIndex(letter)]; }

// Keys without a character: GetKey gives 0, then one of these.
inline constexpr std::uint8_t kScanF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kScanF10 = 68;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPageUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPageDown = 81;
inline constexpr std::uint8_t kScanInsert = 82;
inline constexpr std::uint8_t kScanDelete = 83;
inline constexpr std::uint8_t kScanShiftF1 = 84;  // Shift+F1 to Shift+F10: 84 to 93
inline constexpr std::uint8_t kScanCtrlF1 = 94;   // Ctrl+F1 to Ctrl+F10: 94 to 103
inline constexpr std::uint8_t kScanCtrlF10 = 103;
inline constexpr std::uint8_t kScanAltF1 = 104;  // Alt+F1 to Alt+F10: 104 to 113
inline constexpr std::uint8_t kScanCtrlLeft = 115;
inline constexpr std::uint8_t kScanCtrlRight = 116;
inline constexpr std::uint8_t kScanCtrlEnd = 117;
inline constexpr std::uint8_t kScanCtrlPageDown = 118;
inline constexpr std::uint8_t kScanCtrlHome = 119;
inline constexpr std::uint8_t kScanAlt1 = 120;  // Alt+1 to Alt+9 are 120 to 128
inline constexpr std::uint8_t kScanAlt0 = 129;
inline constexpr std::uint8_t kScanAltMinus = 130;
inline constexpr std::uint8_t kScanAltEquals = 131;
inline constexpr std::uint8_t kScanCtrlPageUp = 132;
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;
inline constexpr std::uint8_t kScanShiftF11 = 135;
inline constexpr std::uint8_t kScanShiftF12 = 136;
inline constexpr std::uint8_t kScanCtrlF11 = 137;
inline constexpr std::uint8_t kScanCtrlF12 = 138;
inline constexpr std::uint8_t kScanAltF11 = 139;
inline constexpr std::uint8_t kScanAltF12 = 140;
inline constexpr std::uint8_t kScanCtrlUp = 141;
inline constexpr std::uint8_t kScanCtrlDown = 145;
inline constexpr std::uint8_t kScanCtrlInsert = 146;
inline constexpr std::uint8_t kScanCtrlDelete = 147;
inline constexpr std::uint8_t kScanCtrlTab = 148;
inline constexpr std::uint8_t kScanAltHome = 151;
inline constexpr std::uint8_t kScanAltUp = 152;
inline constexpr std::uint8_t kScanAltPageUp = 153;
inline constexpr std::uint8_t kScanAltLeft = 155;
inline constexpr std::uint8_t kScanAltRight = 157;
inline constexpr std::uint8_t kScanAltEnd = 159;
inline constexpr std::uint8_t kScanAltDown = 160;
inline constexpr std::uint8_t kScanAltPageDown = 161;
inline constexpr std::uint8_t kScanAltInsert = 162;
inline constexpr std::uint8_t kScanAltDelete = 163;

}  // namespace platform::keys
