/*
 * Gives a new board its default layer table, hands out its time stamps and looks up KiCad layers.
 */
#include "board/THPCB.h"

#include <cstddef>

#include "board/LegacyLayers.h"
#include "pcad/Numbers.h"

namespace velmora::board {

THPCB::THPCB() {
  // Numbers without an entry below, such as 0 or 4, keep this value; filling later would erase
  // those entries.
  LayerMap.fill(kLegacyMaskTop);
  LayerMap[1] = kLegacyCopperTop;
  LayerMap[2] = kLegacyCopperBottom;
  LayerMap[3] = kLegacyEco2;
  LayerMap[6] = kLegacySilkTop;
  LayerMap[7] = kLegacySilkBottom;
}

std::int32_t THPCB::NewTimeStamp() {
  const std::int32_t stamp = NextTimeStamp;
  NextTimeStamp = pcad::Add32(NextTimeStamp, 1);
  return stamp;
}

std::int32_t THPCB::KiCadLayerFor(std::int32_t pcadLayer) const {
  if (pcadLayer < 0 || pcadLayer >= static_cast<std::int32_t>(LayerMap.size()))
    return kLegacyDrawings;
  return LayerMap[static_cast<std::size_t>(pcadLayer)];
}

}  // namespace velmora::board
