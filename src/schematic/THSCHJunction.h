#pragma once

#include <string>

#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// One junction dot ('J') on the sheet at PositionX/PositionY.
class THSCHJunction final : public THSCHComponent {
 public:
  THSCHJunction() : THSCHComponent(Kind::Junction) {}

  std::string NetName;
};

}  // namespace velmora::schematic
