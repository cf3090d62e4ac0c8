#include "schematic/THSCHPin.h"

#include "pcad/Numbers.h"
#include "schematic/SCHComponents.h"

namespace velmora::schematic {

namespace {

char TypeLetter(const std::string& pinType) {
  if (pinType == "Pasive") return 'P';
  if (pinType == "Input") return 'I';
  if (pinType == "Output") return 'O';
  if (pinType == "Power") return 'W';
  if (pinType == "Bidirectional") return 'B';
  return 'U';
}

}  // namespace

void THSCHPin::WriteToFile(std::string& out, char kind) {
  if (kind != 'L') return;
  // The record names the pin's connection point: the stored position moved by
  // its length, opposite to where the pin points.
  std::int32_t x = PositionX, y = PositionY;
  char direction = 'L';
  switch (Rotation) {
    case 0:
      x = pcad::Add32(PositionX, PinLength);
      break;
    case 900:
      y = pcad::Add32(PositionY, PinLength);
      direction = 'D';
      break;
    case 1800:
      x = pcad::Sub32(PositionX, PinLength);
      direction = 'R';
      break;
    case 2700:
      y = pcad::Sub32(PositionY, PinLength);
      direction = 'U';
      break;
    default:
      break;
  }
  std::string_view shape;
  if (EdgeStyle == "Dot") {
    shape = "I";
  } else if (EdgeStyle == "Clock") {
    shape = "C";
  } else if (EdgeStyle == "???") {
    shape = "IC";
  }

  // Blanks in a pin name or number would split the record's fields.
  out += "X ";
  AppendName(out, PinName.Text);
  out += ' ';
  AppendName(out, PinNumber.Text);
  out += ' ';
  pcad::AppendInt(out, x);
  out += ' ';
  pcad::AppendInt(out, y);
  out += ' ';
  pcad::AppendInt(out, PinLength);
  out += ' ';
  out += direction;
  out += " 30 30 ";
  pcad::AppendInt(out, PartNum);
  out += " 0 ";
  out += TypeLetter(PinType);
  out += ' ';
  out += shape;
  if (IsVisible == 0) out += 'N';
  EndLine(out);
}

}  // namespace velmora::schematic
