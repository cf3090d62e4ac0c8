/*
 * Formats single board objects as legacy record lines, appended to the caller's string. Lines and
 * arcs come in a one-line footprint form and a "Po"/"De" pair for the board, while texts have a
 * separate function for each place. Fill segments share the line template, so a filled area comes
 * out as ordinary lines. Nothing is kept between calls, so the order of records in the file is the
 * order in which the callers append them.
 */
#include "kicad/legacy/BoardRecords.h"

#include "kicad/legacy/RecordText.h"
#include "kicad/legacy/TextAnchor.h"
#include "pcad/Numbers.h"

namespace velmora::kicad::legacy {

namespace {

// The records of a line, or of a fill segment, which has the same fields.
template <class Line>
void WriteLineRecords(const Line& line, RecordForm form, std::string& out) {
  // The footprint form carries the layer on the same line and has no time stamp; the board form
  // needs a second line for both.
  if (form == RecordForm::Footprint) {
    out += "DS";
    AppendField(out, line.PositionX);
    AppendField(out, line.PositionY);
    AppendField(out, line.EndX);
    AppendField(out, line.EndY);
    AppendField(out, line.Width);
    AppendField(out, line.KiCadLayer);
    EndLine(out);
    return;
  }
  out += "Po 0";
  AppendField(out, line.PositionX);
  AppendField(out, line.PositionY);
  AppendField(out, line.EndX);
  AppendField(out, line.EndY);
  AppendField(out, line.Width);
  EndLine(out);
  out += "De";
  AppendField(out, line.KiCadLayer);
  out += " 0 0 ";
  // A zero stamp is written as a single 0 and does not go through AppendHex8.
  if (line.TimeStamp == 0) {
    out += '0';
  } else {
    pcad::AppendHex8(out, static_cast<std::uint32_t>(line.TimeStamp));
  }
  out += " 0";
  EndLine(out);
}

}  // namespace

void WriteLine(const board::THPCBLine& line, RecordForm form, std::string& out) {
  WriteLineRecords(line, form, out);
}

void WriteArc(const board::THPCBArc& arc, RecordForm form, std::string& out) {
  // Widened to 64 bits before the sign change, so that even the lowest 32-bit angle can be negated
  // without overflow; 900 becomes -900.
  const std::int64_t sweep = -static_cast<std::int64_t>(arc.Angle);
  if (form == RecordForm::Footprint) {
    out += "DA";
    AppendField(out, arc.PositionX);
    AppendField(out, arc.PositionY);
    AppendField(out, arc.StartX);
    AppendField(out, arc.StartY);
    AppendField(out, sweep);
    AppendField(out, arc.Width);
    AppendField(out, arc.KiCadLayer);
    EndLine(out);
    return;
  }
  // No end point is written: the start point and the signed sweep fix where the arc ends, so a
  // wrong sign would draw it the other way round.
  out += "Po 2";
  AppendField(out, arc.PositionX);
  AppendField(out, arc.PositionY);
  AppendField(out, arc.StartX);
  AppendField(out, arc.StartY);
  AppendField(out, arc.Width);
  EndLine(out);
  out += "De";
  AppendField(out, arc.KiCadLayer);
  out += " 0";
  AppendField(out, sweep);
  out += " 0 0";
  EndLine(out);
}

void WriteFootprintText(const board::THPCBText& text, std::int32_t number, std::string& out) {
  // The text's point is in the footprint's own frame.
  const TTextAnchor at = CorrectedTextPosition(text.Name, text.Rotation);
  out += 'T';
  pcad::AppendInt(out, number);
  AppendField(out, at.X);
  AppendField(out, at.Y);
  // Both size fields come from the one height: 220 gives 110 and then 200.
  AppendSizeField(out, text.Name.Height, 2.0);
  AppendSizeField(out, text.Name.Height, 1.1);
  AppendField(out, text.Rotation);
  AppendField(out, text.Name.StrokeWidth);
  out += text.Name.Mirror == 1 ? " M" : " N";
  out += text.Name.IsVisible == 1 ? " V" : " I";
  AppendField(out, text.KiCadLayer);
  AppendQuotedField(out, text.Name.Text);
  EndLine(out);
}

void WriteBoardText(const board::THPCBText& text, std::string& out) {
  // On the board the text's point is where the design has the text.
  const TTextAnchor at = CorrectedFreeTextPosition(text.Name, text.Rotation);
  out += "Te";
  AppendQuotedField(out, text.Name.Text);
  EndLine(out);
  out += "Po";
  AppendField(out, at.X);
  AppendField(out, at.Y);
  AppendSizeField(out, text.Name.Height, 2.0);
  AppendSizeField(out, text.Name.Height, 1.1);
  // Here the stroke width comes before the rotation, the reverse of the "T" line in a footprint.
  AppendField(out, text.Name.StrokeWidth);
  AppendField(out, text.Rotation);
  EndLine(out);
  out += "De";
  AppendField(out, text.KiCadLayer);
  // The flag is the opposite of Mirror: a mirrored text gets 0, any value other than 1 gets 1.
  out += text.Name.Mirror == 1 ? " 0 0 0" : " 1 0 0";
  EndLine(out);
}

void WriteFillLines(const board::THPCBPolygon& polygon, RecordForm form, std::string& out) {
  WriteFillLines(polygon, 0, polygon.FillLines.size(), form, out);
}

void WriteFillLines(const board::THPCBPolygon& polygon, std::size_t begin, std::size_t end,
                    RecordForm form, std::string& out) {
  // The range is not checked against the list, so end must not exceed FillLines.size(). Adjoining
  // ranges written in order give the same text as one call for the whole list.
  for (std::size_t i = begin; i < end; ++i) WriteLineRecords(polygon.FillLines[i], form, out);
}

void WriteZoneOutline(const board::THPCBPolygon& polygon, std::string& out) {
  // This return also keeps size() - 1 below from wrapping round to a huge index.
  if (polygon.Outline.empty()) return;
  out += "$CZONE_OUTLINE\r\nZInfo ";
  pcad::AppendHex8(out, static_cast<std::uint32_t>(polygon.TimeStamp));
  out += " 0";
  AppendQuotedField(out, polygon.NetName);
  EndLine(out);
  out += "ZLayer";
  AppendField(out, polygon.KiCadLayer);
  EndLine(out);
  out += "ZAux";
  AppendField(out, static_cast<std::int64_t>(polygon.Outline.size()));
  out += " E";
  EndLine(out);
  const std::size_t last = polygon.Outline.size() - 1;
  for (std::size_t i = 0; i <= last; ++i) {
    out += "ZCorner";
    AppendField(out, polygon.Outline[i]->PositionX);
    AppendField(out, polygon.Outline[i]->PositionY);
    // The closing flag marks the last corner: three corners give "ZAux 3" and the flags 0, 0, 1.
    out += i == last ? " 1" : " 0";
    EndLine(out);
  }
  out += "$endCZONE_OUTLINE";
  EndLine(out);
}

}  // namespace velmora::kicad::legacy
