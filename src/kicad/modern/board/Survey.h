#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "board/THPCB.h"
#include "board/THPCBModule.h"
#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/board/NetTable.h"

namespace velmora::kicad::pcb {

// What the writers learn from one walk over a board before they write: each
// object is far from the last in memory, so the layers, nets, extent and
// footprints are all gathered in the same walk.
struct BoardSurvey {
  // The P-CAD layer numbers that objects, pad shapes and keep-outs use.
  std::set<std::int32_t> layers;
  // The footprints in board order.
  std::vector<const board::THPCBModule*> footprints;
  // The extent of the board-level objects' positions, when there are any.
  bool hasObjects = false;
  std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// Adds the board's nets to nets in the order that gives their codes: the
// netlist's, then every other net name that an object (or a via inside a
// footprint) gives in board order, the free pads' and the plane layers'.
// The first footprint of a pattern tells which layers its footprints draw on;
// placed: the footprints are placed patterns, each a copy of its pattern's
// definition, so the first one also tells whether they hold vias.
// The objects are looked at in runs on the threads of pool.
BoardSurvey SurveyBoard(const board::THPCB& board, bool placed, NetTable& nets, WorkerPool& pool);

}  // namespace velmora::kicad::pcb
