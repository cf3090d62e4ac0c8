#include "board/THPCB.h"

namespace velmora::board {

void THPCB::SaveToFile(const std::string&, char) {}

}  // namespace velmora::board
