// A placed footprint's reference and value: P-CAD keeps their offset as seen
// on the board; the footprint's own frame, which a reader turns by the
// footprint's angle, must give that offset back.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "board/FootprintTextFrame.h"
#include "board/THPCBModule.h"

namespace velmora::board {
namespace {

TEST(FootprintTextFrame, TurnedByTheFootprintGivesTheOffsetAsSeen) {
  struct Case {
    std::int32_t rotation;  // the footprint's, as written
    bool flipped;
    std::int32_t x, y;          // the model's text point
    std::int64_t seenX, seenY;  // its offset as seen, Y down
  };
  const Case cases[] = {
      {0, false, 300, -800, 300, -800},    {900, false, 300, -800, 300, -800},
      {1800, false, 300, -800, 300, -800}, {2700, false, 300, -800, 300, -800},
      {-900, false, 300, -800, 300, -800}, {4500, false, 300, -800, 300, -800},
      {300, false, 1000, 0, 1000, 0},      {0, true, 300, -800, -300, -800},
      {-300, true, 0, -1000, 0, -1000},    {-2700, true, 500, 200, -500, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << (c.flipped ? " flipped" : ""));
    THPCBModule module("U1");
    module.Rotation = c.rotation;
    module.Flipped = c.flipped ? 1 : 0;
    module.Name.PositionX = c.x;
    module.Name.PositionY = c.y;
    const FramePoint local = FootprintTextFramePoint(module, module.Name);
    // A reader's turn of a footprint's point: counter-clockwise as seen, Y down.
    const double t = c.rotation / 1800.0 * std::numbers::pi;
    const double seenX = local.X * std::cos(t) + local.Y * std::sin(t);
    const double seenY = local.Y * std::cos(t) - local.X * std::sin(t);
    EXPECT_NEAR(seenX, c.seenX, 1.0);
    EXPECT_NEAR(seenY, c.seenY, 1.0);
  }
}

}  // namespace
}  // namespace velmora::board
