#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/TFillSegment.h"
#include "board/THPCBComponent.h"
#include "board/THPCBLine.h"

namespace velmora::board {

// A filled polygon. Outline is a closed ring (each line ends where the next
// begins); FillLines holds the fill and thermal segments, empty for a plain polygon.
class THPCBPolygon : public THPCBComponent {
 public:
  THPCBPolygon() { ObjectKind = 'Z'; }

  void Move(std::int32_t dx, std::int32_t dy) override;

  std::vector<std::unique_ptr<THPCBLine>> Outline;
  std::vector<TFillSegment> FillLines;
};

}  // namespace velmora::board
