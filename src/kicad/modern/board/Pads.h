#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "board/THPCBPad.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/board/WriteContext.h"

namespace velmora::kicad::pcb {

// The KiCad form of a pad's copper: one shape for all its copper layers.
struct PadForm {
  std::string_view kind;   // thru_hole, np_thru_hole, smd
  std::string_view shape;  // circle, oval, rect, roundrect, custom
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool bottom = false;  // an SMD pad on the bottom side
  const board::THPCBPadShape* source = nullptr;
};

// Chooses the pad's form from its shapes: the first copper shape with a size
// (top before bottom), approximations warned about once per pad style.
PadForm FormOf(WriteContext& context, const board::THPCBPad& pad);
// True when the pad has a hole: a footprint with one is through_hole.
bool IsThroughHole(const board::THPCBPad& pad);

// The pad's number in KiCad: its pin designator when the pin map gave one,
// else its P-CAD pad number.
std::string PadNumberOf(const board::THPCBPad& pad);

// "(pad ...)" of a footprint's pad; moduleRotation in tenths; mirrorOutline
// for the polygon of a custom pad in a bottom footprint; atOrigin for a pad
// that is a footprint of its own.
void WritePad(SExprWriter& w, WriteContext& context, const board::THPCBPad& pad,
              std::int32_t moduleRotation, bool mirrorOutline, bool withNet, bool atOrigin = false);

}  // namespace velmora::kicad::pcb
