#include "board/THPCBText.h"

#include <cmath>
#include <numbers>

#include "board/BoardRecordText.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::board {

void CorrectFreeTextPosition(pcad::HTextValue& text, std::int32_t rotation) {
  const pcad::TTextShift shift = pcad::TextAnchorShift(text);
  const std::int64_t a = shift.A, w = shift.W;
  std::int64_t dx = w, dy = -a;
  switch (const std::int32_t r = (rotation % 3600 + 3600) % 3600) {
    case 0:
      break;
    case 900:
      dx = -a;
      dy = -w;
      break;
    case 1800:
      dx = -w;
      dy = a;
      break;
    case 2700:
      dx = a;
      dy = w;
      break;
    default: {
      const long double t = r / 1800.0L * std::numbers::pi_v<long double>;
      const long double c = std::cos(t), s = std::sin(t);
      const long double wl = static_cast<long double>(w), al = static_cast<long double>(a);
      dx = static_cast<std::int64_t>(pcad::RoundHalfEven(wl * c - al * s));
      dy = static_cast<std::int64_t>(pcad::RoundHalfEven(-wl * s - al * c));
      break;
    }
  }
  text.CorrectedX = pcad::Wrap32(text.PositionX + dx);
  text.CorrectedY = pcad::Wrap32(text.PositionY + dy);
}

void THPCBText::WriteToFile(std::string& out, char kind) {
  if (kind != 'L' && kind != 'P') return;
  // In a footprint the text's point is in the footprint's own frame; on the
  // board it is where the design has the text.
  if (kind == 'L') {
    pcad::CorrectTextPosition(Name, Rotation);
  } else {
    CorrectFreeTextPosition(Name, Rotation);
  }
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
