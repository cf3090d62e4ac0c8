#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/THPCBComponent.h"
#include "board/THPCBLine.h"

namespace velmora::board {

// A polygon cutout: a closed ring of lines. KiCad gets nothing for it.
class THPCBCutout : public THPCBComponent {
 public:
  THPCBCutout() : THPCBComponent(Kind::Cutout) {}

  std::vector<std::unique_ptr<THPCBLine>> Outline;
};

}  // namespace velmora::board
