/*
 * Builds the text block of one footprint, from its header through the two fixed texts to its child
 * objects. The children are walked once per kind, which groups the records by kind while each
 * group keeps list order. The record functions for texts, lines, arcs and pads do the formatting;
 * this code chooses the order and hands on the footprint's rotation where a record needs it. The
 * name goes through the same line-safe escape in the opening, "Li" and closing lines, so the three
 * agree.
 */
#include "kicad/legacy/ModuleRecords.h"

#include <cstddef>
#include <cstdint>

#include "board/ObjectVisit.h"
#include "kicad/legacy/BoardRecords.h"
#include "kicad/legacy/PadRecords.h"
#include "kicad/legacy/RecordText.h"
#include "kicad/legacy/TextAnchor.h"
#include "output/QuotedText.h"

namespace velmora::kicad::legacy {

namespace {

// The "T0" reference or "T1" value line of a footprint, anchored in the
// footprint's frame turned by its rotation.
void WriteModuleText(const char* tag, const pcad::HTextValue& text, std::int32_t rotation,
                     std::int32_t layer, std::string& out) {
  // The footprint's rotation serves only to place the text; the rotation field further down is the
  // text's own.
  const TTextAnchor at = CorrectedTextPosition(text, rotation);
  out += tag;
  AppendField(out, at.X);
  AppendField(out, at.Y);
  // A height of 300 gives the sizes 150 and 200. The second divisor differs from the 1.1 used for
  // other footprint texts.
  AppendSizeField(out, text.Height, 2.0);
  AppendSizeField(out, text.Height, 1.5);
  AppendField(out, text.Rotation);
  AppendField(out, text.StrokeWidth);
  out += text.Mirror == 1 ? " M" : " N";
  out += text.IsVisible == 1 ? " V" : " I";
  AppendField(out, layer);
  AppendQuotedField(out, text.Text);
  EndLine(out);
}

}  // namespace

void WriteModule(const board::THPCBModule& module, std::string& out) {
  EndLine(out);
  out += "$MODULE ";
  output::AppendLineSafe(out, module.Name.Text);
  EndLine(out);
  out += "Po";
  AppendField(out, module.PositionX);
  AppendField(out, module.PositionY);
  AppendField(out, module.Rotation);
  // A flipped footprint goes on layer 0, the bottom copper, and an unflipped one on layer 15, the
  // top copper.
  out += module.Flipped != 0 ? " 0" : " 15";
  out += " 00000000 00000000 ~~";
  EndLine(out);
  out += "Li ";
  output::AppendLineSafe(out, module.Name.Text);
  EndLine(out);
  out += "Sc 00000000\r\nOp 0 0 0\r\nAt SMD\r\n";
  WriteModuleText("T0", module.Name, module.Rotation, module.KiCadLayer, out);
  WriteModuleText("T1", module.Value, module.Rotation, module.KiCadLayer, out);

  const auto& objects = module.Objects;
  const auto skip = [](const board::THPCBComponent&) {};
  // The index counts objects of every kind, so the numbers can have gaps: texts at places 0 and 3
  // become T2 and T5. They stay unique within the footprint and never reach 0 or 1.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // T0 and T1 are the reference and value, so a text's number is its place plus 2.
    const auto number = static_cast<std::int32_t>(i + 2);
    board::Visit(*objects[i], pcad::Overloaded{[&](const board::THPCBText& text) {
                                                 WriteFootprintText(text, number, out);
                                               },
                                               skip});
  }
  for (const auto& object : objects) {
    board::Visit(*object, pcad::Overloaded{[&](const board::THPCBLine& line) {
                                             WriteLine(line, RecordForm::Footprint, out);
                                           },
                                           skip});
  }
  for (const auto& object : objects) {
    board::Visit(*object, pcad::Overloaded{[&](const board::THPCBArc& arc) {
                                             WriteArc(arc, RecordForm::Footprint, out);
                                           },
                                           skip});
  }
  // The pads, then the vias.
  for (const auto& object : objects) {
    // A via is also a pad, so without the empty via overload it would match the pad one and be
    // written here and again in the next pass.
    board::Visit(*object, pcad::Overloaded{[&](const board::THPCBPad& pad) {
                                             WriteFootprintPad(pad, module.Rotation, out);
                                           },
                                           [](const board::THPCBVia&) {}, skip});
  }
  for (const auto& object : objects) {
    // No pad overload is needed here, since a plain pad does not convert to a via and falls to
    // skip.
    board::Visit(*object, pcad::Overloaded{[&](const board::THPCBVia& via) {
                                             WriteFootprintPad(via, module.Rotation, out);
                                           },
                                           skip});
  }
  out += "$EndMODULE ";
  output::AppendLineSafe(out, module.Name.Text);
  EndLine(out);
}

}  // namespace velmora::kicad::legacy
