/*
 * Writes one P-CAD module as a KiCad footprint, either placed on a board or as a library entry.
 * WriteFootprint emits the header, the Reference and Value properties, the module's own
 * attributes, the graphics and last the pads, all between one Open and its Close, so the order of
 * calls is the order in the file. Two ItemFrame values carry the side and rotation to the graphic
 * writers: one leaves x alone, the other negates it for texts and polygons. Child coordinates are
 * relative to the footprint, so neither frame gets the board offset.
 */
#include "kicad/modern/board/Footprint.h"

#include "board/FootprintTextFrame.h"
#include "board/ObjectVisit.h"
#include "kicad/modern/board/Graphics.h"
#include "kicad/modern/board/Pads.h"
#include "kicad/modern/board/Prefetch.h"

namespace velmora::kicad::pcb {

namespace {

// Writes a visible or hidden property with its position and font. The point comes from
// FootprintTextFramePoint and takes no mirroring here; on the bottom side just the angle changes
// sign, so a text at 900 tenths is written at -900, and the effects get the mirror word.
void WriteProperty(SExprWriter& w, WriteContext& context, const board::THPCBModule& module,
                   std::string_view name, const std::string& value, const pcad::HTextValue& text,
                   std::string_view justify, const std::string& layer, bool hidden, bool mirrored) {
  w.OpenFlat("property").String(name).String(value);
  const board::FramePoint at = board::FootprintTextFramePoint(module, text);
  WriteAt(w, at.X, at.Y, mirrored ? -std::int64_t{text.Rotation} : text.Rotation);
  w.ListString("layer", layer);
  if (hidden) w.List("hide", "yes");
  context.WriteUuid(w);
  WriteTextEffects(w, text, justify, mirrored);
  w.Close();
}

}  // namespace

// Works byte by byte, which is sound for UTF-8 because the replaced characters are all ASCII and
// the bytes of longer sequences are 128 or more. "a/b:c" gives "a_b_c". Different names can
// therefore end up equal.
std::string SafeFootprintName(std::string_view utf8) {
  std::string out;
  for (const char c : utf8) {
    // Where char is signed, bytes from 128 up are negative and would count as control characters
    // without this cast.
    const auto u = static_cast<unsigned char>(c);
    const bool bad = u < 32 || u == 127 || c == '/' || c == '\\' || c == ':' || c == '*' ||
                     c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
    out += bad ? '_' : c;
  }
  if (out.empty()) out = "unnamed";
  return out;
}

void WriteFootprint(SExprWriter& w, WriteContext& context, const board::THPCBModule& module,
                    const FootprintForm& form) {
  const bool bottom = module.Flipped == 1;
  ItemFrame frame;
  frame.footprint = true;
  frame.bottom = bottom;
  frame.rotation = module.Rotation;

  for (const auto& object : module.Objects) Prefetch(object);
  w.Open("footprint").String(form.id);
  if (!form.onBoard) {
    w.ListInt("version", 20240108)
        .ListString("generator", "velmora")
        .ListString("generator_version", "8.0");
  }
  w.ListString("layer", bottom ? "B.Cu" : "F.Cu");
  context.WriteUuid(w);
  // The board offset is added here alone: the children are placed relative to this point and move
  // with it. A library footprint has no position.
  if (form.onBoard) {
    WriteAt(w, module.PositionX + context.OffsetX(), module.PositionY + context.OffsetY(),
            module.Rotation);
  }

  const std::string silk = bottom ? "B.SilkS" : "F.SilkS";
  const std::string fab = bottom ? "B.Fab" : "F.Fab";
  // In a library the reference is the placeholder REF** and the value is the module's name; on a
  // board both come from the module's own texts.
  const std::string reference = form.onBoard ? context.Text(module.Name.Text) : "REF**";
  const board::PlacedFootprintText name = board::PlacedReference(module);
  // The visible flag hides the reference on a board only, while a library footprint shows it in
  // any case. The value below obeys its flag in both forms.
  WriteProperty(w, context, module, "Reference", reference, name.text, name.justify, silk,
                form.onBoard && name.text.IsVisible != 1, bottom);
  const std::string value =
      form.onBoard ? context.Text(module.Value.Text) : context.Text(module.Name.Text);
  const board::PlacedFootprintText placedValue = board::PlacedValue(module);
  WriteProperty(w, context, module, "Value", value, placedValue.text, placedValue.justify, fab,
                placedValue.text.IsVisible != 1, bottom);
  for (const board::THPCBAttribute& attribute : module.Attributes) {
    const std::string name = context.Text(attribute.Name);
    // KiCad keeps these property names for itself.
    if (name == "Reference" || name == "Value" || name == "Footprint" || name == "Datasheet" ||
        name == "Description") {
      // An attribute called "Value" becomes "P-CAD Value", so it cannot collide with the property
      // written above.
      w.OpenFlat("property").String("P-CAD " + name).String(context.Text(attribute.Value));
    } else {
      w.OpenFlat("property").String(name).String(context.Text(attribute.Value));
    }
    // Attributes have no placement of their own here: they go hidden to the footprint's origin on
    // the fabrication layer, at a fixed 1.27 mm size.
    w.Open("at").Number(0).Number(0).Close();
    w.ListString("layer", fab).List("hide", "yes");
    context.WriteUuid(w);
    w.Open("effects").Open("font").Open("size").Number(1.27).Number(1.27).Close().Close().Close();
    w.Close();
  }

  bool throughHole = false;
  for (const auto& object : module.Objects) {
    // One pad with a hole is enough for the whole footprint to count as through-hole, plated or
    // not, since IsThroughHole looks at the diameter alone. Once one is found, the short circuit
    // skips the remaining visits.
    throughHole =
        throughHole ||
        board::Visit(*object, pcad::Overloaded{
                                  [](const board::THPCBPad& pad) { return IsThroughHole(pad); },
                                  [](const board::THPCBComponent&) { return false; },
                              });
  }
  w.List("attr", throughHole ? "through_hole" : "smd");

  // Lines, arcs and pads were mirrored by the loader for a bottom footprint;
  // texts and polygons are mirrored here.
  ItemFrame mirrored = frame;
  // A separate copy, because mirroring lines and arcs a second time would put them back on the
  // wrong side. Both frames keep bottom set, so layers are flipped for all graphics.
  mirrored.mirrorX = bottom;
  for (const auto& object : module.Objects) {
    board::Visit(
        *object,
        pcad::Overloaded{
            [&](const board::THPCBLine& line) { WriteGraphicLine(w, context, line, frame); },
            [&](const board::THPCBArc& arc) { WriteGraphicArc(w, context, arc, frame); },
            [&](const board::THPCBText& text) { WriteGraphicText(w, context, text, mirrored); },
            [&](const board::THPCBPolygon& polygon) {
              WriteGraphicPolygon(w, context, polygon, mirrored);
            },
            [&](const board::THPCBCopperPour&) {
              context.WarnOnce("footprint pour",
                               "a copper pour inside a footprint is left out of "
                               "the KiCad 8 file");
            },
            [&](const board::THPCBKeepOut&) {
              context.WarnOnce("footprint keepout",
                               "keep-out areas inside footprints are left out of "
                               "the KiCad 8 files");
            },
            [](const board::THPCBComponent&) {},
        });
  }
  // Pads have their own pass, which puts them after all graphics whatever their order in the
  // module. The module's rotation goes along because the pad angle in the file includes it, and
  // nets are written on a board only.
  for (const auto& object : module.Objects) {
    board::Visit(*object, pcad::Overloaded{
                              [&](const board::THPCBPad& pad) {
                                WritePad(w, context, pad, module.Rotation, bottom, form.onBoard);
                              },
                              [&](const board::THPCBVia& via) {
                                // KiCad footprints hold no vias: a via becomes an unnumbered pad.
                                context.WarnOnce("footprint via",
                                                 "vias inside footprints are written as "
                                                 "unnumbered through-hole pads");
                                WritePad(w, context, via, module.Rotation, bottom, form.onBoard);
                              },
                              [](const board::THPCBComponent&) {},
                          });
  }
  w.Close();
}

}  // namespace velmora::kicad::pcb
