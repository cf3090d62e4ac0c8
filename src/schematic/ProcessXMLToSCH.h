#pragma once

#include <memory>
#include <string>

#include "pcad/Diagnostics.h"
#include "pcad/StatusLine.h"
#include "schematic/THSCH.h"

namespace velmora::schematic {

// Reads the intermediate document at xmlPath (a schematic or symbol library)
// into a new schematic model; asks question whether to reconstruct junctions
// when the sheet has none. Throws pcad::Error for a document it cannot read.
std::unique_ptr<THSCH> ProcessXMLToSCH(pcad::StatusLine& status, const std::string& xmlPath,
                                       pcad::Diagnostics& diagnostics,
                                       const pcad::QuestionBox& question);

}  // namespace velmora::schematic
