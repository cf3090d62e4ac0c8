#pragma once

#include <cstdint>

namespace velmora::schematic {

// The class of a schematic object, one value per class: Visit
// (schematic/ObjectVisit.h) switches on it to reach the concrete object.
enum class Kind : std::uint8_t {
  Module,    // THSCHModule, a library component
  Symbol,    // THSCHSymbol, a placed symbol
  Pin,       // THSCHPin
  Arc,       // THSCHArc
  Line,      // THSCHLine
  Junction,  // THSCHJunction
};

// Base of every schematic drawing object; ObjectKind tells them apart.
// Coordinates, lengths and widths are in mils; rotations in tenths of a
// degree; flags 0 or 1.
class THSCHComponent {
 public:
  virtual ~THSCHComponent() = default;
  THSCHComponent& operator=(const THSCHComponent&) = delete;

  // Set by the concrete class and never changed.
  const Kind ObjectKind;
  std::int32_t PositionX = 0;
  std::int32_t PositionY = 0;
  std::int32_t Rotation = 0;
  std::int32_t Mirror = 0;
  // The part (unit) of a multi-part component; 0 for sheet wires.
  std::int32_t PartNum = 0;
  std::int32_t Width = 0;
  std::int32_t IsVisible = 0;

 protected:
  explicit THSCHComponent(Kind kind) : ObjectKind(kind) {}
  // Only a concrete class copies or moves its base, so neither can slice.
  THSCHComponent(const THSCHComponent&) = default;
  THSCHComponent(THSCHComponent&&) = default;
};

}  // namespace velmora::schematic
