/*
 * Writes one placed symbol as the inside of a sheet's component record: names, part, position, the
 * two text fields and the orientation matrix. The text positions are corrected for the symbol's
 * rotation first, because the fields print the corrected coordinates.
 */
#include "schematic/THSCHSymbol.h"

#include <array>

#include "output/QuotedText.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/SCHComponents.h"

namespace velmora::schematic {

namespace {

// Field 0 or 1 of the instance; field positions are held relative to the symbol.
void AppendField(std::string& out, std::string_view prefix, const pcad::HTextValue& text,
                 bool vertical, std::int32_t x, std::int32_t y) {
  out += prefix;
  output::AppendQuoted(out, text.Text);
  out += ' ';
  out += vertical ? 'V' : 'H';
  out += ' ';
  // Turns the relative offset into a sheet position: an offset of 50 on a symbol at 1000 is
  // written as 1050.
  pcad::AppendInt(out, pcad::Add32(text.CorrectedX, x));
  out += ' ';
  pcad::AppendInt(out, pcad::Add32(text.CorrectedY, y));
  out += ' ';
  // Dividing by 2.0L keeps the half for the rounding step: a height of 125 reaches it as 62.5.
  pcad::AppendInt(out, static_cast<std::int64_t>(pcad::RoundHalfEven(text.Height / 2.0L)));
  out += text.IsVisible == 1 ? " 0000 C C" : " 0001 C C";
  EndLine(out);
}

// The orientation matrix for Mirror and Rotation; all zeros for any other pair.
std::array<int, 4> Matrix(std::int32_t mirror, std::int32_t rotation) {
  struct Row {
    std::int32_t mirror, rotation;
    std::array<int, 4> matrix;
  };
  // A half turn negates all four numbers, so rows of one mirror value that are 1800 apart are
  // opposites: 0 gives 1 0 0 -1 and 1800 gives -1 0 0 1.
  static constexpr Row rows[] = {
      {0, 0, {1, 0, 0, -1}},   {0, 900, {0, -1, -1, 0}}, {0, 1800, {-1, 0, 0, 1}},
      {0, 2700, {0, 1, 1, 0}}, {1, 0, {-1, 0, 0, -1}},   {1, 900, {0, 1, -1, 0}},
      {1, 1800, {1, 0, 0, 1}}, {1, 2700, {0, -1, 1, 0}},
  };
  // The match is exact, so a rotation must already be 0, 900, 1800 or 2700; 3600 does not match
  // the rows for 0.
  for (const Row& row : rows) {
    if (row.mirror == mirror && row.rotation == rotation) return row.matrix;
  }
  return {0, 0, 0, 0};
}

}  // namespace

void THSCHSymbol::WriteToFile(std::string& out, char kind) {
  if (kind != 'S') return;
  pcad::CorrectTextPosition(Value, Rotation);
  pcad::CorrectTextPosition(RefDes, Rotation);

  // KiCad refuses an "L" line without a name, so an empty one is written "~".
  out += "L ";
  if (CompName.empty()) {
    out += '~';
  } else {
    // Blanks become '~' to keep the name one word, so that the reference designator after it
    // remains a separate field.
    AppendText(out, CompName, '~');
  }
  out += ' ';
  AppendText(out, RefDes.Text);
  EndLine(out);

  out += "U ";
  pcad::AppendInt(out, PartNum);
  out += " 1 00000000";
  EndLine(out);
  out += "P ";
  pcad::AppendInt(out, PositionX);
  out += ' ';
  pcad::AppendInt(out, PositionY);
  EndLine(out);

  AppendField(out, "F 0 ", RefDes, RefDes.Rotation == 900, PositionX, PositionY);
  AppendField(out, "F 1 ", Value, Value.Rotation == 900 || Value.Rotation == 2700, PositionX,
              PositionY);

  // This line repeats the part and position written in the "U" and "P" lines above, so both places
  // must change together.
  out += " \t";
  pcad::AppendInt(out, PartNum);
  out += ' ';
  pcad::AppendInt(out, PositionX);
  out += ' ';
  pcad::AppendInt(out, PositionY);
  EndLine(out);

  for (const int value : Matrix(Mirror, Rotation)) {
    out += ' ';
    pcad::AppendInt(out, value);
  }
  out += ' ';
  EndLine(out);
}

}  // namespace velmora::schematic
