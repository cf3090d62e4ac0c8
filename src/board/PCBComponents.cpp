#include "board/PCBComponents.h"

namespace velmora::board {

std::int32_t FlipLayer(std::int32_t layer) {
  switch (layer) {
    case 0: return 15;
    case 15: return 0;
    case 18: return 19;
    case 19: return 18;
    case 20: return 21;
    case 21: return 20;
    case 22: return 23;
    case 23: return 22;
    default: return layer;
  }
}

void FlipModule(THPCBModule&) {}
std::string LayerMask(std::int32_t) { return "00000000"; }
std::string AddLayerToMask(std::string_view mask, std::int32_t) { return std::string(mask); }
void WritePadOrVia(const THPCBPad&, std::string&, char, std::int32_t) {}
void WriteZoneOutline(const THPCBPolygon&, std::string&) {}

}  // namespace velmora::board
