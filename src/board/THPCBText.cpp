#include "board/THPCBText.h"

#include "board/BoardRecordText.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::board {

void THPCBText::WriteToFile(std::string& out, char kind) {
  if (kind != 'L' && kind != 'P') return;
  pcad::CorrectTextPosition(Name, Rotation);
  const bool mirrored = Name.Mirror == 1;
  if (kind == 'L') {
    out += 'T';
    pcad::AppendInt(out, TextNumber);
    AppendField(out, Name.CorrectedX);
    AppendField(out, Name.CorrectedY);
    AppendSizeField(out, Name.Height, 2.0);
    AppendSizeField(out, Name.Height, 1.1);
    AppendField(out, Rotation);
    AppendField(out, Name.StrokeWidth);
    out += mirrored ? " M" : " N";
    out += Name.IsVisible == 1 ? " V" : " I";
    AppendField(out, KiCadLayer);
    AppendQuotedField(out, Name.Text);
    EndLine(out);
  } else {
    out += "Te";
    AppendQuotedField(out, Name.Text);
    EndLine(out);
    out += "Po";
    AppendField(out, Name.CorrectedX);
    AppendField(out, Name.CorrectedY);
    AppendSizeField(out, Name.Height, 2.0);
    AppendSizeField(out, Name.Height, 1.1);
    AppendField(out, Name.StrokeWidth);
    AppendField(out, Rotation);
    EndLine(out);
    out += "De";
    AppendField(out, KiCadLayer);
    out += mirrored ? " 0 0 0" : " 1 0 0";
    EndLine(out);
  }
}

void THPCBText::Move(std::int32_t dx, std::int32_t dy) {
  THPCBComponent::Move(dx, dy);
  Name.PositionX = pcad::Add32(Name.PositionX, dx);
  Name.PositionY = pcad::Add32(Name.PositionY, dy);
}

}  // namespace velmora::board
