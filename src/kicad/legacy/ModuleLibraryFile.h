#pragma once

#include "board/THPCB.h"
#include "output/TextSink.h"

namespace velmora::kicad::legacy {

// Writes the footprints of a footprint library as a KiCad legacy module
// library (.MOD): an index of their names, then each footprint.
void WriteModuleLibrary(const board::THPCB& library, output::TextSink& sink);

}  // namespace velmora::kicad::legacy
