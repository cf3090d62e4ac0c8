#pragma once

#include <string>

#include "board/THPCBModule.h"

namespace velmora::kicad::legacy {

// Appends the "$MODULE" ... "$EndMODULE" block of a footprint, as a module
// library and a board both hold it: the reference and value, then the
// footprint's texts, lines, arcs, pads and vias, each group in list order.
void WriteModule(const board::THPCBModule& module, std::string& out);

}  // namespace velmora::kicad::legacy
