#pragma once

#include "output/TextSink.h"
#include "schematic/THSCH.h"

namespace velmora::kicad::legacy {

// Writes the library components of a schematic or symbol library as a KiCad
// legacy component library (.LIB).
void WriteSymbolLibrary(const schematic::THSCH& model, output::TextSink& sink);
// Writes the documentation file (.DCM) beside that library: each component's
// description.
void WriteSymbolDocumentation(const schematic::THSCH& model, output::TextSink& sink);

}  // namespace velmora::kicad::legacy
