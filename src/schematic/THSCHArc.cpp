#include "schematic/THSCHArc.h"

#include "pcad/Numbers.h"
#include "schematic/SCHComponents.h"

namespace velmora::schematic {

void THSCHArc::WriteToFile(std::string& out, char) {
  out += "A ";
  for (const std::int32_t value : {PositionX, PositionY, Radius, StartAngle, SweepAngle, PartNum}) {
    pcad::AppendInt(out, value);
    out += ' ';
  }
  out += "0 ";
  pcad::AppendInt(out, Width);
  out += " N";
  for (const std::int32_t value : {StartX, StartY, EndX, EndY}) {
    out += ' ';
    pcad::AppendInt(out, value);
  }
  EndLine(out);
}

}  // namespace velmora::schematic
