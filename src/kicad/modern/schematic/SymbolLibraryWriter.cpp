#include "kicad/modern/schematic/SymbolLibraryWriter.h"

#include "kicad/modern/SExpr.h"
#include "kicad/modern/schematic/SymbolWriter.h"

namespace velmora::kicad::schematic {

void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, std::string& out) {
  WriteSymbolLibrary(table, componentsOnly, libraryName, strings,
                     [&out](std::string_view text) { out.append(text); });
}

void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, const std::function<void(std::string_view)>& put) {
  SExprWriter w(put, std::size_t{1} << 20);
  w.Open("kicad_symbol_lib").ListInt("version", 20231120).ListString("generator", "velmora");
  w.ListString("generator_version", "8.0");
  for (const LibSymbol& symbol : table.symbols) {
    if (componentsOnly && !symbol.fromComponent) continue;
    WriteLibSymbol(w, symbol, symbol.name, libraryName, strings);
  }
  w.Close();
  w.Finish();
}

}  // namespace velmora::kicad::schematic
