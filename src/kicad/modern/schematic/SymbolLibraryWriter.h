#pragma once

#include <string>
#include <string_view>

#include "kicad/modern/schematic/SymbolTable.h"

namespace velmora::kicad::schematic {

// Appends a whole (kicad_symbol_lib ...) file holding the table's symbols (for
// a library input only those of its components and aliases); libraryName
// prefixes the footprints.
void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, std::string& out);

}  // namespace velmora::kicad::schematic
