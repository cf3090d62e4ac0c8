#pragma once

#include <cstdint>
#include <string>

#include "board/THPCBComponent.h"
#include "pcad/HTextValue.h"

namespace velmora::board {

// Sets CorrectedX/CorrectedY of a free board text: its own point plus the
// anchor shift (W, -A) of an unturned text, turned by rotation
// (counter-clockwise as seen, Y down). Unlike CorrectTextPosition, which is
// for texts in a footprint's frame, the point itself is never turned.
void CorrectFreeTextPosition(pcad::HTextValue& text, std::int32_t rotation);

// A free text: text, style and placement in Name (Name.PositionX/Y always equal
// PositionX/Y), orientation in Rotation.
class THPCBText : public THPCBComponent {
 public:
  THPCBText() { ObjectKind = 'T'; }

  void WriteToFile(std::string& out, char kind) override;
  void Move(std::int32_t dx, std::int32_t dy) override;

  // P-CAD's justify ("LowerLeft", "Center", "UpperRight", ...); empty = LowerLeft.
  std::string Justify;
};

}  // namespace velmora::board
