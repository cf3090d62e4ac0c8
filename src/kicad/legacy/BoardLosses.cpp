/*
 * Counts the board objects that the legacy writers leave out and turns each count above zero into
 * one warning. The counters only read the board; the pad count goes one level down, into the
 * objects of each module. It uses the same HasRecord test as the pad writer, so the number
 * reported matches the pads that get no record. The board check reports arcs, free pads and
 * unsized footprint pads, the library check only the last.
 */
#include "kicad/legacy/BoardLosses.h"

#include <algorithm>
#include <string>

#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "kicad/legacy/BoardRecords.h"
#include "kicad/legacy/PadRecords.h"

namespace velmora::kicad::legacy {

std::size_t CountCopperArcs(const board::THPCB& board) {
  std::size_t count = 0;
  for (const auto& object : board.Objects) {
    // Arcs inside a module are not reached by this walk and must not be counted, because a
    // footprint has a "DA" record for them.
    if (object->ObjectKind == board::Kind::Arc && OnCopperLayer(*object)) ++count;
  }
  return count;
}

std::size_t CountPadsWithoutSize(const board::THPCB& board) {
  std::size_t count = 0;
  for (const auto& object : board.Objects) {
    if (object->ObjectKind != board::Kind::Module) continue;
    for (const auto& child : static_cast<const board::THPCBModule&>(*object).Objects) {
      if (child->ObjectKind != board::Kind::Pad && child->ObjectKind != board::Kind::Via) continue;
      // The cast holds for vias too, since a via is also a THPCBPad.
      const auto& shapes = static_cast<const board::THPCBPad&>(*child).Shapes;
      // none_of is true for an empty list, so a pad without shapes counts. One shape of 60 by 0 is
      // enough to keep a pad out of the count.
      if (std::none_of(shapes.begin(), shapes.end(),
                       [](const auto& shape) { return HasRecord(*shape); })) {
        ++count;
      }
    }
  }
  return count;
}

namespace {

void WarnAboutPadsWithoutSize(const board::THPCB& board, const char* file,
                              pcad::Diagnostics& diagnostics) {
  const std::size_t pads = CountPadsWithoutSize(board);
  if (pads == 0) return;
  // P-CAD shapes the loader gives no size to (a mounting hole's, say) count
  // here as well as pad styles without any copper shape.
  diagnostics.Warning(std::to_string(pads) +
                      (pads == 1 ? " footprint pad has no shape with a size and is"
                                 : " footprint pads have no shape with a size and are") +
                      " left out of the legacy " + file + " (the KiCad 8 files write " +
                      (pads == 1 ? "it as a circle)" : "them as circles)"));
}

}  // namespace

void WarnAboutLegacyBoard(const board::THPCB& board, pcad::Diagnostics& diagnostics) {
  const std::size_t arcs = CountCopperArcs(board);
  if (arcs != 0) {
    diagnostics.Warning(std::to_string(arcs) + (arcs == 1 ? " copper arc is" : " copper arcs are") +
                        " left out of the legacy board file, which has no copper arcs (the KiCad "
                        "8 board keeps them)");
  }
  // Pads outside any pattern: a legacy pad lives only in a module.
  const std::size_t pads = board.FreePads.size();
  // Free pads sit in a list of their own that the footprint pad count below does not walk, so no
  // pad is reported by both warnings through that list.
  if (pads != 0) {
    diagnostics.Warning(
        std::to_string(pads) +
        (pads == 1 ? " pad outside the footprints is" : " pads outside the footprints are") +
        " left out of the legacy board file, which holds pads only in footprints "
        "(the KiCad 8 board keeps them, each as a footprint of its own)");
  }
  WarnAboutPadsWithoutSize(board, "board file", diagnostics);
}

void WarnAboutLegacyLibrary(const board::THPCB& library, pcad::Diagnostics& diagnostics) {
  WarnAboutPadsWithoutSize(library, "footprint library", diagnostics);
}

}  // namespace velmora::kicad::legacy
