#pragma once

#include <cstdint>

namespace velmora::board {

// KiCad's legacy layer numbers, which the model's KiCadLayer holds: the
// legacy board file writes them as they are, the native writers and the
// previews map them on.
enum LegacyLayer : std::int32_t {
  kLegacyCopperBottom = 0,
  kLegacyCopperTop = 15,
  kLegacyAdhesiveBottom = 16,
  kLegacyAdhesiveTop = 17,
  kLegacyPasteBottom = 18,
  kLegacyPasteTop = 19,
  kLegacySilkBottom = 20,
  kLegacySilkTop = 21,
  kLegacyMaskBottom = 22,
  kLegacyMaskTop = 23,
  kLegacyDrawings = 24,
  kLegacyComments = 25,
  kLegacyEco1 = 26,
  kLegacyEco2 = 27,
  kLegacyEdge = 28,
};

}  // namespace velmora::board
