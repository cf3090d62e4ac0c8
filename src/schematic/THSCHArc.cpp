#include "schematic/THSCHArc.h"

#include <initializer_list>

#include "pcad/Numbers.h"
#include "schematic/SCHComponents.h"

namespace velmora::schematic {

namespace {

void AppendNumbers(std::string& out, std::initializer_list<std::int64_t> values) {
  for (const std::int64_t value : values) {
    out += ' ';
    pcad::AppendInt(out, value);
  }
}

}  // namespace

std::int32_t NormalAngle(std::int64_t tenths) {
  std::int64_t angle = tenths % 3600;
  if (angle > 1800) angle -= 3600;
  if (angle <= -1800) angle += 3600;
  return static_cast<std::int32_t>(angle);
}

void THSCHArc::WriteToFile(std::string& out, char) {
  if (SweepAngle >= 3600) {
    out += 'C';
    AppendNumbers(out, {PositionX, PositionY, Radius, PartNum, 0, Width});
    out += " N";
    EndLine(out);
    return;
  }
  // One record from the point (sx, sy) in direction from to the point (ex, ey)
  // in direction to.
  auto piece = [&](std::int64_t from, std::int64_t to, std::int32_t sx, std::int32_t sy,
                   std::int32_t ex, std::int32_t ey) {
    out += 'A';
    AppendNumbers(
        out, {PositionX, PositionY, Radius, NormalAngle(from), NormalAngle(to), PartNum, 0, Width});
    out += " N";
    AppendNumbers(out, {sx, sy, ex, ey});
    EndLine(out);
  };
  const std::int64_t end = static_cast<std::int64_t>(StartAngle) + SweepAngle;
  if (SweepAngle >= 1800) {
    piece(StartAngle, MiddleAngle(), StartX, StartY, MiddleX, MiddleY);
    piece(MiddleAngle(), end, MiddleX, MiddleY, EndX, EndY);
  } else {
    piece(StartAngle, end, StartX, StartY, EndX, EndY);
  }
}

}  // namespace velmora::schematic
