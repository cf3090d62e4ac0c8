// The arcs of a rounded rectangle meet its lines in the written board, as
// KiCad places them: on a footprint on the top side, on one on the bottom side
// and on the board itself.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "BoardOutputSupport.h"
#include "LoaderReference.h"
#include "board/ProcessXMLToPCB.h"

namespace velmora::board {
namespace {

// Corners at (+-100, +-50) mil, rounded with radius 20; P-CAD's Y grows upwards
// and its angles run counter-clockwise from +X.
constexpr const char* kRoundedRectangle = R"(
  (line (pt -80 50) (pt 80 50) (width 1))
  (line (pt 100 30) (pt 100 -30) (width 1))
  (line (pt 80 -50) (pt -80 -50) (width 1))
  (line (pt -100 -30) (pt -100 30) (width 1))
  (arc (pt 80 30) (radius 20) (startAngle 0.0) (sweepAngle 90.0) (width 1))
  (arc (pt -80 30) (radius 20) (startAngle 90.0) (sweepAngle 90.0) (width 1))
  (arc (pt -80 -30) (radius 20) (startAngle 180.0) (sweepAngle 90.0) (width 1))
  (arc (pt 80 -30) (radius 20) (startAngle 270.0) (sweepAngle 90.0) (width 1))
)";

struct Point {
  double x, y;
};

struct Shapes {
  std::vector<Point> lineEnds;
  std::vector<std::vector<Point>> arcEnds;  // start and end of each arc
};

// KiCad puts an arc's end at its start turned about the centre by the
// record's angle a (tenths of a degree): t = -a, d = start - centre,
// end = centre + (dx cos t + dy sin t, -dx sin t + dy cos t).
std::vector<Point> ArcEnds(double cx, double cy, double sx, double sy, double a) {
  const double t = -a / 10.0 * std::numbers::pi / 180.0;
  const double dx = sx - cx, dy = sy - cy;
  return {{sx, sy},
          {cx + dx * std::cos(t) + dy * std::sin(t), cy - dx * std::sin(t) + dy * std::cos(t)}};
}

// The footprint records ("DS", "DA") of each "$MODULE" block, and the board's
// own "Po"/"De" drawing records.
std::vector<Shapes> ReadShapes(const std::string& text) {
  std::vector<Shapes> blocks;
  Shapes board;
  std::istringstream in(text);
  std::string line;
  std::vector<double> po;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string tag;
    fields >> tag;
    std::vector<double> v;
    for (double d; fields >> d;) v.push_back(d);
    if (tag == "$MODULE") blocks.emplace_back();
    if (tag == "DS" && v.size() >= 4) {
      blocks.back().lineEnds.push_back({v[0], v[1]});
      blocks.back().lineEnds.push_back({v[2], v[3]});
    } else if (tag == "DA" && v.size() >= 5) {
      blocks.back().arcEnds.push_back(ArcEnds(v[0], v[1], v[2], v[3], v[4]));
    } else if (tag == "Po") {
      po = v;
    } else if (tag == "De" && po.size() >= 5 && v.size() >= 3) {
      if (po[0] == 0) {
        board.lineEnds.push_back({po[1], po[2]});
        board.lineEnds.push_back({po[3], po[4]});
      } else if (po[0] == 2) {
        board.arcEnds.push_back(ArcEnds(po[1], po[2], po[3], po[4], v[2]));
      }
      po.clear();
    }
  }
  blocks.push_back(board);
  return blocks;
}

TEST(LoaderArcs, RoundedCornersMeetTheirLinesOnBothSidesAndOnTheBoard) {
  testing::TempFolder folder;
  const std::string input = folder.File("round.pcb");
  testing::WriteFile(input, std::string(R"(
(asciiHeader (fileUnits Mil))
(library "l"
  (patternDef "RR" (originalName "RR")
    (multiLayer)
    (layerContents (layerNumRef 6) )") +
                                kRoundedRectangle + R"()))
(pcbDesign "b"
  (multiLayer
    (pattern (patternRef "RR") (refDesRef "TOP") (pt 1000 1000) (rotation 30.0))
    (pattern (patternRef "RR") (refDesRef "BOT") (pt 2000 1000) (isFlipped True))
  )
  (layerContents (layerNumRef 6) )" +
                                kRoundedRectangle + R"()
)
)");
  const std::string xml = testing::MakeIntermediateDocument(input);
  pcad::SilentStatusLine status;
  pcad::CollectingDiagnostics diagnostics;
  auto board = ProcessXMLToPCB(status, xml, diagnostics);
  const std::vector<Shapes> blocks = ReadShapes(test::BoardFileText(*board));
  ASSERT_EQ(blocks.size(), 3u);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    ASSERT_EQ(blocks[b].lineEnds.size(), 8u) << b;
    ASSERT_EQ(blocks[b].arcEnds.size(), 4u) << b;
    for (const auto& ends : blocks[b].arcEnds) {
      for (const Point& p : ends) {
        bool meets = false;
        for (const Point& q : blocks[b].lineEnds) {
          meets = meets || std::hypot(p.x - q.x, p.y - q.y) < 1.5;
        }
        EXPECT_TRUE(meets) << "block " << b << ": arc end (" << p.x << ", " << p.y
                           << ") meets no line";
      }
    }
  }
}

}  // namespace
}  // namespace velmora::board
