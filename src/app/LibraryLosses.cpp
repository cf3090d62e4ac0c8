/*
 * Counts what a library conversion drops from a board or a schematic and gives the total in a
 * single warning, or stays silent when it is zero.
 */
#include "app/LibraryLosses.h"

#include <algorithm>
#include <string>

namespace velmora::app {

void WarnAboutBoardAsLibrary(const board::THPCB& board, pcad::Diagnostics& diagnostics) {
  const auto others = std::count_if(board.Objects.begin(), board.Objects.end(), [](const auto& o) {
    return o->ObjectKind != board::Kind::Module;
  });
  // Keep-outs, free pads and the outline are held outside Objects, so they are added separately; a
  // non-empty outline counts as one, however many parts it has. With 7 objects, 3 of them
  // footprints, 2 keep-outs, 1 free pad and an outline, this gives 4 + 2 + 1 + 1 = 8.
  const std::size_t left = static_cast<std::size_t>(others) + board.KeepOuts.size() +
                           board.FreePads.size() + (board.BoardOutline.empty() ? 0 : 1);
  if (left == 0) return;
  diagnostics.Warning("the file holds a board, but a .lia is converted as a footprint library: " +
                      std::to_string(left) +
                      " of its objects outside its footprints (tracks, vias, texts, pours) are "
                      "left out; named .pcb, it converts as a board");
}

void WarnAboutSchematicAsLibrary(const schematic::THSCH& sheet, pcad::Diagnostics& diagnostics) {
  const auto left = std::count_if(sheet.Objects.begin(), sheet.Objects.end(), [](const auto& o) {
    return o->ObjectKind != schematic::Kind::Module;
  });
  if (left == 0) return;
  diagnostics.Warning(
      "the file holds a schematic, but a .lia is converted as a symbol library: " +
      std::to_string(left) +
      " of its placed symbols, wires, buses and junctions are left out; named .sch, it converts "
      "as a schematic");
}

}  // namespace velmora::app
