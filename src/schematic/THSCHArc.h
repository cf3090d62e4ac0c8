#pragma once

#include <cstdint>
#include <string>

#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// One arc ('A') of a library component, centred at PositionX/PositionY.
class THSCHArc : public THSCHComponent {
 public:
  // Writes the arc record, whatever the kind.
  void WriteToFile(std::string& out, char kind) override;

  std::int32_t StartX = 0;
  std::int32_t StartY = 0;
  std::int32_t EndX = 0;
  std::int32_t EndY = 0;
  std::int32_t StartAngle = 0;  // tenths of a degree
  std::int32_t SweepAngle = 0;  // tenths of a degree
  std::int32_t Radius = 0;
};

}  // namespace velmora::schematic
