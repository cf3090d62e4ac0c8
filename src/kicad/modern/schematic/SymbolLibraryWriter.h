#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "kicad/modern/WorkerPool.h"
#include "kicad/modern/schematic/SymbolTable.h"
#include "pcad/Diagnostics.h"
#include "schematic/design/Design.h"

namespace velmora::kicad::schematic {

// Writes a whole (kicad_symbol_lib ...) file holding the table's symbols (for
// a library input only those of its components and aliases), handed to put in
// pieces of up to about a megabyte; libraryName prefixes the footprints. The
// symbols are written on up to threads threads (0: one per core), the text the
// same for any count.
void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, const std::function<void(std::string_view)>& put,
                        unsigned threads = 1);
// The same on the threads of pool.
void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, const std::function<void(std::string_view)>& put,
                        WorkerPool& pool);
// The same appended to out.
void WriteSymbolLibrary(const SymbolTable& table, bool componentsOnly, std::string_view libraryName,
                        Transcoder& strings, std::string& out);

// Writes a library input's file straight from its design, the same text as
// the table's with componentsOnly: runs of components are made into symbols,
// written and freed on one thread each (the pool's), the runs handed to put
// in order. Only for a design that ComponentSymbols fits. The components'
// warnings go to diagnostics in order, once the symbols are written (when put
// throws, those of the components made by then, before the exception goes on).
void WriteComponentLibrary(const design::Design& design, std::string_view libraryName,
                           Transcoder& strings, pcad::Diagnostics& diagnostics,
                           const std::function<void(std::string_view)>& put, WorkerPool& pool);

}  // namespace velmora::kicad::schematic
