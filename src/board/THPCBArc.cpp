#include "board/THPCBArc.h"

#include "board/BoardRecordText.h"
#include "pcad/Numbers.h"

namespace velmora::board {

// KiCad's legacy readers turn "DA" and "De" arcs the same way, against the
// model's sweep direction, so both forms carry the sweep negated.
void THPCBArc::WriteToFile(std::string& out, char kind) {
  const std::int64_t sweep = -static_cast<std::int64_t>(Angle);
  if (kind == 'L') {
    out += "DA";
    AppendField(out, PositionX);
    AppendField(out, PositionY);
    AppendField(out, StartX);
    AppendField(out, StartY);
    AppendField(out, sweep);
    AppendField(out, Width);
    AppendField(out, KiCadLayer);
    EndLine(out);
  } else if (kind == 'P') {
    out += "Po 2";
    AppendField(out, PositionX);
    AppendField(out, PositionY);
    AppendField(out, StartX);
    AppendField(out, StartY);
    AppendField(out, Width);
    EndLine(out);
    out += "De";
    AppendField(out, KiCadLayer);
    out += " 0";
    AppendField(out, sweep);
    out += " 0 0";
    EndLine(out);
  }
}

void THPCBArc::Move(std::int32_t dx, std::int32_t dy) {
  THPCBComponent::Move(dx, dy);
  StartX = pcad::Add32(StartX, dx);
  StartY = pcad::Add32(StartY, dy);
  EndX = pcad::Add32(EndX, dx);
  EndY = pcad::Add32(EndY, dy);
}

}  // namespace velmora::board
