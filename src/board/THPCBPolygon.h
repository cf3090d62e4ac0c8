#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/OwnedList.h"
#include "board/TFillSegment.h"
#include "board/THPCBComponent.h"
#include "board/THPCBLine.h"

namespace velmora::board {

class THPCBCopperPour;
class THPCBKeepOut;

// A filled polygon. Outline is a closed ring (each line ends where the next
// begins); FillLines holds the fill and thermal segments, empty for a plain polygon.
class THPCBPolygon : public THPCBComponent {
 public:
  THPCBPolygon() : THPCBComponent(Kind::Polygon) {}
  THPCBPolygon(const THPCBPolygon&) = default;
  THPCBPolygon(THPCBPolygon&&) = default;
  // A pour or keep-out is copied as itself (Clone), never as a plain polygon.
  THPCBPolygon(const THPCBCopperPour&) = delete;
  THPCBPolygon(const THPCBKeepOut&) = delete;

  void Move(std::int32_t dx, std::int32_t dy) override;

  OwnedList<THPCBLine> Outline;
  std::vector<TFillSegment> FillLines;

 protected:
  explicit THPCBPolygon(Kind kind) : THPCBComponent(kind) {}
};

}  // namespace velmora::board
