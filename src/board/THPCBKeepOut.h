#pragma once

#include "board/THPCBPolygon.h"

namespace velmora::board {

// A keep-out area: its Outline only, with no fill.
class THPCBKeepOut final : public THPCBPolygon {
 public:
  THPCBKeepOut() : THPCBPolygon(Kind::KeepOut) {}
};

}  // namespace velmora::board
