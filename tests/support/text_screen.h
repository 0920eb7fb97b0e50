// Reading the text screen back in tests.
#pragma once

#include <string>

#include "platform/screen.h"

namespace test_support {

// Row (1-based) of the text screen as code page 437 bytes, without its trailing blanks.
inline std::string Row(int row) {
  std::string text;
  for (int column = 0; column < platform::kTextColumns; ++column) {
    text.push_back(static_cast<char>(platform::TheScreen().Cell(column, row - 1).character));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace test_support
