#include "board/THPCBCutout.h"

namespace velmora::board {

// KiCad's legacy formats have no record for a cutout.
void THPCBCutout::WriteToFile(std::string&, char) {}

}  // namespace velmora::board
