#pragma once

#include <cstdint>
#include <string>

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

// A placed footprint's reference or value as the pattern places it: its text,
// with the placement of the attribute found by its name alone when the
// model holds one (see THPCBModule::NamePlacement), else its own.
struct PlacedFootprintText {
  pcad::HTextValue text;
  std::string justify;
};
PlacedFootprintText PlacedReference(const THPCBModule& module);
PlacedFootprintText PlacedValue(const THPCBModule& module);

}  // namespace velmora::board
