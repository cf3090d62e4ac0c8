#pragma once

#include <cstdint>
#include <string>

#include "pcad/HTextValue.h"

namespace velmora::board {

// The class of a board object, one value per class: Visit (board/ObjectVisit.h)
// switches on it to reach the concrete object.
enum class Kind : std::uint8_t {
  Line,
  Arc,
  Text,
  Polygon,
  CopperPour,
  KeepOut,
  Cutout,
  Pad,
  Via,
  Module,
  PadShape,
};

// Base of every board object. Coordinates and sizes are in tenths of a mil
// (Y growing downwards), rotations in tenths of a degree. Writers and the
// loader tell objects apart by ObjectKind, through Visit.
class THPCBComponent {
 public:
  virtual ~THPCBComponent() = default;
  THPCBComponent& operator=(const THPCBComponent&) = delete;

  // Shifts the object by (dx, dy); a footprint's contents are relative to it
  // and stay where they are. Sums wrap at 32 bits.
  virtual void Move(std::int32_t dx, std::int32_t dy);

  // Set by the concrete class and never changed.
  const Kind ObjectKind;
  std::int32_t PCadLayer = 0;
  std::int32_t KiCadLayer = 0;
  // 0, or the stamp tying a copper pour to its fill segments.
  std::int32_t TimeStamp = 0;
  std::int32_t PositionX = 0;
  std::int32_t PositionY = 0;
  std::int32_t Rotation = 0;
  pcad::HTextValue Name;
  std::string NetName;
  // CompType and GraphicsName, which only footprints carry, live in
  // THPCBModule: a board holds millions of lines and pad shapes.

 protected:
  explicit THPCBComponent(Kind kind) : ObjectKind(kind) {}
  // Only a concrete class copies or moves its base, so neither can slice (see
  // Clone).
  THPCBComponent(const THPCBComponent&) = default;
  THPCBComponent(THPCBComponent&&) = default;
};

}  // namespace velmora::board
