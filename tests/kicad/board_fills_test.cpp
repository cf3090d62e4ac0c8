// Holes joined to a fill outline by slits: the joined outline covers the
// outline's area less the holes', and holes that cannot be joined are counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kicad/modern/board/Fills.h"

namespace velmora::kicad::pcb {
namespace {

using Ring = std::vector<board::TVertex>;

// Lists the corners in one fixed direction, so an outline and a hole that both come from here are
// wound the same way.
Ring Square(double x, double y, double side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

TEST(KiCadBoardFills, HolesAreJoinedAndTheirAreaTakenAway) {
  struct Case {
    const char* what;
    Ring outline;
    std::vector<Ring> holes;
    double area;
    int skipped;
  };
  // Only the outline is turned round, so in the case that uses it outline and hole run in opposite
  // directions.
  Ring reversed = Square(0, 0, 100);
  std::reverse(reversed.begin(), reversed.end());
  const Case cases[] = {
      {"no hole", Square(0, 0, 100), {}, 10000, 0},
      {"one hole", Square(0, 0, 100), {Square(40, 40, 20)}, 10000 - 400, 0},
      {"two holes side by side",
       Square(0, 0, 100),
       {Square(10, 40, 20), Square(60, 40, 20)},
       10000 - 800,
       0},
      {"two holes in a row on one scan line",
       Square(0, 0, 100),
       {Square(10, 10, 10), Square(50, 10, 10)},
       10000 - 200,
       0},
      {"hole wound the same way", reversed, {Square(40, 40, 20)}, 10000 - 400, 0},
      {"hole outside", Square(0, 0, 100), {Square(200, 40, 20)}, 10000, 1},
      {"hole of no area", Square(0, 0, 100), {{{10, 10}, {20, 10}, {10, 10}}}, 10000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto joined = JoinHoles(c.outline, c.holes);
    ASSERT_TRUE(joined);
    // SignedArea2 gives twice the area, with a sign that depends on the winding, hence fabs and
    // the halving.
    EXPECT_NEAR(std::fabs(SignedArea2(joined->points)) / 2, c.area, 1e-6);
    EXPECT_EQ(joined->skippedHoles, c.skipped);
    // A joined hole adds its own points and 3 more for the slit: one square hole gives 4 + 4 + 3 =
    // 11, two give 18. A skipped hole adds none.
    std::size_t expectedPoints = 4;
    for (const Ring& h : c.holes)
      expectedPoints += h.size() >= 3 && c.skipped == 0 ? h.size() + 3 : 0;
    EXPECT_EQ(joined->points.size(), expectedPoints);
  }
}

TEST(KiCadBoardFills, OutlineWithoutAreaGivesNoFill) {
  // A line there and back, three points in a row and no points at all enclose nothing, so no
  // result comes back.
  EXPECT_FALSE(JoinHoles({{0, 0}, {100, 0}, {0, 0}}, {}));
  EXPECT_FALSE(JoinHoles({{0, 0}, {50, 0}, {100, 0}}, {}));
  EXPECT_FALSE(JoinHoles({}, {}));
}

}  // namespace
}  // namespace velmora::kicad::pcb
