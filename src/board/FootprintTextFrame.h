#pragma once

#include <cstdint>

#include "board/THPCBModule.h"
#include "pcad/HTextValue.h"

namespace velmora::board {

// A point in the footprint's own frame, in board units.
struct FramePoint {
  std::int64_t X = 0;
  std::int64_t Y = 0;
};

// The point of a placed footprint's reference or value text in the
// footprint's own frame, which a reader turns by the footprint's Rotation
// (counter-clockwise as seen) to draw it. P-CAD keeps these texts' offsets
// from the pattern's point as seen on the board, already turned and mirrored
// with the pattern, and the bottom-side flip negated X once more; so the
// offset as seen is taken back to the footprint's frame. The footprint's own
// objects are in that frame already.
FramePoint FootprintTextFramePoint(const THPCBModule& module, const pcad::HTextValue& text);

}  // namespace velmora::board
