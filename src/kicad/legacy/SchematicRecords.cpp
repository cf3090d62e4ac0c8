/*
 * Formats the individual records of a schematic sheet, each function appending complete lines to
 * the caller's string. Coordinates are written as the model stores them, except for symbol fields,
 * whose anchors are first corrected by TextAnchor and then moved to the symbol's point. A placed
 * symbol is the one composite record: name, part and position lines, its two fields, and finally
 * the placement repeated with an orientation matrix.
 */
#include "kicad/legacy/SchematicRecords.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "kicad/legacy/RecordText.h"
#include "kicad/legacy/TextAnchor.h"
#include "output/QuotedText.h"
#include "pcad/Numbers.h"

namespace velmora::kicad::legacy {

namespace {

// Field 0 or 1 of a placed symbol: the text's anchor, turned with the symbol,
// plus the symbol's point (x, y).
void WriteSymbolField(std::string_view prefix, const pcad::HTextValue& text, std::int32_t rotation,
                      bool vertical, std::int32_t x, std::int32_t y, std::string& out) {
  // The anchor comes back relative to the symbol and already turned with it, so adding x and y
  // afterwards must not turn it again.
  const TTextAnchor at = CorrectedTextPosition(text, rotation);
  out += prefix;
  output::AppendQuoted(out, text.Text);
  out += ' ';
  out += vertical ? 'V' : 'H';
  out += ' ';
  pcad::AppendInt(out, pcad::Add32(at.X, x));
  out += ' ';
  pcad::AppendInt(out, pcad::Add32(at.Y, y));
  out += ' ';
  // The size written is half the text height with ties to even: 25 gives 12.5 and so 12, while 27
  // gives 13.5 and so 14.
  pcad::AppendInt(out, static_cast<std::int64_t>(pcad::RoundHalfEven(text.Height / 2.0L)));
  // Only the value 1 counts as visible; any other value writes the hidden flag 0001.
  out += text.IsVisible == 1 ? " 0000 C C" : " 0001 C C";
  EndLine(out);
}

// The orientation matrix for mirror and rotation; all zeros for any other pair.
std::array<int, 4> Matrix(std::int32_t mirror, std::int32_t rotation) {
  struct Row {
    std::int32_t mirror, rotation;
    std::array<int, 4> matrix;
  };
  // Rotations are in tenths of a degree. A mirrored row is the unmirrored row of the same rotation
  // with its first two numbers negated: at 900, {0, -1, -1, 0} becomes {0, 1, -1, 0}.
  static constexpr Row rows[] = {
      {0, 0, {1, 0, 0, -1}},   {0, 900, {0, -1, -1, 0}}, {0, 1800, {-1, 0, 0, 1}},
      {0, 2700, {0, 1, 1, 0}}, {1, 0, {-1, 0, 0, -1}},   {1, 900, {0, 1, -1, 0}},
      {1, 1800, {1, 0, 0, 1}}, {1, 2700, {0, -1, 1, 0}},
  };
  for (const Row& row : rows) {
    if (row.mirror == mirror && row.rotation == rotation) return row.matrix;
  }
  return {0, 0, 0, 0};
}

}  // namespace

void WriteJunction(const schematic::THSCHJunction& junction, std::string& out) {
  out += "Connection ~ ";
  pcad::AppendInt(out, junction.PositionX);
  out += ' ';
  pcad::AppendInt(out, junction.PositionY);
  EndLine(out);
}

void WriteWire(const schematic::THSCHLine& line, std::string& out) {
  // A type other than 'W' or 'B' leaves the middle word out, which keeps both blanks around it.
  out += line.LineType == 'W'   ? "Wire Wire Line"
         : line.LineType == 'B' ? "Wire Bus Line"
                                : "Wire  Line";
  EndLine(out);
  out += "               ";
  pcad::AppendInt(out, line.PositionX);
  out += ' ';
  pcad::AppendInt(out, line.PositionY);
  out += ' ';
  pcad::AppendInt(out, line.EndX);
  out += ' ';
  pcad::AppendInt(out, line.EndY);
  EndLine(out);
}

void WriteLabel(const schematic::THSCHLine& line, std::string& out) {
  if (line.Label.IsVisible != 1) return;
  out += "Text Label ";
  pcad::AppendInt(out, line.Label.PositionX);
  out += ' ';
  pcad::AppendInt(out, line.Label.PositionY);
  // The digit after the position is the orientation: 0 for an unturned label, 1 for any other
  // rotation.
  out += line.Label.Rotation == 0 ? " 0  60 ~" : " 1  60 ~";
  EndLine(out);
  output::AppendText(out, line.Label.Text);
  EndLine(out);
}

void WritePlacedSymbol(const schematic::THSCHSymbol& symbol, std::string& out) {
  // KiCad refuses an "L" line without a name, so an empty one is written "~".
  out += "L ";
  if (symbol.CompName.empty()) {
    out += '~';
  } else {
    output::AppendText(out, symbol.CompName, '~');
  }
  out += ' ';
  output::AppendText(out, symbol.RefDes.Text);
  EndLine(out);

  out += "U ";
  pcad::AppendInt(out, symbol.PartNum);
  out += " 1 00000000";
  EndLine(out);
  out += "P ";
  pcad::AppendInt(out, symbol.PositionX);
  out += ' ';
  pcad::AppendInt(out, symbol.PositionY);
  EndLine(out);

  const std::int32_t x = symbol.PositionX, y = symbol.PositionY;
  WriteSymbolField("F 0 ", symbol.RefDes, symbol.Rotation, symbol.RefDes.Rotation == 900, x, y,
                   out);
  WriteSymbolField("F 1 ", symbol.Value, symbol.Rotation,
                   symbol.Value.Rotation == 900 || symbol.Value.Rotation == 2700, x, y, out);

  // This line repeats the part number and position of the "U" and "P" lines; the matrix line
  // follows it directly.
  out += " \t";
  pcad::AppendInt(out, symbol.PartNum);
  out += ' ';
  pcad::AppendInt(out, x);
  out += ' ';
  pcad::AppendInt(out, y);
  EndLine(out);

  // Mirror 0 with rotation 900 gives the line " 0 -1 -1 0 ", ending in a blank.
  for (const int value : Matrix(symbol.Mirror, symbol.Rotation)) {
    out += ' ';
    pcad::AppendInt(out, value);
  }
  out += ' ';
  EndLine(out);
}

}  // namespace velmora::kicad::legacy
