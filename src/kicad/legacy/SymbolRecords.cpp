/*
 * Turns one library component into its text entry by appending to a string that the caller owns.
 * WriteLibraryComponent writes the header and fields, then ranks, filters and sorts the module's
 * drawable items and sends each to the line, arc or pin writer. Those three writers keep no state
 * between calls, so the order of the records is settled entirely by the sort.
 */
#include "kicad/legacy/SymbolRecords.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "kicad/legacy/RecordText.h"
#include "kicad/legacy/TextAnchor.h"
#include "output/QuotedText.h"
#include "pcad/Numbers.h"
#include "schematic/ObjectVisit.h"

namespace velmora::kicad::legacy {

namespace {

// Puts a blank before each value, so it can follow a record letter directly and the caller adds
// none.
void AppendNumbers(std::string& out, std::initializer_list<std::int64_t> values) {
  for (const std::int64_t value : values) {
    out += ' ';
    pcad::AppendInt(out, value);
  }
}

// Field 0 or 1 of a component, anchored in the component's frame.
void WriteComponentField(std::string_view prefix, const pcad::HTextValue& text,
                         std::int32_t rotation, std::string& out) {
  // The record centres its text ("C C" below), so the position is moved from the text's corner to
  // its middle first.
  const TTextAnchor at = CorrectedTextPosition(text, rotation);
  out += prefix;
  output::AppendQuoted(out, text.Text);
  out += ' ';
  pcad::AppendInt(out, at.X);
  out += ' ';
  pcad::AppendInt(out, at.Y);
  out += " 50 H V C C";
  EndLine(out);
}

// Any text other than these five, an empty one included, gives 'U'.
char PinTypeLetter(const std::string& pinType) {
  if (pinType == "Pasive") return 'P';
  if (pinType == "Input") return 'I';
  if (pinType == "Output") return 'O';
  if (pinType == "Power") return 'W';
  if (pinType == "Bidirectional") return 'B';
  return 'U';
}

// Where a drawn item goes in its part: lines, then arcs, then pins; -1 for
// anything else.
int DrawingRank(const schematic::THSCHComponent& item) {
  // Has to agree with WriteDrawnItem: a type that is given a rank here but no writer there would
  // be sorted in and then dropped without notice. Ranks must stay below 3, the factor of the sort
  // key.
  return schematic::Visit(item, pcad::Overloaded{
                                    [](const schematic::THSCHLine&) { return 0; },
                                    [](const schematic::THSCHArc&) { return 1; },
                                    [](const schematic::THSCHPin&) { return 2; },
                                    [](const schematic::THSCHComponent&) { return -1; },
                                });
}

void WriteDrawnItem(const schematic::THSCHComponent& item, std::string& out) {
  schematic::Visit(item, pcad::Overloaded{
                             [&](const schematic::THSCHLine& line) { WriteSymbolLine(line, out); },
                             [&](const schematic::THSCHArc& arc) { WriteSymbolArc(arc, out); },
                             [&](const schematic::THSCHPin& pin) { WritePin(pin, out); },
                             [](const schematic::THSCHComponent&) {},
                         });
}

}  // namespace

void WriteLibraryComponent(const schematic::THSCHModule& module, std::string& out) {
  EndLine(out);
  out += '#';
  EndLine(out);
  out += "# ";
  output::AppendText(out, module.TypeText.Text);
  EndLine(out);
  out += '#';
  EndLine(out);

  out += "DEF ";
  output::AppendName(out, module.TypeText.Text);
  out += " U 0 40 Y Y ";
  pcad::AppendInt(out, module.NumParts);
  out += " F N";
  EndLine(out);

  WriteComponentField("F0 ", module.RefDesPrefix, module.Rotation, out);
  WriteComponentField("F1 ", module.TypeText, module.Rotation, out);
  out += "F2 ";
  output::AppendQuoted(out, module.PatternName);
  out += " 0 0 50 H I C C";
  EndLine(out);

  // An empty pattern name still gets its empty F2 field above, but no filter. Otherwise the
  // trailing '*' makes the filter a prefix match: "DIP14" becomes "DIP14*".
  if (!module.PatternName.empty()) {
    out += "$FPLIST";
    EndLine(out);
    out += ' ';
    output::AppendText(out, module.PatternName);
    out += '*';
    EndLine(out);
    out += "$ENDFPLIST";
    EndLine(out);
  }
  if (!module.Aliases.empty()) {
    out += "ALIAS";
    output::AppendText(out, module.Aliases);
    EndLine(out);
  }

  out += "DRAW";
  EndLine(out);
  // Part by part, lines, then arcs, then pins, each group in list order. Sorted
  // rather than looped over every part number, so a huge NumParts costs nothing.
  std::vector<std::pair<std::int64_t, const schematic::THSCHComponent*>> drawn;
  for (const auto& item : module.Items) {
    const int rank = DrawingRank(*item);
    // Drops undrawable items and those outside parts 1 to NumParts, so an item of part 0 is not
    // written, and a module with NumParts 0 gets an empty drawing section.
    if (rank < 0 || item->PartNum < 1 || item->PartNum > module.NumParts) continue;
    // One key orders by part first and by rank within it: in part 2 lines get 6, arcs 7 and pins
    // 8, and part 3 begins at 9. The product is taken in 64 bits so that a large part number
    // cannot overflow. The pointers are borrowed from module.Items.
    drawn.emplace_back(static_cast<std::int64_t>(item->PartNum) * 3 + rank, item.get());
  }
  // Must be stable: items of equal key would otherwise lose their list order.
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, item] : drawn) WriteDrawnItem(*item, out);
  out += "ENDDRAW";
  EndLine(out);
  out += "ENDDEF";
  EndLine(out);
}

void WriteSymbolLine(const schematic::THSCHLine& line, std::string& out) {
  out += "P 2 ";
  for (const std::int32_t value :
       {line.PartNum, 0, line.Width, line.PositionX, line.PositionY, line.EndX}) {
    pcad::AppendInt(out, value);
    out += ' ';
  }
  // Left out of the loop, which puts a blank after each value, because " N" brings its own.
  pcad::AppendInt(out, line.EndY);
  out += " N";
  EndLine(out);
}

void WriteSymbolArc(const schematic::THSCHArc& arc, std::string& out) {
  // Angles are in tenths of a degree. A full turn begins and ends at the same point, which would
  // not tell it from an empty arc, so the circle record carries no end points.
  if (arc.SweepAngle >= 3600) {
    out += 'C';
    AppendNumbers(out, {arc.PositionX, arc.PositionY, arc.Radius, arc.PartNum, 0, arc.Width});
    out += " N";
    EndLine(out);
    return;
  }
  // One record from the point (sx, sy) in direction from to the point (ex, ey)
  // in direction to.
  auto piece = [&](std::int64_t from, std::int64_t to, std::int32_t sx, std::int32_t sy,
                   std::int32_t ex, std::int32_t ey) {
    out += 'A';
    AppendNumbers(out, {arc.PositionX, arc.PositionY, arc.Radius, schematic::NormalAngle(from),
                        schematic::NormalAngle(to), arc.PartNum, 0, arc.Width});
    out += " N";
    AppendNumbers(out, {sx, sy, ex, ey});
    EndLine(out);
  };
  // Summed in 64 bits and not reduced here: a start of 2700 with a sweep of 1200 gives 3900, which
  // piece passes through NormalAngle.
  const std::int64_t end = static_cast<std::int64_t>(arc.StartAngle) + arc.SweepAngle;
  // Both records use the same middle point, so the halves meet exactly. A sweep of 2700 becomes
  // two of 1350, each under the 1800 limit; exactly 1800 is split as well.
  if (arc.SweepAngle >= 1800) {
    piece(arc.StartAngle, arc.MiddleAngle(), arc.StartX, arc.StartY, arc.MiddleX, arc.MiddleY);
    piece(arc.MiddleAngle(), end, arc.MiddleX, arc.MiddleY, arc.EndX, arc.EndY);
  } else {
    piece(arc.StartAngle, end, arc.StartX, arc.StartY, arc.EndX, arc.EndY);
  }
}

void WritePin(const schematic::THSCHPin& pin, std::string& out) {
  // The record names the pin's connection point: the stored position moved by
  // its length, opposite to where the pin points.
  std::int32_t x = pin.PositionX, y = pin.PositionY;
  // 'L' serves rotation 0 and also any rotation not listed below, which keeps the stored position.
  // For a pin at (100, 200) of length 300, rotation 900 gives the point (100, 500) and 'D'.
  char direction = 'L';
  switch (pin.Rotation) {
    case 0:
      x = pcad::Add32(pin.PositionX, pin.PinLength);
      break;
    case 900:
      y = pcad::Add32(pin.PositionY, pin.PinLength);
      direction = 'D';
      break;
    case 1800:
      x = pcad::Sub32(pin.PositionX, pin.PinLength);
      direction = 'R';
      break;
    case 2700:
      y = pcad::Sub32(pin.PositionY, pin.PinLength);
      direction = 'U';
      break;
    default:
      break;
  }
  // Stays empty for any other edge style, and the record then ends after the type letter and its
  // blank.
  std::string_view shape;
  if (pin.EdgeStyle == "Dot") {
    shape = "I";
  } else if (pin.EdgeStyle == "Clock") {
    shape = "C";
  } else if (pin.EdgeStyle == "???") {
    shape = "IC";
  }

  // Blanks in a pin name or number would split the record's fields.
  out += "X ";
  output::AppendName(out, pin.PinName.Text);
  out += ' ';
  output::AppendName(out, pin.PinNumber.Text);
  out += ' ';
  pcad::AppendInt(out, x);
  out += ' ';
  pcad::AppendInt(out, y);
  out += ' ';
  pcad::AppendInt(out, pin.PinLength);
  out += ' ';
  out += direction;
  out += " 30 30 ";
  pcad::AppendInt(out, pin.PartNum);
  out += " 0 ";
  out += PinTypeLetter(pin.PinType);
  out += ' ';
  out += shape;
  // Joins the shape in the same field without a blank: an invisible "Dot" pin ends in "IN", an
  // invisible pin without a shape in "N".
  if (pin.IsVisible == 0) out += 'N';
  EndLine(out);
}

}  // namespace velmora::kicad::legacy
