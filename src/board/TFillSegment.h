#pragma once

#include <cstdint>

namespace velmora::board {

// One fill or thermal segment of a copper pour, from (PositionX, PositionY) to
// (EndX, EndY), kept by value: a big board holds millions of them. KiCadLayer
// and TimeStamp are the pour's as they were when the segment was made.
struct TFillSegment {
  std::int32_t PositionX = 0;
  std::int32_t PositionY = 0;
  std::int32_t EndX = 0;
  std::int32_t EndY = 0;
  std::int32_t Width = 0;
  std::int32_t KiCadLayer = 0;
  std::int32_t TimeStamp = 0;
};

}  // namespace velmora::board
