#pragma once

#include <vector>

#include "board/THPCB.h"
#include "board/TPoint.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/board/Layers.h"
#include "kicad/modern/board/WriteContext.h"

namespace velmora::kicad::pcb {

// The board outline as one closed ring of corners: the boardOutlineObj
// polygon, or else the board layer's lines chained end to end; empty when
// neither gives a closed ring.
std::vector<board::TPoint> BoardOutlineRing(const board::THPCB& board, const LayerTable& layers);

// The ring's sides as lines on Edge.Cuts.
void WriteOutlineLines(SExprWriter& w, WriteContext& context,
                       const std::vector<board::TPoint>& ring);

}  // namespace velmora::kicad::pcb
