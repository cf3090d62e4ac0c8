#pragma once

#include <string>

#include "board/THPCB.h"
#include "output/OutputFile.h"
#include "schematic/THSCH.h"

namespace velmora::app {

// KiCad's legacy files of a conversion, each written into batch: complete
// under a temporary name, renamed by its CommitAll. Each throws pcad::Error
// naming the file that cannot be written.

// A footprint library's footprints as a module library (.MOD).
void SaveModuleLibrary(const board::THPCB& library, const std::string& path,
                       output::OutputBatch& batch);
// A board as a legacy board file (.BRD), its records formatted on up to
// threads threads (0: one per core).
void SaveLegacyBoard(const board::THPCB& board, const std::string& path, output::OutputBatch& batch,
                     unsigned threads = 1);
// The component library at path (.LIB), then its documentation file beside it
// (.DCM), begun only once the library is complete.
void SaveSymbolLibrary(const schematic::THSCH& model, const std::string& path,
                       output::OutputBatch& batch);
// A sheet as a legacy schematic (.SCH); its "LIBS:" entry is path without its
// extension.
void SaveLegacySchematic(const schematic::THSCH& model, const std::string& path,
                         output::OutputBatch& batch);

}  // namespace velmora::app
