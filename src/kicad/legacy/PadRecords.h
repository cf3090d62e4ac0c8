#pragma once

#include <cstdint>
#include <string>

#include "board/THPCBPad.h"

namespace velmora::kicad::legacy {

// Whether a pad or via shape gets records: one with a width or a height.
inline bool HasRecord(const board::THPCBPadShape& shape) {
  return shape.Width > 0 || shape.Height > 0;
}

// The "Po"/"De" track records of a free via, one pair per copper shape.
void WriteBoardVia(const board::THPCBPad& via, std::string& out);
// The "$PAD" records of a pad or via in a footprint, one per shape; rotation
// is the footprint's.
void WriteFootprintPad(const board::THPCBPad& pad, std::int32_t rotation, std::string& out);

}  // namespace velmora::kicad::legacy
