#pragma once

#include <cstddef>

#include "board/THPCB.h"
#include "pcad/Diagnostics.h"

namespace velmora::kicad::legacy {

// The top-level arcs on the copper layers (KiCad layers 0 and 15), which the
// legacy board file has no record for.
std::size_t CountCopperArcs(const board::THPCB& board);

// Warns once how many copper arcs, and once how many pads outside the
// footprints, the legacy board file leaves out, if any.
void WarnAboutLegacyBoard(const board::THPCB& board, pcad::Diagnostics& diagnostics);

}  // namespace velmora::kicad::legacy
