#include "board/PCBComponents.h"

#include <cassert>

#include "board/BoardRecordText.h"
#include "board/THPCBArc.h"
#include "board/THPCBLine.h"
#include "pcad/Numbers.h"

namespace velmora::board {

namespace {

std::uint32_t LayerBit(std::int32_t layer) {
  if (layer == 0) return 1;
  if (layer >= 15 && layer <= 28) return std::uint32_t{1} << layer;
  return 0;
}

void FlipShapes(THPCBPad& pad) {
  for (auto& shape : pad.Shapes) shape->KiCadLayer = FlipLayer(shape->KiCadLayer);
}

template <class T>
T& As(THPCBComponent& object) {
  assert(dynamic_cast<T*>(&object) != nullptr);
  return static_cast<T&>(object);
}

// KiCad's pad shape letter of a P-CAD shape type. A type without a letter of
// its own is drawn as an ellipse rather than leaving the letter empty, which
// would break the "Sh" record.
const char* ShapeLetter(const THPCBPadShape& shape) {
  const std::string& type = shape.ShapeType;
  if (type == "Oval") return shape.Width == shape.Height ? "C" : "O";
  if (type == "Rect" || type == "RndRect" || type == "Polygon") return "R";
  return "O";
}

void WriteBoardVia(const THPCBPad& via, std::string& out) {
  for (const auto& shape : via.Shapes) {
    if (shape->Width <= 0 && shape->Height <= 0) continue;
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

void WriteFootprintPad(const THPCBPad& pad, std::string& out, std::int32_t rotation) {
  int top = 0;
  int bottom = 0;
  for (const auto& shape : pad.Shapes) {
    if (shape->Width <= 0 || shape->Height <= 0) continue;
    if (shape->KiCadLayer == 15) ++top;
    if (shape->KiCadLayer == 0) ++bottom;
  }
  const char* attribute = "STD";
  std::uint32_t mask = 0x00C08001;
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
  const std::int32_t padRotation = pcad::Add32(pad.Rotation, rotation);
  for (const auto& shape : pad.Shapes) {
    if (shape->Width <= 0 && shape->Height <= 0) continue;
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

}  // namespace

std::int32_t FlipLayer(std::int32_t layer) {
  switch (layer) {
    case 0:
      return 15;
    case 15:
      return 0;
    case 18:
      return 19;
    case 19:
      return 18;
    case 20:
      return 21;
    case 21:
      return 20;
    case 22:
      return 23;
    case 23:
      return 22;
    default:
      return layer;
  }
}

void FlipModule(THPCBModule& module) {
  if (module.Flipped != 1) return;
  module.KiCadLayer = FlipLayer(module.KiCadLayer);
  module.Rotation = pcad::Neg32(module.Rotation);
  module.Name.PositionX = pcad::Neg32(module.Name.PositionX);
  module.Name.Mirror = 1;
  module.Value.PositionX = pcad::Neg32(module.Value.PositionX);
  module.Value.Mirror = 1;
  for (auto* placement : {&module.NamePlacement, &module.ValuePlacement}) {
    if (!*placement) continue;
    (*placement)->PositionX = pcad::Neg32((*placement)->PositionX);
    (*placement)->Mirror = 1;
  }
  for (auto& object : module.Objects) {
    switch (object->ObjectKind) {
      case 'L': {
        auto& line = As<THPCBLine>(*object);
        line.PositionX = pcad::Neg32(line.PositionX);
        line.EndX = pcad::Neg32(line.EndX);
        line.KiCadLayer = FlipLayer(line.KiCadLayer);
        break;
      }
      case 'A': {
        // A mirror image turns the other way round: the sweep changes sign.
        auto& arc = As<THPCBArc>(*object);
        arc.PositionX = pcad::Neg32(arc.PositionX);
        arc.StartX = pcad::Neg32(arc.StartX);
        arc.EndX = pcad::Neg32(arc.EndX);
        arc.Angle = pcad::Neg32(arc.Angle);
        arc.KiCadLayer = FlipLayer(arc.KiCadLayer);
        break;
      }
      case 'P': {
        auto& pad = As<THPCBPad>(*object);
        pad.PositionX = pcad::Neg32(pad.PositionX);
        pad.Rotation = pcad::Neg32(pad.Rotation);
        FlipShapes(pad);
        break;
      }
      case 'V': {
        auto& via = As<THPCBPad>(*object);
        via.PositionX = pcad::Neg32(via.PositionX);
        FlipShapes(via);
        break;
      }
      default:
        break;
    }
  }
}

void WritePadOrVia(const THPCBPad& pad, std::string& out, char kind, std::int32_t rotation) {
  if (kind == 'P') {
    WriteBoardVia(pad, out);
  } else {
    WriteFootprintPad(pad, out, rotation);
  }
}

void WriteZoneOutline(const THPCBPolygon& polygon, std::string& out) {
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
    out += i == last ? " 1" : " 0";
    EndLine(out);
  }
  out += "$endCZONE_OUTLINE";
  EndLine(out);
}

}  // namespace velmora::board
