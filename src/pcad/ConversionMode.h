#pragma once

namespace velmora::pcad {

// How a reader turns P-CAD numbers into output numbers: the output unit (tenths
// of a mil on a board, mils otherwise) and whether Y is negated (on a board and
// a schematic sheet, not in a symbol library, which keeps P-CAD's own Y axis).
enum class ConversionMode { Board, Schematic, SymbolLibrary };

}  // namespace velmora::pcad
