#pragma once

#include "pcad/Diagnostics.h"
#include "schematic/THSCH.h"

namespace velmora::app {

// When the legacy schematic is written without the KiCad 8 files, warns about
// what it leaves out: the sheets after the first, and the first sheet's ports,
// bus entries, no-connect marks, texts and drawings, which it has no records for.
void WarnAboutLegacySchematicLosses(const schematic::THSCH& sheet, pcad::Diagnostics& diagnostics);
// When the legacy symbol library is written without the KiCad 8 files, warns
// about the components' pins of part 0 (P-CAD's hidden power pins) that it
// leaves out.
void WarnAboutLegacyLibraryLosses(const schematic::THSCH& library, pcad::Diagnostics& diagnostics);

}  // namespace velmora::app
