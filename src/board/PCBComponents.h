#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPolygon.h"

namespace velmora::board {

// The KiCad layer on the other side of the board: 0/15, 18/19, 20/21 and
// 22/23 swap; every other number is returned unchanged.
std::int32_t FlipLayer(std::int32_t layer);

// Mirrors a footprint placed on the bottom side (Flipped exactly 1) about its
// vertical axis; any other footprint is left as it is.
void FlipModule(THPCBModule& module);

// Appends the records of a pad or via: kind 'P' the board via records of a
// free via, any other kind the "$PAD" records of a footprint pad. rotation is
// the enclosing footprint's (0 for a free via).
void WritePadOrVia(const THPCBPad& pad, std::string& out, char kind, std::int32_t rotation);

// Appends the "$CZONE_OUTLINE" record of a polygon or pour; nothing for an
// empty outline.
void WriteZoneOutline(const THPCBPolygon& polygon, std::string& out);

}  // namespace velmora::board
