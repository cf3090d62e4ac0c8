#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/OwnedList.h"
#include "board/THPCBComponent.h"
#include "board/THPCBLine.h"

namespace velmora::board {

// A polygon cutout: a closed ring of lines. KiCad gets nothing for it.
class THPCBCutout final : public THPCBComponent {
 public:
  THPCBCutout() : THPCBComponent(Kind::Cutout) {}

  OwnedList<THPCBLine> Outline;
};

}  // namespace velmora::board
