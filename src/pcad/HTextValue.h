#pragma once

#include <cstdint>
#include <string>

namespace velmora::pcad {

// One text with its placement and style, embedded by value in board and
// schematic objects. Coordinates are in output units; Rotation in tenths of a
// degree.
struct HTextValue {
  std::string Text;
  std::int32_t PositionX = 0;
  std::int32_t PositionY = 0;
  std::int32_t Rotation = 0;
  std::int32_t Height = 0;
  std::int32_t StrokeWidth = 0;
  std::int32_t IsVisible = 0;
  std::int32_t Mirror = 0;
};

}  // namespace velmora::pcad
