/*
 * Builds a via as a pad of Kind::Via, its name empty.
 */
#include "board/THPCBVia.h"

#include <string>

namespace velmora::board {

THPCBVia::THPCBVia() : THPCBPad(Kind::Via, std::string()) {}

}  // namespace velmora::board
