#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "board/THPCBModule.h"
#include "board/THPCBPadShape.h"
#include "board/TPadShapes.h"

namespace velmora::board {

// The KiCad layer on the other side of the board: 0/15, 18/19, 20/21 and
// 22/23 swap; every other number is returned unchanged.
std::int32_t FlipLayer(std::int32_t layer);

// The flipped copy of every pad shape flipped so far, by the shape, and the
// flipped list of every list of shapes, by the list; each entry holds what it
// is keyed by, so that its address names nothing else meanwhile.
struct FlippedShape {
  std::shared_ptr<const THPCBPadShape> original;
  std::shared_ptr<const THPCBPadShape> flipped;
};
struct FlippedList {
  TPadShapes original;
  TPadShapes flipped;
};
struct FlippedShapes {
  std::unordered_map<const THPCBPadShape*, FlippedShape> shapes;
  std::unordered_map<const void*, FlippedList> lists;
};

// Mirrors a footprint placed on the bottom side (Flipped exactly 1) about its
// vertical axis; any other footprint is left as it is. Its pads get flipped
// copies of their shapes, one per shape across the calls that share flipped.
void FlipModule(THPCBModule& module, FlippedShapes& flipped);
void FlipModule(THPCBModule& module);

}  // namespace velmora::board
