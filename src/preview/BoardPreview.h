#pragma once

#include <string>
#include <string_view>

#include "board/THPCB.h"
#include "preview/SvgText.h"

namespace velmora::preview {

// The SVG drawing of a board in its own coordinates (tenths of a mil, Y
// down): outline, copper by layer in KiCad's colours, pads, holes, vias, the
// pours' fill, silkscreen and texts, the bottom side dimmed. title names it.
std::string BoardPreviewSvg(const board::THPCB& board, std::string_view title,
                            const TextConverter& toUtf8 = {});
// The same document in pieces, for writing a big board's without joining it.
// With a budget (bytes, 0 for none) the drawing stops once it grows beyond it,
// and the result is empty. Drawn on up to threads threads (0: one per core),
// the same document on any number.
SvgPieces BoardPreviewPieces(const board::THPCB& board, std::string_view title,
                             const TextConverter& toUtf8 = {}, std::size_t budget = 0,
                             unsigned threads = 1);

// The SVG sheet of a footprint library: every footprint in a grid, each with
// its name below it.
std::string FootprintLibraryPreviewSvg(const board::THPCB& library, std::string_view title,
                                       const TextConverter& toUtf8 = {});

}  // namespace velmora::preview
