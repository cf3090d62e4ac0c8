#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "board/PCBPolygons.h"
#include "board/PourFillReference.h"
#include "pcad/Diagnostics.h"

namespace velmora::board {
namespace {

using Lines = std::vector<TFillSegment>;
using ReferenceLines = std::vector<std::unique_ptr<THPCBLine>>;
using Ring = std::vector<TVertex>;

// A simple polygon: corners at increasing angles around a centre, each at a
// random radius in [rMin, rMax]. With snap > 0, corners fall on a grid of that step, which
// gives collinear corners, axis-parallel edges and scan lines through corners.
Ring RandomStar(std::mt19937& random, double cx, double cy, double rMin, double rMax, int corners,
                double snap) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> angles;
  for (int i = 0; i < corners; ++i) angles.push_back(2 * std::numbers::pi * unit(random));
  std::sort(angles.begin(), angles.end());
  angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
  Ring ring;
  for (double a : angles) {
    const double r = rMin + (rMax - rMin) * unit(random);
    double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (snap > 0) {
      x = std::round(x / snap) * snap;
      y = std::round(y / snap) * snap;
    }
    ring.push_back({x, y});
  }
  if (unit(random) < 0.5) std::reverse(ring.begin(), ring.end());
  return ring;
}

bool SameLines(const Lines& a, const ReferenceLines& b, std::string& why) {
  if (a.size() != b.size()) {
    why = std::to_string(a.size()) + " segments, reference " + std::to_string(b.size());
  }
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const TFillSegment& x = a[i];
    const THPCBLine& y = *b[i];
    if (x.PositionX != y.PositionX || x.PositionY != y.PositionY || x.EndX != y.EndX ||
        x.EndY != y.EndY || x.Width != y.Width || x.KiCadLayer != y.KiCadLayer ||
        x.TimeStamp != y.TimeStamp) {
      why += "; first difference at segment " + std::to_string(i);
      return false;
    }
  }
  return a.size() == b.size();
}

// An island whose bottom edge, on the first scan line, has a notch from
// X = 1000 to X = 3951.4, triangulated as a fan from the notch's top. For this
// edge through the notch's right corner k u + q lands just beyond the corner,
// whichever way round the edge is stored; the crossing must be the corner itself.
TEST(PourFillCorners, ScanLineThroughACornerCrossesAtTheCorner) {
  const double y0 = 4921.1;
  const TVertex p0{0, y0}, p1{1000, y0}, p2{2117.9, y0 + 472.6}, p3{3951.4, y0}, p4{10000, y0},
      p5{10000, y0 + 3000}, p6{0, y0 + 3000};
  TTriangleArray fan = {{p0, p1, p2}, {p0, p2, p6}, {p2, p5, p6}, {p2, p3, p4}, {p2, p4, p5}};
  TTriangleArray reversed;
  for (const TTriangle& t : fan) reversed.push_back({t.P3, t.P2, t.P1});
  const TTriangleArray* islands[] = {&fan, &reversed};
  for (const TTriangleArray* island : islands) {
    SCOPED_TRACE(island == &fan ? "fan" : "reversed");
    Lines fast;
    ReferenceLines slow;
    HatchTriangles(*island, {}, fast, THatchDirection::Horizontal, 100, 10, 0, 7);
    reference::HatchTriangles(*island, {}, slow, true, 100, 10, 3, 0, 7);
    std::string why;
    EXPECT_TRUE(SameLines(fast, slow, why)) << why;
    // The first row: copper on both sides of the notch, none across it.
    std::vector<std::pair<std::int32_t, std::int32_t>> bottom;
    for (const auto& l : fast) {
      if (l.PositionY == 4921) bottom.emplace_back(l.PositionX, l.EndX);
    }
    EXPECT_EQ(bottom,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 1000}, {3951, 10000}}));
  }
}

TEST(PourFillRandom, FastFillGivesTheReferenceSegmentsInOrder) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const char* types[] = {"SOLIDPOUR", "HATCH90POUR", "HORIZPOUR", "VERTPOUR"};
  int compared = 0, withSegments = 0;
  for (int n = 0; n < 300; ++n) {
    SCOPED_TRACE("polygon " + std::to_string(n));
    const bool snap = n % 3 == 0;
    const double cx = 20000 * unit(random) - 10000, cy = 20000 * unit(random) - 10000;
    const double rMax = 300 + 3000 * unit(random);
    const double rMin = rMax * (0.2 + 0.6 * unit(random));
    const int corners = 3 + static_cast<int>(unit(random) * (n % 10 == 0 ? 400 : 40));
    const Ring outline = RandomStar(random, cx, cy, rMin, rMax, corners, snap ? 20 : 0);
    std::vector<Ring> cutouts;
    const int cutoutCount = static_cast<int>(unit(random) * 4);
    for (int c = 0; c < cutoutCount; ++c) {
      const double a = 2 * std::numbers::pi * unit(random);
      const double d = rMin * 0.5 * unit(random);
      cutouts.push_back(RandomStar(random, cx + d * std::cos(a), cy + d * std::sin(a), rMin * 0.05,
                                   rMin * 0.4, 3 + static_cast<int>(unit(random) * 12),
                                   snap ? 5 : 0));
    }
    const char* type = types[n % 4];
    const double spacing =
        snap ? 20 * (1 + static_cast<int>(unit(random) * 10)) : 5 + rMax * unit(random) / 10;

    pcad::CollectingDiagnostics diagnostics;
    Lines fast;
    ReferenceLines slow;
    FillCopperPour(outline, cutouts, fast, spacing, 10, type, 0, 0x10000000 + n, diagnostics,
                   "pour");
    if (!diagnostics.Messages().empty()) {
      // Snapping may fold a ring onto itself; such an island is left unfilled.
      EXPECT_TRUE(fast.empty());
      continue;
    }
    reference::FillCopperPour(outline, cutouts, slow, spacing, 10, type, 3, 0, 0x10000000 + n);
    std::string why;
    EXPECT_TRUE(SameLines(fast, slow, why)) << why;
    ++compared;
    withSegments += !fast.empty();
  }
  // Most polygons must really be compared, with segments to compare.
  EXPECT_GT(compared, 250);
  EXPECT_GT(withSegments, 250);
}

}  // namespace
}  // namespace velmora::board
