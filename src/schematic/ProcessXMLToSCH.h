#pragma once

#include <memory>
#include <string>

#include "pcad/Diagnostics.h"
#include "pcad/StatusLine.h"
#include "schematic/THSCH.h"
#include "schematic/design/Design.h"

namespace velmora::schematic {

// Reads the intermediate document at xmlPath (a schematic or symbol library)
// into a new schematic model; asks question whether to reconstruct junctions
// when the sheet has none. With design, also reads the whole design into it
// (every sheet, in P-CAD's axes, with the reconstructed junctions). Throws pcad::Error for a
// document it cannot read.
std::unique_ptr<THSCH> ProcessXMLToSCH(pcad::StatusLine& status, const std::string& xmlPath,
                                       pcad::Diagnostics& diagnostics,
                                       const pcad::QuestionBox& question,
                                       design::Design* design = nullptr);

}  // namespace velmora::schematic
