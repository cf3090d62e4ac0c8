/*
 * Writes a junction dot as a single sheet record; for any kind but 'S' it adds nothing to the
 * output.
 */
#include "schematic/THSCHJunction.h"

#include "pcad/Numbers.h"
#include "schematic/SCHComponents.h"

namespace velmora::schematic {

void THSCHJunction::WriteToFile(std::string& out, char kind) {
  if (kind != 'S') return;
  out += "Connection ~ ";
  pcad::AppendInt(out, PositionX);
  out += ' ';
  pcad::AppendInt(out, PositionY);
  EndLine(out);
}

}  // namespace velmora::schematic
