#include "board/THPCBModule.h"

#include <cassert>
#include <cstddef>
#include <utility>

#include "board/BoardRecordText.h"
#include "board/PCBComponents.h"
#include "board/THPCBPad.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"

namespace velmora::board {

namespace {

// The "T0" reference or "T1" value line of a footprint.
void AppendModuleText(std::string& out, const char* tag, const pcad::HTextValue& text,
                      std::int32_t layer) {
  out += tag;
  AppendField(out, text.CorrectedX);
  AppendField(out, text.CorrectedY);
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

THPCBModule::THPCBModule(std::string name) {
  ObjectKind = 'M';
  Name.Text = std::move(name);
  KiCadLayer = 21;
}

void THPCBModule::WriteToFile(std::string& out, char kind) {
  pcad::CorrectTextPosition(Name, Rotation);
  pcad::CorrectTextPosition(Value, Rotation);
  EndLine(out);
  out += "$MODULE ";
  AppendLineSafe(out, Name.Text);
  EndLine(out);
  out += "Po";
  AppendField(out, PositionX);
  AppendField(out, PositionY);
  AppendField(out, Rotation);
  out += Flipped != 0 ? " 0" : " 15";
  out += " 00000000 00000000 ~~";
  EndLine(out);
  out += "Li ";
  AppendLineSafe(out, Name.Text);
  EndLine(out);
  out += "Sc 00000000\r\nOp 0 0 0\r\nAt SMD\r\n";
  AppendModuleText(out, "T0", Name, KiCadLayer);
  AppendModuleText(out, "T1", Value, KiCadLayer);

  for (std::size_t i = 0; i < Objects.size(); ++i) {
    THPCBComponent& object = *Objects[i];
    if (object.ObjectKind != 'T') continue;
    object.TextNumber = static_cast<std::int32_t>(i + 2);
    object.WriteToFile(out, kind);
  }
  for (auto& object : Objects) {
    if (object->ObjectKind == 'L') object->WriteToFile(out, kind);
  }
  for (auto& object : Objects) {
    if (object->ObjectKind == 'A') object->WriteToFile(out, kind);
  }
  for (char padKind : {'P', 'V'}) {
    for (auto& object : Objects) {
      if (object->ObjectKind != padKind) continue;
      assert(dynamic_cast<const THPCBPad*>(object.get()) != nullptr);
      WritePadOrVia(static_cast<const THPCBPad&>(*object), out, kind, Rotation);
    }
  }
  out += "$EndMODULE ";
  AppendLineSafe(out, Name.Text);
  EndLine(out);
}

}  // namespace velmora::board
