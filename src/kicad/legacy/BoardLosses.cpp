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
  if (arcs == 0) return;
  diagnostics.Warning(std::to_string(arcs) + (arcs == 1 ? " copper arc is" : " copper arcs are") +
                      " left out of the legacy board file, which has no copper arcs (the KiCad 8 "
                      "board keeps them)");
}

}  // namespace velmora::kicad::legacy
