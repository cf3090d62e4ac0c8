#include "board/THPCB.h"

#include <cstddef>

#include "pcad/Numbers.h"

namespace velmora::board {

THPCB::THPCB() {
  LayerMap.fill(23);
  LayerMap[1] = 15;
  LayerMap[2] = 0;
  LayerMap[3] = 27;
  LayerMap[6] = 21;
  LayerMap[7] = 20;
}

std::int32_t THPCB::NewTimeStamp() {
  const std::int32_t stamp = NextTimeStamp;
  NextTimeStamp = pcad::Add32(NextTimeStamp, 1);
  return stamp;
}

std::int32_t THPCB::KiCadLayerFor(std::int32_t pcadLayer) const {
  if (pcadLayer < 0 || pcadLayer >= static_cast<std::int32_t>(LayerMap.size())) return 24;
  return LayerMap[static_cast<std::size_t>(pcadLayer)];
}

}  // namespace velmora::board
