/*
 * Writes one segment either as a two-point record of a library component or as a two-line wire or
 * bus record of a sheet; the net label is left to WriteLabel.
 */
#include "schematic/THSCHLine.h"

#include "pcad/Numbers.h"
#include "schematic/SCHComponents.h"

namespace velmora::schematic {

void THSCHLine::WriteToFile(std::string& out, char kind) {
  if (kind == 'L') {
    out += "P 2 ";
    for (const std::int32_t value : {PartNum, 0, Width, PositionX, PositionY, EndX}) {
      pcad::AppendInt(out, value);
      out += ' ';
    }
    // Kept out of the loop so that only one blank stands before the closing "N".
    pcad::AppendInt(out, EndY);
    out += " N";
    EndLine(out);
  } else if (kind == 'S') {
    out += LineType == 'W' ? "Wire Wire Line" : LineType == 'B' ? "Wire Bus Line" : "Wire  Line";
    EndLine(out);
    out += "               ";
    pcad::AppendInt(out, PositionX);
    out += ' ';
    pcad::AppendInt(out, PositionY);
    out += ' ';
    pcad::AppendInt(out, EndX);
    out += ' ';
    pcad::AppendInt(out, EndY);
    EndLine(out);
  }
}

}  // namespace velmora::schematic
