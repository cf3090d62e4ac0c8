#pragma once

#include <string>
#include <vector>

#include "board/THPCB.h"
#include "board/THPCBCopperPour.h"
#include "board/TPoint.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/board/WriteContext.h"

namespace velmora::kicad::pcb {

// "(zone ...)" of a copper pour: its outline, net, layer and settings, filled
// with P-CAD's own islands (cutouts joined in); unfilled without islands.
void WritePourZone(SExprWriter& w, WriteContext& context, const board::THPCBCopperPour& pour);
// A keep-out polygon as a rule area on its copper layer (on every copper layer
// when it is drawn on a layer that is not copper).
void WriteKeepOutZone(SExprWriter& w, WriteContext& context, const board::THPCBPolygon& keepOut);
// A plane layer's net as a zone over the board outline, filled over all of it.
void WritePlaneZone(SExprWriter& w, WriteContext& context, const std::string& layer,
                    const std::string& pcadNet, const std::vector<board::TPoint>& outline);

}  // namespace velmora::kicad::pcb
