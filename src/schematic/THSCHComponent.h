#pragma once

#include <cstdint>

namespace velmora::schematic {

// Base of every schematic drawing object. Objects are told apart by ObjectKind
// ('M' library component, 'S' placed symbol, 'P' pin, 'A' arc, 'L' line,
// 'J' junction), which the creator sets right after construction. Coordinates,
// lengths and widths are in mils; rotations in tenths of a degree; flags 0 or 1.
class THSCHComponent {
 public:
  THSCHComponent() = default;
  virtual ~THSCHComponent() = default;
  THSCHComponent(const THSCHComponent&) = default;
  THSCHComponent& operator=(const THSCHComponent&) = default;

  char ObjectKind = 0;
  std::int32_t PositionX = 0;
  std::int32_t PositionY = 0;
  std::int32_t Rotation = 0;
  std::int32_t Mirror = 0;
  // The part (unit) of a multi-part component; 0 for sheet wires.
  std::int32_t PartNum = 0;
  std::int32_t Width = 0;
  std::int32_t IsVisible = 0;
};

}  // namespace velmora::schematic
