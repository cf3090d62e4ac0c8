#pragma once

#include <cstdint>
#include <string>

#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// One arc ('A') of a library component, centred at PositionX/PositionY, in
// P-CAD's own frame (Y up). It runs counter-clockwise from the start point,
// in direction StartAngle, through SweepAngle.
class THSCHArc final : public THSCHComponent {
 public:
  THSCHArc() : THSCHComponent(Kind::Arc) {}

  // The direction of the point halfway along: the start's direction plus
  // half the sweep, in whole tenths rounded down.
  std::int64_t MiddleAngle() const {
    return static_cast<std::int64_t>(StartAngle) + SweepAngle / 2;
  }

  std::int32_t StartX = 0;
  std::int32_t StartY = 0;
  std::int32_t EndX = 0;
  std::int32_t EndY = 0;
  // On the circle at MiddleAngle(); written only for a sweep of 1800 or more.
  std::int32_t MiddleX = 0;
  std::int32_t MiddleY = 0;
  std::int32_t StartAngle = 0;  // tenths of a degree, -1800 exclusive to 1800
  std::int32_t SweepAngle = 0;  // tenths of a degree, 0 to 3600; 3600 is a full turn
  std::int32_t Radius = 0;
};

// An angle in tenths of a degree brought into -1800 (exclusive) to 1800.
std::int32_t NormalAngle(std::int64_t tenths);

}  // namespace velmora::schematic
