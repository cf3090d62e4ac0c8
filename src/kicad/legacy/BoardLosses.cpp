#include "kicad/legacy/BoardLosses.h"

#include <string>

#include "kicad/legacy/BoardRecords.h"

namespace velmora::kicad::legacy {

std::size_t CountCopperArcs(const board::THPCB& board) {
  std::size_t count = 0;
  for (const auto& object : board.Objects) {
    if (object->ObjectKind == board::Kind::Arc && OnCopperLayer(*object)) ++count;
  }
  return count;
}

void WarnAboutLegacyBoard(const board::THPCB& board, pcad::Diagnostics& diagnostics) {
  const std::size_t arcs = CountCopperArcs(board);
  if (arcs != 0) {
    diagnostics.Warning(std::to_string(arcs) + (arcs == 1 ? " copper arc is" : " copper arcs are") +
                        " left out of the legacy board file, which has no copper arcs (the KiCad "
                        "8 board keeps them)");
  }
  // Pads outside any pattern: a legacy pad lives only in a module.
  const std::size_t pads = board.FreePads.size();
  if (pads != 0) {
    diagnostics.Warning(
        std::to_string(pads) +
        (pads == 1 ? " pad outside the footprints is" : " pads outside the footprints are") +
        " left out of the legacy board file, which holds pads only in footprints "
        "(the KiCad 8 board keeps them, each as a footprint of its own)");
  }
}

}  // namespace velmora::kicad::legacy
