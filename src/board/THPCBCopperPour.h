#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/THPCBPolygon.h"
#include "board/TVertex.h"

namespace velmora::board {

// A copper pour; its FillLines are computed by the pour fill.
class THPCBCopperPour final : public THPCBPolygon {
 public:
  THPCBCopperPour() : THPCBPolygon(Kind::CopperPour) {}

  // Also shifts the islands.
  void Move(std::int32_t dx, std::int32_t dy) override;

  // One poured island as P-CAD last poured it: its outline and the outlines of
  // the cutouts inside it.
  struct Island {
    std::vector<TVertex> Outline;
    std::vector<std::vector<TVertex>> Cutouts;
  };
  std::vector<Island> Islands;
  // The pour's settings: pourType as written, the line width, the backoff
  // (clearance), the spacing and the thermal spokes' type and width.
  std::string PourType;
  std::int32_t PourWidth = 0;
  std::int32_t Backoff = 0;
  std::int32_t Spacing = 0;
  std::string ThermalType;
  std::int32_t ThermalWidth = 0;
};

}  // namespace velmora::board
