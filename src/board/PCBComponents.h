#pragma once

#include <cstdint>

#include "board/THPCBModule.h"

namespace velmora::board {

// The KiCad layer on the other side of the board: 0/15, 18/19, 20/21 and
// 22/23 swap; every other number is returned unchanged.
std::int32_t FlipLayer(std::int32_t layer);

// Mirrors a footprint placed on the bottom side (Flipped exactly 1) about its
// vertical axis; any other footprint is left as it is.
void FlipModule(THPCBModule& module);

}  // namespace velmora::board
