#pragma once

#include <string>

#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHSymbol.h"

namespace velmora::kicad::legacy {

// Records of a legacy schematic sheet (.SCH); each line is ended by CR LF.

// The "Connection" record of a junction dot.
void WriteJunction(const schematic::THSCHJunction& junction, std::string& out);
// The wire or bus record of a sheet line (its label is written apart).
void WriteWire(const schematic::THSCHLine& line, std::string& out);
// The net label of a sheet wire or bus: two lines when Label.IsVisible is 1,
// nothing otherwise.
void WriteLabel(const schematic::THSCHLine& line, std::string& out);
// The body of a placed symbol's component record, without the enclosing
// "$Comp" / "$EndComp".
void WritePlacedSymbol(const schematic::THSCHSymbol& symbol, std::string& out);

}  // namespace velmora::kicad::legacy
