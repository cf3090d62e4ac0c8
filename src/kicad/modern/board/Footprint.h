#pragma once

#include <string_view>

#include "board/THPCBModule.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/board/WriteContext.h"

namespace velmora::kicad::pcb {

// What differs between a footprint on a board and one in a library file.
struct FootprintForm {
  // The footprint's name in its header: "LIB:NAME" on a board, "NAME" in a library.
  std::string id;
  bool onBoard = true;
};

// "(footprint ...)" of a placed or library footprint, with its properties,
// graphics and pads. A library footprint gets the library file's header
// fields (version, generator) after its name.
void WriteFootprint(SExprWriter& w, WriteContext& context, const board::THPCBModule& module,
                    const FootprintForm& form);

// The footprint's name as KiCad allows it: blanks kept, '/', '\', ':', '*',
// '?', '"', '<', '>', '|' and control characters as '_'; "unnamed" when empty.
std::string SafeFootprintName(std::string_view utf8);

}  // namespace velmora::kicad::pcb
