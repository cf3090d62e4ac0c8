#pragma once

namespace velmora::board {

// A corner of a copper pour island or cutout outline, in board units.
struct TVertex {
  double X = 0;
  double Y = 0;
};

}  // namespace velmora::board
