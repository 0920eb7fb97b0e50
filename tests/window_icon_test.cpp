// The window's icon compiled into the game against the icon art that drew it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/icon_art.h"
#include "game/process_reset.h"
#include "platform/graphics/graphics.h"
#include "platform/script/scripted_host.h"
#include "tests/support/game_run.h"
#include "window_icon_pixels.h"

namespace {

// The build draws the header once; a change to the board, the palette, the
// crops or the filter that did not redraw it would show here.
TEST(WindowIcon, CompiledPixelsAreWhatTheIconArtDrawsNow) {
  platform::ScriptedHost host;
  ResetProcess();
  host.Install();
  IconImage pegs;
  ASSERT_EQ(DrawIconPegs(test_support::BuildDriverDirectorySetting(), pegs), kGraphicsOk);
  const IconImage drawn = IconAtSize(pegs, WindowIconSize);
  const std::vector<std::uint32_t> compiled(std::begin(WindowIconPixels),
                                            std::end(WindowIconPixels));
  ASSERT_EQ(drawn.size, WindowIconSize);
  EXPECT_EQ(drawn.pixels, compiled);
  ResetProcess();
}

}  // namespace
