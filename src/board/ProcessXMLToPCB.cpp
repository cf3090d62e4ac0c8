#include "board/ProcessXMLToPCB.h"

namespace velmora::board {

std::unique_ptr<THPCB> ProcessXMLToPCB(pcad::StatusLine&, const std::string&,
                                       pcad::Diagnostics&) {
  return std::make_unique<THPCB>();
}

}  // namespace velmora::board
