#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kicad/modern/TextEncoding.h"
#include "output/OutputFile.h"
#include "pcad/Diagnostics.h"
#include "schematic/design/Design.h"

namespace velmora::app {

// The native KiCad files the schematic side writes for an input with this
// (upper-case) extension, in outputFolder (empty: the input's own folder), as far as they are known
// before the input is read: NAME.kicad_sch, NAME.kicad_sym and NAME.kicad_pro for a schematic (the
// sub-sheets NAME-<n>.kicad_sch follow from the sheets read), NAME.kicad_sym
// for a symbol library; nothing for other inputs.
std::vector<std::string> PlanKiCadSchematicOutputs(const std::string& chosenPath,
                                                   std::string_view extension,
                                                   std::string_view outputFolder);

// Writes the native files of a read design into outputFolder (empty: beside
// chosenPath) through batch, which puts them in place with the conversion's
// other outputs, and returns them
// in the order written. writeProjectIfAbsent writes NAME.kicad_pro unless it
// exists and says whether it wrote. Warns once per file whose texts the
// encoding could not carry in full. The files are written on up to threads
// threads (0: one per core), their bytes the same for any count.
std::vector<std::string> WriteKiCadSchematicOutputs(
    const schematic::design::Design& design, const std::string& chosenPath,
    std::string_view extension, std::string_view outputFolder, const kicad::TextEncoding& encoding,
    pcad::Diagnostics& diagnostics, output::OutputBatch& batch,
    const std::function<bool(const std::string&)>& writeProjectIfAbsent, unsigned threads = 1);

}  // namespace velmora::app
