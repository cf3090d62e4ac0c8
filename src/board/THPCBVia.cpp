/*
 * Builds a via as a nameless pad, then overrides its kind.
 */
#include "board/THPCBVia.h"

#include <string>

namespace velmora::board {

THPCBVia::THPCBVia() : THPCBPad(std::string()) { ObjectKind = 'V'; }

}  // namespace velmora::board
