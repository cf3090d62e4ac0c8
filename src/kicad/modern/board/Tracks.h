#pragma once

#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "board/THPCBVia.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/board/WriteContext.h"

namespace velmora::kicad::pcb {

// Tracks and vias carry no uuid (KiCad gives them fresh ones): they are most
// of a big board, and nothing refers to them.
// "(segment ...)" of a track on a copper layer.
void WriteSegment(SExprWriter& w, WriteContext& context, const board::THPCBLine& line,
                  const std::string& layer);
// "(arc ...)" of a copper arc; a full circle is written as two halves.
void WriteTrackArc(SExprWriter& w, WriteContext& context, const board::THPCBArc& arc,
                   const std::string& layer);
// "(via ...)": the largest copper shape's size, the hole, and the layer pair
// of its style's range (blind or buried when that is not the outer pair).
void WriteVia(SExprWriter& w, WriteContext& context, const board::THPCBVia& via);

}  // namespace velmora::kicad::pcb
