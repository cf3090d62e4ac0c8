#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/THPCBComponent.h"
#include "pcad/HTextValue.h"

namespace velmora::board {

// A placed footprint (Name is its reference designator) or a library
// footprint (Name is its definition's name). Objects are relative to the
// footprint origin.
class THPCBModule : public THPCBComponent {
 public:
  explicit THPCBModule(std::string name);

  // Writes the "$MODULE" ... "$EndMODULE" block; contents get the same kind.
  void WriteToFile(std::string& out, char kind) override;

  // Component type name and pattern graphics name.
  std::string CompType;
  std::string GraphicsName;
  pcad::HTextValue Value;
  std::vector<std::unique_ptr<THPCBComponent>> Objects;
  // 1 = placed on the bottom side, else 0.
  std::int32_t Flipped = 0;
};

}  // namespace velmora::board
