// The graphics facade: a 640x480 16-colour surface with outlines, flood fills,
// an 8x8 bitmap font and two stroked fonts loaded from the driver directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Result codes of the graphics library (InitGraph gives the first few).
inline constexpr std::int16_t kGraphicsOk = 0;
inline constexpr std::int16_t kGraphicsNotInstalled = -1;
inline constexpr std::int16_t kGraphicsNotDetected = -2;
inline constexpr std::int16_t kGraphicsFileNotFound = -3;
inline constexpr std::int16_t kGraphicsInvalidDriver = -4;
inline constexpr std::int16_t kGraphicsNoDriverMemory = -5;
inline constexpr std::int16_t kGraphicsNoScanMemory = -6;
inline constexpr std::int16_t kGraphicsNoFloodMemory = -7;
inline constexpr std::int16_t kGraphicsFontNotFound = -8;
inline constexpr std::int16_t kGraphicsNoFontMemory = -9;
inline constexpr std::int16_t kGraphicsInvalidMode = -10;
inline constexpr std::int16_t kGraphicsError = -11;
inline constexpr std::int16_t kGraphicsIoError = -12;
inline constexpr std::int16_t kGraphicsInvalidFont = -13;
inline constexpr std::int16_t kGraphicsInvalidFontNumber = -14;
inline constexpr std::int16_t kGraphicsInvalidVersion = -18;
// Not one of the library's codes: the driver file could not be opened because
// the process or the system has no file descriptor left.
inline constexpr std::int16_t kGraphicsTooManyFiles = -20;

// Font numbers of SelectFont.
inline constexpr std::int16_t kDefaultFont = 0;
inline constexpr std::int16_t kTriplexFont = 1;
inline constexpr std::int16_t kSansSerifFont = 3;

// The sixteen colours by number, as SetDrawColor, SetFillColor, FloodFill's
// border and the console's SetTextColor take them (kPalette shows them).
inline constexpr std::int16_t kBlack = 0;
inline constexpr std::int16_t kBlue = 1;
inline constexpr std::int16_t kGreen = 2;
inline constexpr std::int16_t kCyan = 3;
inline constexpr std::int16_t kRed = 4;
inline constexpr std::int16_t kMagenta = 5;
inline constexpr std::int16_t kBrown = 6;
inline constexpr std::int16_t kLightGray = 7;
inline constexpr std::int16_t kDarkGray = 8;
inline constexpr std::int16_t kLightBlue = 9;
inline constexpr std::int16_t kLightGreen = 10;
inline constexpr std::int16_t kLightCyan = 11;
inline constexpr std::int16_t kLightRed = 12;
inline constexpr std::int16_t kLightMagenta = 13;
inline constexpr std::int16_t kYellow = 14;
inline constexpr std::int16_t kWhite = 15;

// Graphics library start-up: its own tables only; the screen is not touched.
void GraphicsStartup();

// Enters 640x480x16 graphics afresh (black screen, all defaults) after
// validating "EGAVGA.BGI" in directory; writes driver and mode back (9 and 2).
// On failure the screen is left as it was and driver receives the result code.
std::int16_t InitGraph(std::int16_t& driver, std::int16_t& mode, std::string_view directory);
// Message for a result code; font messages name the stroked font file last sought.
std::string GraphicsErrorText(std::int16_t code);
// Back to text mode; the picture and the text cells are kept.
void CloseGraphics();

void SetDrawColor(std::int16_t color);
void DrawRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void DrawCircle(std::int16_t x, std::int16_t y, std::int16_t radius);
void SetFillColor(std::int16_t color);
void FloodFill(std::int16_t x, std::int16_t y, std::int16_t border);
void SelectFont(std::int16_t font, std::int16_t direction, std::int16_t size);
// Code page 437 text, glyph pixels only, top-left corner at (x, y).
void DrawText(std::int16_t x, std::int16_t y, std::string_view text);

namespace platform {
// The driver and mode numbers that InitGraph writes back.
inline constexpr std::int16_t kVgaDriver = 9;
inline constexpr std::int16_t kVgaHighMode = 2;  // 640x480 in 16 colours
// Back to a fresh process (tests); the screen is not touched.
void ResetGraphics();
}  // namespace platform
