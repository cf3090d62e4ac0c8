#pragma once

#include "board/THPCB.h"
#include "pcad/Diagnostics.h"
#include "schematic/THSCH.h"

namespace velmora::app {

// A file named .lia is written as a library, which takes its footprints or
// components only: what a board or schematic in it holds besides them is left
// out, with one warning each.

// The board's objects outside its footprints (tracks, vias, texts, pours,
// keep-outs, free pads, its outline).
void WarnAboutBoardAsLibrary(const board::THPCB& board, pcad::Diagnostics& diagnostics);
// The sheet's placed symbols, wires, buses and junctions.
void WarnAboutSchematicAsLibrary(const schematic::THSCH& sheet, pcad::Diagnostics& diagnostics);

}  // namespace velmora::app
