#pragma once

#include <string>

#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// One junction dot ('J') on the sheet at PositionX/PositionY.
class THSCHJunction : public THSCHComponent {
 public:
  // Writes the connection record (kind 'S'); nothing for other kinds.
  void WriteToFile(std::string& out, char kind) override;

  std::string NetName;
};

}  // namespace velmora::schematic
