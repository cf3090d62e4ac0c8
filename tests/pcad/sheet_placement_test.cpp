/*
 * Checks how FindSheetCorner reduces object positions to one corner and a flag telling whether any
 * X was positive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pcad/SheetPlacement.h"

namespace velmora::pcad {
namespace {

struct Placed {
  std::int32_t PositionX;
  std::int32_t PositionY;
};

struct CornerCase {
  const char* what;
  std::vector<Placed> positions;
  SheetCorner expected;
};

TEST(FindSheetCorner, TakesTheSmallestPositiveXAndTheSmallestYUpToZero) {
  // This is the upper bound for left. It comes back when no X is positive, and also when the
  // smallest positive X is larger: 2000000 gives left 1000000, with anyPositiveX still true.
  constexpr std::int32_t kStandIn = 1000000;
  const CornerCase cases[] = {
      {"nothing", {}, {kStandIn, 0, false}},
      {"mixed", {{500, 200}, {-300, -700}, {100, 50}, {0, -20}}, {100, -700, true}},
      {"no positive X", {{0, 10}, {-5, -1}}, {kStandIn, -1, false}},
      {"every Y positive", {{40, 10}, {30, 20}}, {30, 0, true}},
      {"a positive X beyond the stand-in", {{2000000, -3}}, {kStandIn, -3, true}},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The pointers refer to the case's own positions, which outlive the call.
    std::vector<const Placed*> objects;
    for (const Placed& p : c.positions) objects.push_back(&p);
    const SheetCorner corner = FindSheetCorner(objects, kStandIn);
    EXPECT_EQ(corner.left, c.expected.left);
    EXPECT_EQ(corner.top, c.expected.top);
    EXPECT_EQ(corner.anyPositiveX, c.expected.anyPositiveX);
  }
}

}  // namespace
}  // namespace velmora::pcad
