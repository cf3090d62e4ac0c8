/*
 * Turns the shapes of a pad or via into records, one set for each shape that passes HasRecord. A
 * free via becomes track records of zero length. A footprint pad is first classified by which
 * copper sides its shapes cover and whether it has a hole, which fixes the attribute and the
 * starting layer mask. Its records then share name, hole, net and position, and differ in shape
 * letter, size and mask.
 */
#include "kicad/legacy/PadRecords.h"

#include "board/LegacyLayers.h"
#include "kicad/legacy/RecordText.h"
#include "pcad/Numbers.h"

namespace velmora::kicad::legacy {

namespace {

// A layer outside the handled ones gives 0 and so leaves a mask unchanged. Layer 15 gives 0x8000.
std::uint32_t LayerBit(std::int32_t layer) {
  if (layer == board::kLegacyCopperBottom) return 1;
  if (layer >= board::kLegacyCopperTop && layer <= board::kLegacyEdge) {
    return std::uint32_t{1} << layer;
  }
  return 0;
}

// KiCad's pad shape letter of a P-CAD shape type. A type without a letter of
// its own is drawn as an ellipse rather than leaving the letter empty, which
// would break the "Sh" record.
const char* ShapeLetter(const board::THPCBPadShape& shape) {
  const std::string& type = shape.ShapeType;
  // An oval of 60 by 60 is a circle, "C"; one of 60 by 40 stays "O".
  if (type == "Oval") return shape.Width == shape.Height ? "C" : "O";
  if (type == "Rect" || type == "RndRect" || type == "Polygon") return "R";
  return "O";
}

}  // namespace

void WriteBoardVia(const board::THPCBPad& via, std::string& out) {
  for (const auto& shape : via.Shapes) {
    if (!HasRecord(*shape)) continue;
    // Start and end are the same point, the via's centre, and the shape's height serves as the
    // track width.
    out += "Po 3";
    AppendField(out, via.PositionX);
    AppendField(out, via.PositionY);
    AppendField(out, via.PositionX);
    AppendField(out, via.PositionY);
    AppendField(out, shape->Height);
    AppendField(out, via.HoleDiameter);
    EndLine(out);
    out += "De";
    AppendField(out, shape->KiCadLayer);
    out += " 1 0 0 0";
    EndLine(out);
  }
}

void WriteFootprintPad(const board::THPCBPad& pad, std::int32_t rotation, std::string& out) {
  int top = 0;
  int bottom = 0;
  for (const auto& shape : pad.Shapes) {
    // Stricter than HasRecord: a shape of 60 by 0 gets a record but does not count as copper on a
    // side.
    if (shape->Width <= 0 || shape->Height <= 0) continue;
    if (shape->KiCadLayer == board::kLegacyCopperTop) ++top;
    if (shape->KiCadLayer == board::kLegacyCopperBottom) ++bottom;
  }
  const char* attribute = "STD";
  std::uint32_t mask = 0x00C08001;
  // With copper on both sides the defaults stand, hole or not. Otherwise at most one of the two
  // counts is above zero, so the order of the mask tests does not matter; with neither, the
  // default mask stays. A top-only pad without a hole becomes SMD with 00888000.
  if (!(top > 0 && bottom > 0)) {
    if (pad.HoleDiameter == 0) {
      attribute = "SMD";
      if (bottom > 0) mask = 0x00440001;
      if (top > 0) mask = 0x00888000;
    } else {
      if (bottom > 0) mask = 0x00400001;
      if (top > 0) mask = 0x00808000;
    }
  }
  // The record holds the total rotation: a pad at 900 in a footprint at 1800 is written with 2700.
  const std::int32_t padRotation = pcad::Add32(pad.Rotation, rotation);
  for (const auto& shape : pad.Shapes) {
    if (!HasRecord(*shape)) continue;
    out += "$PAD\r\nSh";
    AppendQuotedField(out, pad.Name.Text);
    out += ' ';
    out += ShapeLetter(*shape);
    AppendField(out, shape->Width);
    AppendField(out, shape->Height);
    out += " 0 0";
    AppendField(out, padRotation);
    EndLine(out);
    out += "Dr";
    AppendField(out, pad.HoleDiameter);
    out += " 0 0";
    EndLine(out);
    // The mask carries over, so each record also holds the earlier shapes' layers.
    mask |= LayerBit(shape->KiCadLayer);
    out += "At ";
    out += attribute;
    out += " N ";
    pcad::AppendHex8(out, mask);
    EndLine(out);
    out += "Ne 0";
    AppendQuotedField(out, pad.NetName);
    EndLine(out);
    out += "Po";
    AppendField(out, pad.PositionX);
    AppendField(out, pad.PositionY);
    EndLine(out);
    out += "$EndPAD";
    EndLine(out);
  }
}

}  // namespace velmora::kicad::legacy
