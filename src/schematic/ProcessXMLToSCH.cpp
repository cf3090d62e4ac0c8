#include "schematic/ProcessXMLToSCH.h"

namespace velmora::schematic {

std::unique_ptr<THSCH> ProcessXMLToSCH(pcad::StatusLine&, const std::string&,
                                       pcad::Diagnostics&, const pcad::QuestionBox&) {
  return std::make_unique<THSCH>();
}

}  // namespace velmora::schematic
