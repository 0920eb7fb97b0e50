// The text screen written out as text, for golden files and the browser's tests.
#pragma once

#include <string>

#include "platform/base/screen.h"

namespace platform {

// The 80x25 text screen as UTF-8 lines framed by '|', then the attribute of every
// cell as two hexadecimal digits (background, foreground), then the cursor.
std::string TextDump(const Screen& screen);

}  // namespace platform
