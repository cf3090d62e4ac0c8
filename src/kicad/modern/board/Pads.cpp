/*
 * Writes P-CAD pads, and vias passed as pads, as KiCad pads. FormOf reduces the shapes of a pad's
 * layers to the one kind, shape and size that KiCad holds, with a warning where something is lost;
 * WritePad then prints that form with position, drill, layers, net and custom outline. Sizes stay
 * in board units until they are written.
 */
#include "kicad/modern/board/Pads.h"

#include <algorithm>

#include "board/LegacyLayers.h"

namespace velmora::kicad::pcb {

namespace {

// The copper layers of the legacy layer numbers, flipped already for a
// bottom footprint.
bool OnTop(const board::THPCBPadShape& s) { return s.KiCadLayer == board::kLegacyCopperTop; }
bool OnBottom(const board::THPCBPadShape& s) { return s.KiCadLayer == board::kLegacyCopperBottom; }

// Width and height come from the same source: if either actual size is set, both actual values are
// used. A width of 600 with height 0 stays 600 by 0 here, whatever the declared height, and FormOf
// later makes it square.
std::int32_t WidthOf(const board::THPCBPadShape& s) {
  return s.Width > 0 || s.Height > 0 ? s.Width : s.DeclaredWidth;
}
std::int32_t HeightOf(const board::THPCBPadShape& s) {
  return s.Width > 0 || s.Height > 0 ? s.Height : s.DeclaredHeight;
}
bool HasSize(const board::THPCBPadShape& s) { return WidthOf(s) > 0 || HeightOf(s) > 0; }

bool SameShape(const board::THPCBPadShape& a, const board::THPCBPadShape& b) {
  return a.ShapeType == b.ShapeType && WidthOf(a) == WidthOf(b) && HeightOf(a) == HeightOf(b);
}

}  // namespace

bool IsThroughHole(const board::THPCBPad& pad) { return pad.HoleDiameter > 0; }

std::string PadNumberOf(const board::THPCBPad& pad) {
  if (pad.ObjectKind == board::Kind::Via) return std::string();
  // A name equal to the style name says nothing about the pad, so the pad's number takes its
  // place. Vias have neither and stay unnumbered.
  if (pad.Name.Text != pad.StyleName) return pad.Name.Text;
  return std::to_string(pad.PadNumber);
}

PadForm FormOf(WriteContext& context, const board::THPCBPad& pad) {
  PadForm form;
  const board::THPCBPadShape* top = nullptr;
  const board::THPCBPadShape* bottom = nullptr;
  for (const auto& s : pad.Shapes) {
    // Shapes without a size are passed over, so an empty entry cannot hide a later one for the
    // same side. The first sized shape on each side wins.
    if (!HasSize(*s)) continue;
    if (OnTop(*s) && !top) top = s.get();
    if (OnBottom(*s) && !bottom) bottom = s.get();
  }
  const board::THPCBPadShape* chosen = top ? top : bottom;
  const auto style = [&] { return "pad style \"" + context.Text(pad.StyleName) + "\""; };
  if (IsThroughHole(pad)) {
    form.kind = pad.HolePlated ? "thru_hole" : "np_thru_hole";
    if (top && bottom && !SameShape(*top, *bottom)) {
      context.WarnOnce("layers " + pad.StyleName,
                       style() +
                           ": its bottom copper differs from its top copper; KiCad 8 holds "
                           "one shape per pad, the top one is written");
    }
  } else {
    form.kind = "smd";
    if (top && bottom) {
      context.WarnOnce("sides " + pad.StyleName,
                       style() + ": a pad without a hole on both sides; written on the top side");
    }
    // Without a hole the pad lies on the bottom only if the top has no copper.
    form.bottom = !top && bottom;
  }
  // May be null, but then the function returns below with a circle. A "custom" shape thus always
  // has a source, which WritePad relies on when it reads the outline.
  form.source = chosen;
  if (!chosen) {
    // No copper of any size: the hole alone, or a token pad for a pad without one.
    form.shape = "circle";
    form.width = form.height = std::max<std::int32_t>(pad.HoleDiameter, 10);
    context.WarnOnce("no copper " + pad.StyleName,
                     style() +
                         ": no copper shape of any size; written as a circle of the hole's "
                         "size (or 1 mil without a hole)");
    return form;
  }
  form.width = WidthOf(*chosen);
  form.height = HeightOf(*chosen);
  // HasSize made sure that one of the two is positive, so the other can be taken from it: 600 by 0
  // becomes 600 by 600.
  if (form.width <= 0) form.width = form.height;
  if (form.height <= 0) form.height = form.width;
  const std::string& type = chosen->ShapeType;
  if (type == "Ellipse" || type == "Oval") {
    form.shape = form.width == form.height ? "circle" : "oval";
  } else if (type == "Rect") {
    form.shape = "rect";
  } else if (type == "RndRect") {
    form.shape = "roundrect";
  } else if (type == "Polygon" && chosen->Outline.size() >= 3) {
    form.shape = "custom";
  } else {
    // Also reached by a polygon of fewer than three corners. The larger side becomes the diameter,
    // so 600 by 400 gives a circle of 600.
    form.shape = "circle";
    form.height = form.width = std::max(form.width, form.height);
    context.WarnOnce("shape " + pad.StyleName + " " + type,
                     style() + ": shape \"" + context.Text(type) +
                         "\" has no KiCad form; written as a circle of its size");
  }
  return form;
}

void WritePad(SExprWriter& w, WriteContext& context, const board::THPCBPad& pad,
              std::int32_t moduleRotation, bool mirrorOutline, bool withNet, bool atOrigin) {
  const PadForm form = FormOf(context, pad);
  w.OpenFlat("pad").String(context.Text(PadNumberOf(pad))).Symbol(form.kind).Symbol(form.shape);
  // The angle in the file includes the footprint's rotation, while the position stays relative to
  // the footprint.
  WriteAt(w, atOrigin ? 0 : pad.PositionX, atOrigin ? 0 : pad.PositionY,
          std::int64_t{pad.Rotation} + moduleRotation);
  if (form.shape == "custom") {
    // The anchor is a small circle at the origin; the outline is the primitive.
    const std::int32_t anchor = std::max<std::int32_t>(std::min(form.width, form.height) / 4, 10);
    w.Open("size")
        .Decimal(std::int64_t{anchor} * 254, 5)
        .Decimal(std::int64_t{anchor} * 254, 5)
        .Close();
  } else {
    // The product is formed in 64 bits, as 32 would overflow above some 8.4 million units. 600
    // units give 152400, or 1.524 mm.
    w.Open("size")
        .Decimal(std::int64_t{form.width} * 254, 5)
        .Decimal(std::int64_t{form.height} * 254, 5)
        .Close();
  }
  if (IsThroughHole(pad)) WriteLength(w, "drill", pad.HoleDiameter);
  w.Open("layers");
  if (form.kind == "smd") {
    if (form.bottom) {
      w.String("B.Cu").String("B.Paste").String("B.Mask");
    } else {
      w.String("F.Cu").String("F.Paste").String("F.Mask");
    }
  } else {
    // A pad with a hole is on all copper and mask layers and gets no paste.
    w.String("*.Cu").String("*.Mask");
  }
  w.Close();
  // The ratio refers to the shorter side, so 600 by 400 has a corner radius of 100 units.
  if (form.shape == "roundrect") w.ListNumber("roundrect_rratio", 0.25);
  if (withNet) {
    // Code 0 means no net, and the pad is then written without a net entry.
    if (const int code = context.NetCode(pad.NetName)) {
      w.Open("net").Int(code).String(context.Nets().NameOf(code)).Close();
    }
  }
  if (form.shape == "custom") {
    w.Open("options").List("clearance", "outline").List("anchor", "circle").Close();
    w.Open("primitives").Open("gr_poly").OpenFlat("pts");
    for (const board::TPoint& p : form.source->Outline) {
      // The outline still has its top-side x on a bottom footprint, unlike the pad's position, so
      // it is negated here.
      WriteXY(w, "xy", mirrorOutline ? -std::int64_t{p.X} : std::int64_t{p.X}, std::int64_t{p.Y});
    }
    w.Close().ListNumber("width", 0).List("fill", "yes").Close().Close();
  }
  context.WriteUuid(w);
  w.Close();
}

}  // namespace velmora::kicad::pcb
