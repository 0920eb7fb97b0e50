// Reading the text screen back in tests: one reader of the cells, in the two
// forms the tests compare with.
#pragma once

#include <string>

#include "platform/base/cp437.h"
#include "platform/base/screen.h"

namespace test_support {

// Row (1-based) of the screen's text cells: all 80 characters, as code page 437 bytes.
inline std::string TextRowBytes(const platform::Screen& screen, int row) {
  std::string bytes;
  for (int column = 0; column < platform::kTextColumns; ++column) {
    bytes.push_back(static_cast<char>(screen.Cell(column, row - 1).character));
  }
  return bytes;
}

// The same row in UTF-8, trailing blanks kept.
inline std::string TextRow(const platform::Screen& screen, int row) {
  return platform::Cp437ToUtf8(TextRowBytes(screen, row));
}

// Row (1-based) of the one screen as code page 437 bytes, without its trailing blanks.
inline std::string Row(int row) {
  std::string text = TextRowBytes(platform::TheScreen(), row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace test_support
