#pragma once

#include <cstdint>

namespace velmora::board {

// A point in board units.
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

}  // namespace velmora::board
