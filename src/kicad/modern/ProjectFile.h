#pragma once

#include <string>
#include <string_view>

namespace velmora::kicad {

// The smallest KiCad project file that opens NAME.kicad_pcb and NAME.kicad_sch
// as one project; KiCad fills in every other setting. fileName is the
// project's own file name ("AMP.kicad_pro").
std::string ProjectFileText(std::string_view fileName);

}  // namespace velmora::kicad
