#pragma once

#include <memory>
#include <string>

#include "board/THPCB.h"
#include "pcad/Diagnostics.h"
#include "pcad/StatusLine.h"

namespace velmora::board {

// Reads the intermediate document at xmlPath (a board or footprint library) into
// a new board, filling its copper pours on up to threads threads (0: one per
// core; the board is the same for any count). Throws pcad::Error for a
// document it cannot read.
std::unique_ptr<THPCB> ProcessXMLToPCB(pcad::StatusLine& status, const std::string& xmlPath,
                                       pcad::Diagnostics& diagnostics, unsigned threads = 1);

}  // namespace velmora::board
