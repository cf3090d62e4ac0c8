#pragma once

#include "board/THPCB.h"
#include "output/TextSink.h"

namespace velmora::kicad::legacy {

// Writes the board as a KiCad legacy board file (.BRD): its footprints, free
// texts, drawings, tracks and vias, zone fills and zone outlines, in board
// order within each section. Copper arcs have no record and are left out.
// threads: how many may format the records (0: one per core); the text is the
// same for any count.
void WriteBoardFile(const board::THPCB& board, output::TextSink& sink, unsigned threads = 1);

}  // namespace velmora::kicad::legacy
