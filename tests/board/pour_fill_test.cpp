/*
 * Follows a copper pour from outline to fill segments: rings are split into triangles, scan lines
 * are hatched across them, and the kept pieces come out with 32-bit ends. RunFill drives the whole
 * path through FillCopperPour, while other tests call Triangulate, HatchTriangles and
 * PointInTriangle directly with shapes that can be worked out by hand. kBadRings feeds both
 * levels, so a ring that Triangulate refuses is also shown to leave the island empty with one
 * warning. InPolygon is the separate yardstick for triangle coverage.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/PCBPolygons.h"
#include "board/PourFillReference.h"
#include "board/Triangulate.h"
#include "pcad/Diagnostics.h"

namespace velmora::board {
namespace {

using Lines = std::vector<TFillSegment>;
using Ring = std::vector<TVertex>;

Ring Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

struct Fill {
  Lines lines;
  std::vector<std::string> warnings;
};

// Width 7, layer 15 and time stamp 0x10000003 are fixed here, and
// PourTypeChoosesDirectionsAndSpacing expects the same values on its segments, so change both
// together.
Fill RunFill(const Ring& outline, const std::vector<Ring>& cutouts, double spacing,
             std::string_view type) {
  pcad::CollectingDiagnostics diagnostics;
  Fill fill;
  FillCopperPour(outline, cutouts, fill.lines, spacing, 7, type, 15, 0x10000003, diagnostics,
                 "pcbDesign/layerContents 2/copperPour95 1");
  fill.warnings = diagnostics.Messages();
  return fill;
}

bool IsHorizontal(const TFillSegment& l) { return l.PositionY == l.EndY && l.PositionX != l.EndX; }

// Horizontal segments grouped by their Y, in output order.
std::map<std::int32_t, std::vector<const TFillSegment*>> ByRow(const Lines& lines) {
  // Nothing is filtered by direction, so a vertical segment would land under its start Y. The
  // pointers refer into lines, which must outlive the map unchanged.
  std::map<std::int32_t, std::vector<const TFillSegment*>> rows;
  for (const auto& l : lines) rows[l.PositionY].push_back(&l);
  return rows;
}

// Exact for integer corners and points: inside or on the boundary.
bool InPolygon(const Ring& ring, double x, double y) {
  bool inside = false;
  // j trails i and starts at the last corner, so the closing edge is tested too. For an empty ring
  // the index wraps around, but the loop body does not run.
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const TVertex& a = ring[j];
    const TVertex& b = ring[i];
    const double cross = (b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y);
    if (cross == 0 && PointInSegmentBox(a, b, x, y)) return true;
    // Even-odd rule with a ray to the right. The half-open Y test skips level edges, which also
    // keeps b.Y - a.Y from being zero. For (500, 500) in the 1000 square the edge at X = 1000
    // toggles and the one at X = 0 does not, so the point is inside.
    if ((a.Y > y) != (b.Y > y) && x < a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y)) inside = !inside;
  }
  return inside;
}

TEST(Triangulate, MeetsTheContractForUntidyButSimpleRings) {
  const Ring lShape = {{0, 0}, {1000, 0}, {1000, 400}, {400, 400}, {400, 1000}, {0, 1000}};
  struct Case {
    const char* name;
    Ring ring;
    Ring shape;  // the polygon meant, for the coverage check
  };
  const Case cases[] = {
      {"square", Square(0, 0, 1000, 1000), Square(0, 0, 1000, 1000)},
      {"closing duplicate",
       {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 0}},
       Square(0, 0, 1000, 1000)},
      {"repeats",
       {{0, 0}, {0, 0}, {1000, 0}, {1000, 1000}, {1000, 1000}, {0, 1000}, {0, 0}},
       Square(0, 0, 1000, 1000)},
      {"collinear corners",
       {{0, 0}, {500, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 500}},
       Square(0, 0, 1000, 1000)},
      {"clockwise concave", {lShape.rbegin(), lShape.rend()}, lShape},
      {"concave", lShape, lShape},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTriangulation result = Triangulate(c.ring);
    ASSERT_EQ(result.Failure, "");
    ASSERT_FALSE(result.Triangles.empty());
    EXPECT_LE(result.Triangles.size(), 3 * c.ring.size());
    for (const TTriangle& t : result.Triangles) {
      for (const TVertex& p : {t.P1, t.P2, t.P3}) {
        bool found = false;
        // Compared exactly: triangles may use only points of the input ring, not computed or
        // rounded ones.
        for (const TVertex& q : c.ring) found = found || (p.X == q.X && p.Y == q.Y);
        EXPECT_TRUE(found) << p.X << " " << p.Y;
      }
    }
    // A grid of 23 by 23 points, reaching 50 beyond the shape. Steps of 50 hit edges and corners
    // exactly, so border points are compared as well.
    for (double x = -50; x <= 1050; x += 50) {
      for (double y = -50; y <= 1050; y += 50) {
        EXPECT_EQ(reference::PointInTriangles(result.Triangles, x, y), InPolygon(c.shape, x, y))
            << x << " " << y;
      }
    }
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct BadRing {
  const char* name;
  Ring ring;
};
// In the bow tie the two diagonals cross at (500, 500) and the signed area sums to zero. The
// self-touching ring visits (500, 500) twice without crossing itself.
const BadRing kBadRings[] = {
    {"empty", {}},
    {"two points", {{0, 0}, {1000, 0}}},
    {"one point repeated", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}},
    {"two points with closing duplicate", {{0, 0}, {1000, 0}, {0, 0}}},
    {"all collinear", {{0, 0}, {500, 500}, {1000, 1000}, {250, 250}}},
    {"self-crossing bow tie", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}},
    {"self-touching", {{0, 0}, {1000, 0}, {500, 500}, {1000, 1000}, {0, 1000}, {500, 500}}},
    {"not a number", {{0, 0}, {1000, 0}, {kNaN, 1000}}},
    {"infinite", {{0, 0}, {1000, 0}, {0, std::numeric_limits<double>::infinity()}}},
};

TEST(Triangulate, RefusesRingsThatAreNotSimplePolygons) {
  for (const BadRing& c : kBadRings) {
    SCOPED_TRACE(c.name);
    const TTriangulation result = Triangulate(c.ring);
    EXPECT_NE(result.Failure, "");
    EXPECT_TRUE(result.Triangles.empty());
  }
}

TEST(FillCopperPour, BadOutlineOrCutoutLeavesTheIslandUnfilledWithOneWarning) {
  for (const BadRing& c : kBadRings) {
    SCOPED_TRACE(c.name);
    const Fill asOutline = RunFill(c.ring, {}, 100, "HATCH90POUR");
    EXPECT_TRUE(asOutline.lines.empty());
    ASSERT_EQ(asOutline.warnings.size(), 1u);
    // rfind with position 0 matches at the start of the text alone, so this tests a prefix; the
    // reason after the bracket is left open.
    EXPECT_EQ(asOutline.warnings[0].rfind("pcbDesign/layerContents 2/copperPour95 1: the island "
                                          "outline cannot be triangulated (",
                                          0),
              0u)
        << asOutline.warnings[0];

    // A cutout that cannot be triangulated must not turn into copper.
    const Fill asCutout = RunFill(Square(-5000, -5000, 5000, 5000),
                                  {Square(2000, 2000, 3000, 3000), c.ring}, 100, "HATCH90POUR");
    // Cutout 1 is a valid square, yet the bad second ring empties the whole island. The warning
    // counts cutouts from 1.
    EXPECT_TRUE(asCutout.lines.empty());
    ASSERT_EQ(asCutout.warnings.size(), 1u);
    EXPECT_NE(asCutout.warnings[0].find(": cutout 2 of the island cannot be triangulated ("),
              std::string::npos)
        << asCutout.warnings[0];
  }
}

TEST(FillCopperPour, SquareIslandScanLinesCoverEachRowFromEdgeToEdge) {
  const Fill fill = RunFill(Square(0, 0, 1000, 1000), {}, 100, "HORIZPOUR");
  EXPECT_TRUE(fill.warnings.empty());
  const auto rows = ByRow(fill.lines);
  std::vector<std::int32_t> ys;
  for (const auto& [y, row] : rows) ys.push_back(y);
  // Scanning starts on the lower edge and stops short of the upper one: 1000 / 100 gives ten rows
  // and none at Y = 1000. The map sorts its keys, so the output order of rows is not tested.
  EXPECT_EQ(ys, (std::vector<std::int32_t>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
  for (const auto& [y, row] : rows) {
    SCOPED_TRACE(y);
    // reach holds the end of the last piece, so a gap or an overlap between triangles fails at the
    // next start.
    std::int32_t reach = 0;
    for (const TFillSegment* l : row) {
      EXPECT_TRUE(IsHorizontal(*l));
      EXPECT_EQ(l->PositionX, reach);  // abutting pieces, left to right
      EXPECT_GT(l->EndX, l->PositionX);
      reach = l->EndX;
    }
    EXPECT_EQ(reach, 1000);
  }
}

TEST(FillCopperPour, SquareCutoutLeavesItsInsideAndBorderUnfilled) {
  const Fill fill =
      RunFill(Square(0, 0, 1000, 1000), {Square(400, 400, 600, 600)}, 100, "HORIZPOUR");
  EXPECT_TRUE(fill.warnings.empty());
  const auto rows = ByRow(fill.lines);
  for (std::int32_t y : {400, 500}) {
    SCOPED_TRACE(y);
    ASSERT_TRUE(rows.contains(y));
    // Row 400 runs along the cutout's lower border and row 500 through its middle; both must lose
    // exactly 400 to 600.
    std::int32_t left = 0, right = 0;
    for (const TFillSegment* l : rows.at(y)) {
      EXPECT_TRUE(l->EndX <= 400 || l->PositionX >= 600) << l->PositionX << " " << l->EndX;
      (l->EndX <= 400 ? left : right) += l->EndX - l->PositionX;
    }
    EXPECT_EQ(left, 400);
    EXPECT_EQ(right, 400);
  }
  std::int32_t covered = 0;
  for (const TFillSegment* l : rows.at(300)) covered += l->EndX - l->PositionX;
  EXPECT_EQ(covered, 1000);
}

TEST(FillCopperPour, PourTypeChoosesDirectionsAndSpacing) {
  struct Case {
    std::string_view type;
    double spacing;
    int horizontal;  // expected scan lines with segments per direction
    int vertical;
  };
  // Expected counts are 1000 / spacing: 5 at 200, 4 at 250, 40 at the fixed 25. The last three
  // types match no fill and give neither segments nor a warning.
  const Case cases[] = {
      {"SOLIDPOUR", 400, 40, 40},  // spacing 25 whatever is given
      {"SOLIDPOUR", -3, 40, 40},
      {"HATCH90POUR", 200, 5, 5},
      {"HORIZPOUR", 200, 5, 0},
      {"VERTPOUR", 250, 0, 4},
      {"HATCH45POUR", 100, 0, 0},
      {"solidpour", 100, 0, 0},
      {"", 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.spacing));
    const Fill fill = RunFill(Square(0, 0, 1000, 1000), {}, c.spacing, c.type);
    EXPECT_TRUE(fill.warnings.empty());
    // Sets count distinct scan lines, since one line may come out as several segments.
    std::set<std::int32_t> rows, columns;
    bool verticalSeen = false;
    for (const auto& l : fill.lines) {
      EXPECT_EQ(l.Width, 7);
      EXPECT_EQ(l.KiCadLayer, 15);
      EXPECT_EQ(l.TimeStamp, 0x10000003);
      if (IsHorizontal(l)) {
        EXPECT_FALSE(verticalSeen) << "horizontal segments come first";
        rows.insert(l.PositionY);
      } else {
        ASSERT_EQ(l.PositionX, l.EndX);
        verticalSeen = true;
        columns.insert(l.PositionX);
      }
    }
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.horizontal));
    EXPECT_EQ(columns.size(), static_cast<std::size_t>(c.vertical));
  }
}

TEST(FillCopperPour, RefusesScansThatWouldNotEndInReasonableTime) {
  struct Case {
    const char* name;
    Ring outline;
    double spacing;
    const char* warning;
  };
  // Spacing 1e-3 over 1e6 would need 1e9 lines. Near 2e9 doubles lie about 2.4e-7 apart, so adding
  // 1e-7 changes nothing and the scan would stand still; 0.05 / 1e-7 is just 500000 lines, so the
  // count limit would not catch it. The last case needs 100000 lines per direction and fails
  // because 1e12 exceeds 2147483647.
  const Case cases[] = {
      {"zero spacing", Square(0, 0, 1000, 1000), 0, "fill spacing is not positive"},
      {"negative spacing", Square(0, 0, 1000, 1000), -100, "fill spacing is not positive"},
      {"spacing not a number", Square(0, 0, 1000, 1000), kNaN, "fill spacing is not positive"},
      {"far too many scan lines", Square(0, 0, 1e6, 1e6), 1e-3, "more than 1000000 scan lines"},
      {"spacing below the coordinates' resolution", Square(2e9, 2e9, 2e9 + 0.05, 2e9 + 0.05), 1e-7,
       "too small for the island's coordinates"},
      {"beyond 32-bit coordinates", Square(0, 0, 1e12, 1e12), 1e7, "beyond 32-bit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fill fill = RunFill(c.outline, {}, c.spacing, "HATCH90POUR");
    EXPECT_TRUE(fill.lines.empty());
    ASSERT_EQ(fill.warnings.size(), 1u);
    EXPECT_NE(fill.warnings[0].find(c.warning), std::string::npos) << fill.warnings[0];
    EXPECT_NE(fill.warnings[0].find("the island gets no fill"), std::string::npos);
  }
  // The hatching itself refuses too, so that no caller can make it run away.
  const TTriangleArray square = Triangulate(Square(0, 0, 1e6, 1e6)).Triangles;
  Lines lines;
  // HatchTriangles takes no diagnostics, so its refusal shows only as lines staying empty.
  HatchTriangles(square, {}, lines, THatchDirection::Vertical, 1e-3, 0, 0, 0);
  HatchTriangles(square, {}, lines, THatchDirection::Vertical, 0, 0, 0, 0);
  EXPECT_TRUE(lines.empty());
}

std::vector<std::array<std::int32_t, 4>> Ends(const Lines& lines) {
  std::vector<std::array<std::int32_t, 4>> ends;
  for (const auto& l : lines) ends.push_back({l.PositionX, l.PositionY, l.EndX, l.EndY});
  return ends;
}

TEST(HatchTriangles, ExactDuplicateCrossingIsUsedOnce) {
  // Both triangles of the square share the diagonal; at Y = 500 it crosses
  // twice at exactly X = 500.
  const TTriangleArray square = {{{0, 0}, {1000, 0}, {1000, 1000}},
                                 {{0, 0}, {1000, 1000}, {0, 1000}}};
  Lines lines;
  // At Y = 500 one triangle is crossed at 0 and 500, the other at 500 and 1000. With the shared
  // 500 used once, the pieces are 0-500 and 500-1000, with no zero-length one between.
  HatchTriangles(square, {}, lines, THatchDirection::Horizontal, 500, 0, 0, 0);
  EXPECT_EQ(Ends(lines), (std::vector<std::array<std::int32_t, 4>>{
                             {0, 0, 1000, 0}, {0, 500, 500, 500}, {500, 500, 1000, 500}}));
}

TEST(HatchTriangles, KeptEndsRoundHalfToEven) {
  const TTriangleArray triangle = {{{12.5, 2.5}, {13.5, 2.5}, {13, 12.5}}};
  Lines horizontal, vertical;
  // The triangle is 10 high and the spacing 100, so Y = 2.5 is the one scan line. Rounding half
  // away from zero would give 13 and 3 in place of 12 and 2.
  HatchTriangles(triangle, {}, horizontal, THatchDirection::Horizontal, 100, 0, 0, 0);
  EXPECT_EQ(Ends(horizontal), (std::vector<std::array<std::int32_t, 4>>{{12, 2, 14, 2}}));
  // Vertical scan from X = 12.5: the line runs through the corner alone.
  const TTriangleArray wide = {{{12.5, 2.5}, {113.5, 3.5}, {12.5, 13.5}}};
  // X = 12.5 lies along the left edge, from Y 2.5 to 13.5, which round to 2 and 14. The triangle
  // is 101 wide, so spacing 1000 gives no second line.
  HatchTriangles(wide, {}, vertical, THatchDirection::Vertical, 1000, 0, 0, 0);
  EXPECT_EQ(Ends(vertical), (std::vector<std::array<std::int32_t, 4>>{{12, 2, 12, 14}}));
}

TEST(PointInTriangle, BoundaryCountsAsInsideInEitherOrientation) {
  // Reversing the corners flips the sign of the cross products, so a test for one fixed sign would
  // fail here.
  const TTriangle ccw{{0, 0}, {100, 0}, {0, 100}};
  const TTriangle cw{{0, 0}, {0, 100}, {100, 0}};
  struct Case {
    double x, y;
    bool inside;
  };
  // The slanted edge is x + y = 100. (150, -50) meets that equation just as (50, 50) does, so a
  // range check has to tell them apart.
  const Case cases[] = {
      {10, 10, true},    {50, 50, true},   // inside, on the slanted edge
      {0, 40, true},     {100, 0, true},   // on an edge, on a corner
      {60, 60, false},   {-1, 10, false},  // just beyond the slanted edge, left of it
      {150, -50, false},                   // on the slanted edge's line, outside its box
      {200, 0, false},                     // on the bottom edge's line, outside its box
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointInTriangle(ccw, c.x, c.y), c.inside) << c.x << " " << c.y;
    EXPECT_EQ(PointInTriangle(cw, c.x, c.y), c.inside) << c.x << " " << c.y;
  }
}

}  // namespace
}  // namespace velmora::board
