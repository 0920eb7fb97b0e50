// What the build-time icon tools share: the game's icon art drawn on a
// scripted screen, and a PNG of it written with the tool's name on failure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "game/icon_art.h"
#include "game/process_reset.h"
#include "platform/graphics/graphics.h"
#include "platform/script/image_dump.h"
#include "platform/script/scripted_host.h"

// Draws the icon's pegs through the driver folder; says why not on standard
// error, after the tool's name, and returns false when the graphics fail.
inline bool DrawIconForTool(const char* tool, std::string_view driver_dir, IconImage& pegs) {
  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  const std::int16_t result = DrawIconPegs(driver_dir, pegs);
  if (result == kGraphicsOk) return true;
  std::fprintf(stderr, "%s: %s\n", tool, GraphicsErrorText(result).c_str());
  return false;
}

inline bool WriteIconPng(const char* tool, const std::filesystem::path& path,
                         const IconImage& image) {
  const bool written = platform::WriteRgbPng(path, image.pixels, image.size, image.size);
  if (!written) std::fprintf(stderr, "%s: %s: cannot write\n", tool, path.c_str());
  return written;
}
