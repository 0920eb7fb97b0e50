// The changed-rows scan that both the window and the browser redraw by.
#include "platform/graphics/frame_changes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/screen.h"

namespace {

using platform::ChangedRects;
using platform::kScreenHeight;
using platform::kScreenWidth;
using platform::PixelRect;

template <typename Pixel>
class FrameChanges : public testing::Test {};
// Colour indices (the window) and RGBA words (the browser).
using PixelTypes = testing::Types<std::uint8_t, std::uint32_t>;
TYPED_TEST_SUITE(FrameChanges, PixelTypes);

TYPED_TEST(FrameChanges, FindsChangedRowRunsAcrossTheirChangedColumns) {
  using Pixel = TypeParam;
  const std::vector<Pixel> before(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  std::vector<Pixel> after = before;
  EXPECT_TRUE(ChangedRects(before, after).empty());

  // The highest byte only: a scan that compared a row's first bytes, not its
  // pixels, would miss it.
  const auto changed = static_cast<Pixel>(Pixel{1} << (8 * (sizeof(Pixel) - 1)));
  auto set = [&](int x, int y) { after[static_cast<std::size_t>(y) * kScreenWidth + x] = changed; };
  set(5, 0);
  set(40, 24);
  set(45, 25);
  set(30, 26);  // rows 24-26 form one run, columns 30-45
  set(0, 100);
  set(639, 479);
  set(600, 478);  // a run that ends at the last row
  const std::vector<PixelRect> rects = ChangedRects(before, after);
  const std::vector<PixelRect> expected{
      {5, 0, 1, 1}, {30, 24, 16, 3}, {0, 100, 1, 1}, {600, 478, 40, 2}};
  EXPECT_EQ(rects, expected);

  // Every pixel changed: the whole frame, once.
  const std::vector<Pixel> all(before.size(), changed);
  EXPECT_EQ(ChangedRects(before, all),
            (std::vector<PixelRect>{{0, 0, kScreenWidth, kScreenHeight}}));
}

}  // namespace
