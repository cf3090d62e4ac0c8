#include "board/THPCBLine.h"

#include "board/BoardRecordText.h"
#include "pcad/Numbers.h"

namespace velmora::board {

void THPCBLine::WriteToFile(std::string& out, char kind) {
  if (kind == 'L') {
    out += "DS";
    AppendField(out, PositionX);
    AppendField(out, PositionY);
    AppendField(out, EndX);
    AppendField(out, EndY);
    AppendField(out, Width);
    AppendField(out, KiCadLayer);
    EndLine(out);
  } else if (kind == 'P') {
    out += "Po 0";
    AppendField(out, PositionX);
    AppendField(out, PositionY);
    AppendField(out, EndX);
    AppendField(out, EndY);
    AppendField(out, Width);
    EndLine(out);
    out += "De";
    AppendField(out, KiCadLayer);
    out += " 0 0 ";
    if (TimeStamp == 0) {
      out += '0';
    } else {
      pcad::AppendHex8(out, static_cast<std::uint32_t>(TimeStamp));
    }
    out += " 0";
    EndLine(out);
  }
}

void THPCBLine::Move(std::int32_t dx, std::int32_t dy) {
  THPCBComponent::Move(dx, dy);
  EndX = pcad::Add32(EndX, dx);
  EndY = pcad::Add32(EndY, dy);
}

}  // namespace velmora::board
