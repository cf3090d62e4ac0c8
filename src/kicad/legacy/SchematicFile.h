#pragma once

#include <string_view>

#include "output/TextSink.h"
#include "schematic/THSCH.h"

namespace velmora::kicad::legacy {

// Writes the sheet as a KiCad legacy schematic (.SCH): its junctions, wires,
// labels and placed symbols. library is the "LIBS:" entry, the component
// library's path without its extension.
void WriteSchematicFile(const schematic::THSCH& model, std::string_view library,
                        output::TextSink& sink);

}  // namespace velmora::kicad::legacy
