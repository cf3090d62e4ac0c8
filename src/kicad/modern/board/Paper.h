#pragma once

#include "board/THPCB.h"
#include "kicad/modern/SExpr.h"

namespace velmora::kicad::pcb {

// "(paper ...)" from the design's workspace (the legacy sheet size without
// one): a standard size when it matches one within half a millimetre, in
// either orientation, else "User" with its width and height.
void WritePaper(SExprWriter& w, const board::THPCB& board);

}  // namespace velmora::kicad::pcb
