#pragma once

#include <string_view>

#include "kicad/modern/SExpr.h"
#include "kicad/modern/schematic/SymbolTable.h"

namespace velmora::kicad::schematic {

// Writes one library symbol under name (its own name in a library, "LIB:NAME"
// inside a schematic's lib_symbols); libraryName prefixes its footprint.
void WriteLibSymbol(SExprWriter& w, const LibSymbol& symbol, std::string_view name,
                    std::string_view libraryName, Transcoder& strings);

// (property "NAME" "VALUE" (at x y angle) (effects ...)) at a model text's place.
void WriteProperty(SExprWriter& w, std::string_view name, std::string_view value, double x,
                   double y, const design::Text* placement, bool hidden);

}  // namespace velmora::kicad::schematic
