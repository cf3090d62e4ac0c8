#include "kicad/modern/schematic/SymbolLibraryWriter.h"

#include <mutex>

#include "kicad/modern/PieceWriter.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/schematic/SymbolWriter.h"

namespace velmora::kicad::schematic {

namespace {

// A library symbol's text runs to kilobytes: runs of a few keep each wave of
// them small, so that the file is written while the next ones are.
constexpr std::size_t kSymbolsPerRun = 16;

}  // namespace

void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, std::string& out) {
  WriteSymbolLibrary(table, componentsOnly, libraryName, strings,
                     [&out](std::string_view text) { out.append(text); });
}

void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, const std::function<void(std::string_view)>& put,
                        unsigned threads) {
  WorkerPool pool(table.symbols.size() > kSymbolsPerRun ? threads : 1);
  WriteSymbolLibrary(table, componentsOnly, libraryName, strings, put, pool);
}

void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, const std::function<void(std::string_view)>& put,
                        WorkerPool& pool) {
  SExprWriter w(put, std::size_t{1} << 20);
  w.Open("kicad_symbol_lib").ListInt("version", 20231120).ListString("generator", "velmora");
  w.ListString("generator_version", "8.0");
  std::mutex lossLock;
  WriteInPieces(
      w, table.symbols.size(), pool,
      [&](SExprWriter& out, std::size_t begin, std::size_t end) {
        Transcoder part(strings.Encoding());
        for (std::size_t i = begin; i < end; ++i) {
          const LibSymbol& symbol = table.symbols[i];
          if (componentsOnly && !symbol.fromComponent) continue;
          WriteLibSymbol(out, symbol, symbol.name, libraryName, part);
        }
        const std::lock_guard<std::mutex> lock(lossLock);
        strings.Absorb(part);
      },
      kSymbolsPerRun);
  w.Close();
  w.Finish();
}

}  // namespace velmora::kicad::schematic
