#include "kicad/modern/schematic/SymbolLibraryWriter.h"

#include <string>
#include <vector>

#include "kicad/modern/PieceWriter.h"
#include "kicad/modern/SExpr.h"
#include "kicad/modern/schematic/SymbolWriter.h"

namespace velmora::kicad::schematic {

namespace {

// A library symbol's text runs to kilobytes: runs of a few keep each wave of
// them small, so that the file is written while the next ones are.
constexpr std::size_t kSymbolsPerRun = 16;
// The same for components made into symbols and written in one go.
constexpr std::size_t kComponentsPerRun = 16;

// Writes the file's head, then write(w) its symbols, then closes the file.
void WriteLibraryFile(const std::function<void(std::string_view)>& put,
                      const std::function<void(SExprWriter&)>& write) {
  SExprWriter w(put, std::size_t{1} << 20);
  w.Open("kicad_symbol_lib").ListInt("version", 20231120).ListString("generator", "velmora");
  w.ListString("generator_version", "8.0");
  write(w);
  w.Close();
  w.Finish();
}

// Makes the components into symbols run by run and writes them as made.
void WriteComponentRuns(const ComponentSymbols& components, std::string_view libraryName,
                        Transcoder& strings, const std::function<void(std::string_view)>& put,
                        WorkerPool& pool, std::vector<std::vector<std::string>>& warnings) {
  const std::size_t count = components.Components();
  WriteLibraryFile(put, [&](SExprWriter& w) {
    WriteInPieces(
        w, count, pool,
        [&](SExprWriter& out, std::size_t begin, std::size_t end) {
          Transcoder part(strings.Encoding());
          // One component's symbols at a time, freed once written.
          std::vector<LibSymbol> symbols;
          for (std::size_t ci = begin; ci < end; ++ci) {
            symbols.clear();
            components.Make(ci, part, symbols, warnings[ci]);
            for (const LibSymbol& symbol : symbols) {
              WriteLibSymbol(out, symbol, symbol.name, libraryName, part);
            }
          }
          strings.Absorb(part);
        },
        kComponentsPerRun);
  });
}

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
  WriteLibraryFile(put, [&](SExprWriter& w) {
    WriteInPieces(
        w, table.symbols.size(), pool,
        [&](SExprWriter& out, std::size_t begin, std::size_t end) {
          Transcoder part(strings.Encoding());
          for (std::size_t i = begin; i < end; ++i) {
            const LibSymbol& symbol = table.symbols[i];
            if (componentsOnly && !symbol.fromComponent) continue;
            WriteLibSymbol(out, symbol, symbol.name, libraryName, part);
          }
          strings.Absorb(part);
        },
        kSymbolsPerRun);
  });
}

void WriteComponentLibrary(const design::Design& design, std::string_view libraryName,
                           Transcoder& strings, pcad::Diagnostics& diagnostics,
                           const std::function<void(std::string_view)>& put, WorkerPool& pool) {
  const ComponentSymbols components(design, strings, pool);
  const std::size_t count = components.Components();
  std::vector<std::vector<std::string>> warnings(count);
  // The components' warnings in their order, also when the file fails part-way
  // (for the components made by then).
  const auto warn = [&] {
    for (const auto& ofComponent : warnings) {
      for (const std::string& warning : ofComponent) diagnostics.Warning(warning);
    }
  };
  try {
    WriteComponentRuns(components, libraryName, strings, put, pool, warnings);
  } catch (...) {
    warn();
    throw;
  }
  warn();
}

}  // namespace velmora::kicad::schematic
