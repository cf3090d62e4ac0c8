#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "schematic/THSCHComponent.h"

namespace velmora::schematic {

// A whole schematic or symbol library: a flat list of drawing objects told
// apart by their ObjectKind, in the order of creation.
class THSCH {
 public:
  std::vector<std::unique_ptr<THSCHComponent>> Objects;
  // The document's unit text; the default unit of every coordinate read.
  std::string Units;
  std::int32_t SheetWidth = 0;
  std::int32_t SheetHeight = 0;
  // Sheets of the schematic after the first, which this model does not hold.
  std::size_t LaterSheets = 0;
  // Items of the first sheet that this model does not hold.
  struct LeftOut {
    std::size_t ports = 0;
    std::size_t busEntries = 0;
    std::size_t noConnects = 0;
    std::size_t texts = 0;
    std::size_t drawings = 0;  // lines, arcs and polygons
  } FirstSheetLeftOut;
};

}  // namespace velmora::schematic
