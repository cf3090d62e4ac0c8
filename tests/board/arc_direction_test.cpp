// KiCad places an arc's end at its start turned about the centre by the
// record's angle a: end = centre + (dx cos t + dy sin t, -dx sin t + dy cos t)
// with t = -a (tenths of a degree) and (dx, dy) = start - centre. These tests
// read the written records back that way and check that the rounded corners of
// a rectangle meet its straight sides, wherever the outline is written.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardOutputSupport.h"
#include "board/PCBComponents.h"
#include "board/THPCB.h"
#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "kicad/legacy/ModuleRecords.h"

namespace velmora::board {
namespace {

struct Point {
  double x, y;
};

struct Outline {
  std::vector<Point> lineEnds;
  std::vector<Point> arcEnds;
};

std::vector<std::vector<std::string>> Records(const std::string& text) {
  std::vector<std::vector<std::string>> records;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream tokens(line);
    std::vector<std::string> record;
    for (std::string token; tokens >> token;) record.push_back(token);
    records.push_back(record);
  }
  return records;
}

void AddArc(Outline& outline, double cx, double cy, double sx, double sy, double angle) {
  const double t = -angle / 1800.0 * std::numbers::pi;
  const double dx = sx - cx, dy = sy - cy;
  outline.arcEnds.push_back({sx, sy});
  outline.arcEnds.push_back(
      {cx + dx * std::cos(t) + dy * std::sin(t), cy - dx * std::sin(t) + dy * std::cos(t)});
}

// The "DS" and "DA" records of a footprint block.
Outline ReadFootprintForm(const std::string& text) {
  Outline outline;
  for (const auto& r : Records(text)) {
    if (r.empty()) continue;
    if (r[0] == "DS") {
      outline.lineEnds.push_back({std::stod(r[1]), std::stod(r[2])});
      outline.lineEnds.push_back({std::stod(r[3]), std::stod(r[4])});
    } else if (r[0] == "DA") {
      AddArc(outline, std::stod(r[1]), std::stod(r[2]), std::stod(r[3]), std::stod(r[4]),
             std::stod(r[5]));
    }
  }
  return outline;
}

// The "Po" and "De" pairs of a board's "$DRAWSEGMENT" records.
Outline ReadBoardForm(const std::string& text) {
  Outline outline;
  const auto records = Records(text);
  for (std::size_t i = 0; i + 2 < records.size(); ++i) {
    if (records[i].empty() || records[i][0] != "$DRAWSEGMENT") continue;
    const auto& po = records[i + 1];
    const auto& de = records[i + 2];
    if (po[1] == "0") {
      outline.lineEnds.push_back({std::stod(po[2]), std::stod(po[3])});
      outline.lineEnds.push_back({std::stod(po[4]), std::stod(po[5])});
    } else if (po[1] == "2") {
      AddArc(outline, std::stod(po[2]), std::stod(po[3]), std::stod(po[4]), std::stod(po[5]),
             std::stod(de[3]));
    }
  }
  return outline;
}

// Every arc end lies on a distinct line end, and every line end is met.
void ExpectArcsMeetLines(const Outline& outline) {
  ASSERT_EQ(outline.arcEnds.size(), 8u);
  ASSERT_EQ(outline.lineEnds.size(), 8u);
  std::vector<bool> met(outline.lineEnds.size(), false);
  for (const Point& end : outline.arcEnds) {
    bool found = false;
    for (std::size_t i = 0; i < outline.lineEnds.size() && !found; ++i) {
      if (!met[i] &&
          std::hypot(end.x - outline.lineEnds[i].x, end.y - outline.lineEnds[i].y) < 1.0) {
        met[i] = found = true;
      }
    }
    EXPECT_TRUE(found) << "arc end (" << end.x << ", " << end.y << ") meets no line";
  }
}

// A 1000 x 600 rectangle with corners of radius 100 about the origin, in board
// units (Y growing downwards). Arcs carry P-CAD's sweep (counter-clockwise
// seen with Y upwards) and their start points where P-CAD means them.
void AddRoundedRectangle(std::vector<std::unique_ptr<THPCBComponent>>& objects) {
  const auto line = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    auto l = std::make_unique<THPCBLine>();
    l->PositionX = x1;
    l->PositionY = y1;
    l->EndX = x2;
    l->EndY = y2;
    l->Width = 10;
    l->KiCadLayer = 21;
    objects.push_back(std::move(l));
  };
  // startAngle in degrees; the start point is centre + r (cos a, -sin a).
  const auto arc = [&](std::int32_t cx, std::int32_t cy, int startAngle, std::int32_t sweep) {
    const double a = startAngle * std::numbers::pi / 180.0;
    auto c = std::make_unique<THPCBArc>();
    c->PositionX = cx;
    c->PositionY = cy;
    c->StartX = cx + static_cast<std::int32_t>(std::lround(100 * std::cos(a)));
    c->StartY = cy - static_cast<std::int32_t>(std::lround(100 * std::sin(a)));
    c->Angle = sweep;
    c->Width = 10;
    c->KiCadLayer = 21;
    objects.push_back(std::move(c));
  };
  line(-400, -300, 400, -300);
  line(500, -200, 500, 200);
  line(400, 300, -400, 300);
  line(-500, 200, -500, -200);
  arc(400, -200, 0, 900);      // top right
  arc(-400, -200, 180, -900);  // top left, drawn clockwise
  arc(-400, 200, 180, 900);    // bottom left
  arc(400, 200, 0, -900);      // bottom right, drawn clockwise
}

TEST(ArcDirection, FootprintOnEachSide) {
  for (const std::int32_t flipped : {0, 1}) {
    SCOPED_TRACE(flipped ? "bottom side" : "top side");
    THPCBModule module("RR");
    module.Flipped = flipped;
    AddRoundedRectangle(module.Objects);
    FlipModule(module);
    std::string out;
    kicad::legacy::WriteModule(module, out);
    ExpectArcsMeetLines(ReadFootprintForm(out));
  }
}

TEST(ArcDirection, Board) {
  THPCB board;
  AddRoundedRectangle(board.Objects);
  ExpectArcsMeetLines(ReadBoardForm(test::BoardFileText(board)));
}

}  // namespace
}  // namespace velmora::board
