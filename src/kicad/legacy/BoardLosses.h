#pragma once

#include <cstddef>

#include "board/THPCB.h"
#include "pcad/Diagnostics.h"

namespace velmora::kicad::legacy {

// The top-level arcs on the copper layers (KiCad layers 0 and 15), which the
// legacy board file has no record for.
std::size_t CountCopperArcs(const board::THPCB& board);

// The pads and vias of footprints none of whose shapes has a width or height:
// the legacy files write one record per such shape, so these get none.
std::size_t CountPadsWithoutSize(const board::THPCB& board);

// Warns once how many copper arcs, once how many pads outside the footprints
// and once how many footprint pads without a sized shape the legacy board
// file leaves out, if any.
void WarnAboutLegacyBoard(const board::THPCB& board, pcad::Diagnostics& diagnostics);

// Warns once how many footprint pads without a sized shape the legacy
// footprint library leaves out, if any.
void WarnAboutLegacyLibrary(const board::THPCB& library, pcad::Diagnostics& diagnostics);

}  // namespace velmora::kicad::legacy
