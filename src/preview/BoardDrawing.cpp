/*
 * Writes board and footprint objects as SVG elements, appending text to the strings a LayerCanvas
 * keeps for its layers, vias and holes, and widening canvas.box along the way. DrawBoardObject
 * picks the drawing function by the object's type. A module goes on to DrawFootprint, which sends
 * its contents back through DrawBoardObject in a frame of their own. Placement carries points from
 * the object's frame to the drawing, while the turn of pads and texts is handed on separately.
 * Angles are in tenths of a degree. SVG paints later elements over earlier ones, so the order of
 * calls decides what covers what within one string.
 */
#include "preview/BoardDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "board/FootprintTextFrame.h"
#include "board/LegacyLayers.h"
#include "board/ObjectVisit.h"

namespace velmora::preview {

namespace {

using board::THPCBComponent;

// The text's own point is its lower left corner; KiCad's glyphs are about half
// the P-CAD font height tall, which a sans-serif face reaches at 0.7 of it.
constexpr double kFontScale = 0.7;

// The class depends on layer and nesting: the edge layer wins first, then copper counts as a track
// only at top level, so a copper line inside a footprint is a plain "line".
void DrawLine(LayerCanvas& canvas, const board::THPCBLine& line, const Placement& placement,
              bool topLevel) {
  const std::int32_t layer = line.KiCadLayer;
  const char* cls = layer == board::kLegacyEdge        ? "outline"
                    : topLevel && IsCopperLayer(layer) ? "track"
                                                       : "line";
  const Point a = placement.Apply(line.PositionX, line.PositionY);
  const Point b = placement.Apply(line.EndX, line.EndY);
  std::string& out = canvas.Layer(layer);
  out += "<line class=\"";
  out += cls;
  out += '"';
  AppendLineEnds(out, a, b);
  // A zero-width line still gets a stroke of 1 so that it shows; the box below takes the real half
  // width.
  AppendAttribute(out, "stroke-width", std::max(1, line.Width));
  out += "/>\n";
  canvas.box.Add(a.x, a.y, line.Width / 2.0);
  canvas.box.Add(b.x, b.y, line.Width / 2.0);
}

// A positive sweep turns counter-clockwise as seen (the writer hands KiCad the
// sweep negated): the end is the start turned by the sweep about the centre.
void DrawArc(LayerCanvas& canvas, const board::THPCBArc& arc, const Placement& placement) {
  // The radius is not stored but comes from the distance between centre and start point, measured
  // before placement.
  const double dx = static_cast<double>(arc.StartX) - arc.PositionX;
  const double dy = static_cast<double>(arc.StartY) - arc.PositionY;
  const double r = std::hypot(dx, dy);
  const Point centre = placement.Apply(arc.PositionX, arc.PositionY);
  std::string& out = canvas.Layer(arc.KiCadLayer);
  out += "<path class=\"";
  out += arc.KiCadLayer == board::kLegacyEdge ? "outline" : "arc";
  out += "\" d=\"";
  // Angle 0 stands for a full circle, just as 3600 and more do. These need their own path, because
  // an SVG arc that ends where it starts draws nothing; two opposite points on the circle are
  // passed instead.
  if (std::abs(arc.Angle) >= 3600 || arc.Angle == 0) {
    AppendCirclePath(out, placement.Apply(arc.PositionX - r, arc.PositionY),
                     placement.Apply(arc.PositionX + r, arc.PositionY), r);
  } else {
    // Tenths of a degree to radians: 900 gives pi/2. With dx = 100 and dy = 0 the end is then (0,
    // -100) from the centre, which is above it because SVG's y grows downwards. The end is
    // computed in the object's own frame and placed afterwards, like the start.
    const double t = arc.Angle / 1800.0 * std::numbers::pi;
    const double c = std::cos(t), s = std::sin(t);
    const Point start = placement.Apply(arc.StartX, arc.StartY);
    const Point end =
        placement.Apply(arc.PositionX + dx * c + dy * s, arc.PositionY + dy * c - dx * s);
    out += 'M';
    AppendPoint(out, start);
    // The long way round is taken beyond a half turn (1800), and the direction follows the sign of
    // the angle; both tests use the unplaced angle, which turning the frame does not change.
    AppendArcTo(out, r, std::abs(arc.Angle) > 1800, arc.Angle < 0, end);
  }
  out += '"';
  AppendAttribute(out, "stroke-width", std::max(1, arc.Width));
  out += " fill=\"none\"/>\n";
  // The box takes the whole circle even for a short arc, which avoids working out how far the
  // sweep reaches.
  canvas.box.Add(centre.x, centre.y, r + arc.Width / 2.0);
}

// P-CAD's justify ("UpperLeft", "Center", ...; empty is LowerLeft) as the
// anchor and the vertical position of the text's point.
void Justify(TextPlacement& where, std::string_view justify) {
  where.anchor = justify.ends_with("Right")                     ? "end"
                 : justify.empty() || justify.ends_with("Left") ? "start"
                                                                : "middle";
  using V = TextPlacement::Vertical;
  where.vertical = justify.empty() || justify.starts_with("Lower") ? V::kBottom
                   : justify.starts_with("Upper")                  ? V::kTop
                                                                   : V::kCentre;
}

// Draws text with its point at (x, y) in placement's frame.
void DrawTextAt(LayerCanvas& canvas, const pcad::HTextValue& text, double x, double y,
                std::string_view justify, std::int32_t layer, const Placement& placement,
                const TextConverter& toUtf8) {
  // An empty text leaves before canvas.Layer is called, so it adds neither an element nor any
  // extent.
  if (text.Text.empty()) return;
  const Point at = placement.Apply(x, y);
  TextPlacement where;
  where.x = at.x;
  where.y = at.y;
  where.size = text.Height * kFontScale;
  where.rotation = text.Rotation;
  where.mirror = text.Mirror == 1;
  Justify(where, justify);
  AppendTextElement(canvas.Layer(layer), "text", where, text.Text, toUtf8);
  AddTextExtent(canvas.box, where, text.Text);
}

// KiCad's shape of a P-CAD pad shape, as the writer chooses it: 'C' circle,
// 'O' oval, 'R' rectangle.
char ShapeLetter(const board::THPCBPadShape& shape) {
  // An oval of 60 by 60 is a circle, one of 60 by 100 an oval. Polygon pads are drawn as their
  // width by height rectangle, and a type not named here falls back to oval.
  const std::string& type = shape.ShapeType;
  if (type == "Oval") return shape.Width == shape.Height ? 'C' : 'O';
  if (type == "Rect" || type == "RndRect" || type == "Polygon") return 'R';
  return 'O';
}

// The radius is kept at 1 or more, so a via without shapes still leaves a dot. The box is left to
// the caller.
void AppendCircle(std::string& out, const char* cls, const Point& at, double r) {
  out += "<circle class=\"";
  out += cls;
  out += '"';
  AppendAttribute(out, "cx", at.x);
  AppendAttribute(out, "cy", at.y);
  AppendAttribute(out, "r", std::max(1.0, r));
  out += " stroke=\"none\"/>\n";
}

// The shape is centred on at, which is already placed; rotation is the pad's total turn, since at
// carries none.
void DrawPadShape(LayerCanvas& canvas, const board::THPCBPadShape& shape, const Point& at,
                  std::int32_t rotation) {
  const char letter = ShapeLetter(shape);
  std::string& out = canvas.Layer(shape.KiCadLayer);
  const double w = shape.Width, h = shape.Height;
  // The second test catches the fallback 'O' of ShapeLetter with equal sides, which that function
  // does not turn into 'C'.
  if (letter == 'C' || (letter == 'O' && w == h)) {
    AppendCircle(out, "pad", at, w / 2);
  } else {
    out += "<rect class=\"pad\"";
    AppendAttribute(out, "x", at.x - w / 2);
    AppendAttribute(out, "y", at.y - h / 2);
    AppendAttribute(out, "width", std::max(1.0, w));
    AppendAttribute(out, "height", std::max(1.0, h));
    // Half the shorter side rounds the ends fully: 60 by 100 gives a radius of 30.
    if (letter == 'O') AppendAttribute(out, "rx", std::min(w, h) / 2);
    if (rotation % 3600 != 0) {
      out += " transform=\"rotate(";
      // SVG turns clockwise for positive angles, hence the minus: a rotation of 4500 leaves 900
      // and is written as a turn of -90 degrees about the pad's centre.
      AppendTenths(out, -(rotation % 3600));
      out += ' ';
      AppendPoint(out, at);
      out += ")\"";
    }
    out += " stroke=\"none\"/>\n";
  }
  canvas.box.Add(at.x, at.y, std::max(w, h) / 2);
}

void DrawPad(LayerCanvas& canvas, const board::THPCBPad& pad, const Placement& placement,
             std::int32_t moduleRotation) {
  const Point at = placement.Apply(pad.PositionX, pad.PositionY);
  // Placement turns only the pad's position, so the footprint's rotation has to be added to the
  // pad's own here.
  const std::int32_t rotation = pad.Rotation + moduleRotation;
  for (const auto& shape : pad.Shapes) {
    // Only a shape with neither side positive is skipped; one of 0 by 50 is still drawn, with its
    // width raised to 1.
    if (shape->Width <= 0 && shape->Height <= 0) continue;
    DrawPadShape(canvas, *shape, at, rotation);
  }
  if (pad.HoleDiameter > 0) AppendCircle(canvas.Holes(), "hole", at, pad.HoleDiameter / 2.0);
}

// A via is one ring through the board, as wide as its widest shape.
void DrawVia(LayerCanvas& canvas, const board::THPCBPad& via, const Placement& placement) {
  const Point at = placement.Apply(via.PositionX, via.PositionY);
  std::int32_t diameter = 0;
  for (const auto& shape : via.Shapes) diameter = std::max({diameter, shape->Width, shape->Height});
  AppendCircle(canvas.Vias(), "via", at, diameter / 2.0);
  if (via.HoleDiameter > 0) AppendCircle(canvas.Holes(), "hole", at, via.HoleDiameter / 2.0);
  canvas.box.Add(at.x, at.y, diameter / 2.0);
}

// Writes each line's start point only, so the lines must run head to tail: four lines give M, L,
// L, L and Z, which closes back to the first point. Callers check for an empty ring, which would
// leave a lone Z.
void AppendRing(std::string& out, const std::vector<std::unique_ptr<board::THPCBLine>>& ring,
                const Placement& placement, Box& box) {
  char command = 'M';
  for (const auto& line : ring) {
    const Point p = placement.Apply(line->PositionX, line->PositionY);
    out += command;
    AppendPoint(out, p);
    box.Add(p.x, p.y);
    command = 'L';
  }
  out += 'Z';
}

// Fill lines in one path per run of equal widths.
void AppendFillLines(std::string& out, const board::THPCBPolygon& polygon,
                     const Placement& placement, Box& box) {
  const auto& lines = polygon.FillLines;
  // The inner loop does the advancing. It takes at least one line, since the first matches its own
  // width, so the outer loop ends. Widths 10, 10, 20, 10 give three paths; the order of the lines
  // is kept.
  for (std::size_t i = 0; i < lines.size();) {
    const std::int32_t width = lines[i].Width;
    out += "<path d=\"";
    for (; i < lines.size() && lines[i].Width == width; ++i) {
      const Point a = placement.Apply(lines[i].PositionX, lines[i].PositionY);
      const Point b = placement.Apply(lines[i].EndX, lines[i].EndY);
      out += 'M';
      AppendPoint(out, a);
      // Hatch lines mostly run level or upright: the shorter forms.
      if (a.y == b.y) {
        out += 'H';
        AppendNumber(out, b.x);
      } else if (a.x == b.x) {
        out += 'V';
        AppendNumber(out, b.y);
      } else {
        out += 'L';
        AppendPoint(out, b);
      }
      box.Add(a.x, a.y, width / 2.0);
      box.Add(b.x, b.y, width / 2.0);
    }
    out += '"';
    AppendAttribute(out, "stroke-width", std::max(1, width));
    out += " fill=\"none\"/>\n";
  }
}

// A copper pour draws the fill the model holds and a thin outline.
void DrawPour(LayerCanvas& canvas, const board::THPCBCopperPour& pour, const Placement& placement,
              const TextConverter& toUtf8) {
  std::string& out = canvas.Layer(pour.KiCadLayer);
  out += "<g class=\"pour\" data-net=\"";
  AppendXmlText(out, pour.NetName, toUtf8);
  out += "\">\n";
  // The fill goes first so that the outline is painted over it.
  AppendFillLines(out, pour, placement, canvas.box);
  if (!pour.Outline.empty()) {
    out += "<path class=\"pour-outline\" d=\"";
    AppendRing(out, pour.Outline, placement, canvas.box);
    out += "\" fill=\"none\" stroke-width=\"20\"/>\n";
  }
  out += "</g>\n";
}

// A plain polygon is filled whole.
void DrawPolygon(LayerCanvas& canvas, const board::THPCBPolygon& polygon,
                 const Placement& placement) {
  std::string& out = canvas.Layer(polygon.KiCadLayer);
  if (!polygon.Outline.empty()) {
    // On the board outline layer a polygon is a cut edge, not an area.
    out += "<path class=\"polygon\" d=\"";
    AppendRing(out, polygon.Outline, placement, canvas.box);
    out += polygon.KiCadLayer == board::kLegacyEdge ? "\" fill=\"none\" stroke-width=\"50\"/>\n"
                                                    : "\" stroke=\"none\"/>\n";
  }
  // Runs even without an outline, so a polygon holding only fill lines still shows.
  AppendFillLines(out, polygon, placement, canvas.box);
}

}  // namespace

Placement Placement::Of(double x, double y, std::int32_t rotation) {
  Placement p;
  p.x = x;
  p.y = y;
  // Brings negative and multiple turns into 0 to 3599: -900 becomes 2700. Quarter turns get exact
  // values because std::cos of a rounded pi/2 is not quite 0, and such a remainder could spoil the
  // exact comparisons in AppendFillLines. Cases 0 and 1800 rely on Placement's default members for
  // what they do not set.
  switch ((rotation % 3600 + 3600) % 3600) {
    case 0:
      break;
    case 900:
      p.cos = 0;
      p.sin = 1;
      break;
    case 1800:
      p.cos = -1;
      break;
    case 2700:
      p.cos = 0;
      p.sin = -1;
      break;
    default: {
      const double t = rotation / 1800.0 * std::numbers::pi;
      p.cos = std::cos(t);
      p.sin = std::sin(t);
    }
  }
  return p;
}

// Only lines look at topLevel and only pads at moduleRotation; the caller must pass the rotation
// that belongs to placement.
void DrawBoardObject(LayerCanvas& canvas, const THPCBComponent& object, const Placement& placement,
                     std::int32_t moduleRotation, bool topLevel, const TextConverter& toUtf8) {
  // A via is also a pad and a copper pour also a polygon, so each needs its own overload or it
  // would be drawn as its base. Keep-outs, and types caught by the last overload, draw nothing.
  board::Visit(
      object,
      pcad::Overloaded{
          [&](const board::THPCBLine& line) { DrawLine(canvas, line, placement, topLevel); },
          [&](const board::THPCBArc& arc) { DrawArc(canvas, arc, placement); },
          [&](const board::THPCBText& textObject) {
            // A text's orientation is its Rotation, its point and style in Name.
            pcad::HTextValue text = textObject.Name;
            text.Rotation = textObject.Rotation;
            DrawTextAt(canvas, text, text.PositionX, text.PositionY, textObject.Justify,
                       textObject.KiCadLayer, placement, toUtf8);
          },
          [&](const board::THPCBPolygon& polygon) { DrawPolygon(canvas, polygon, placement); },
          [&](const board::THPCBCopperPour& pour) { DrawPour(canvas, pour, placement, toUtf8); },
          [](const board::THPCBKeepOut&) {},
          [&](const board::THPCBPad& pad) { DrawPad(canvas, pad, placement, moduleRotation); },
          [&](const board::THPCBVia& via) { DrawVia(canvas, via, placement); },
          [&](const board::THPCBModule& module) {
            // The outer placement moves the module's origin; the new frame takes its turn from
            // module.Rotation alone.
            const auto at = placement.Apply(module.PositionX, module.PositionY);
            DrawFootprint(canvas, module, Placement::Of(at.x, at.y, module.Rotation), toUtf8);
          },
          [](const THPCBComponent&) {},
      });
}

void DrawFootprint(LayerCanvas& canvas, const board::THPCBModule& module,
                   const Placement& placement, const TextConverter& toUtf8) {
  for (const auto& object : module.Objects) {
    DrawBoardObject(canvas, *object, placement, module.Rotation, false, toUtf8);
  }
  // Reference and value come after the objects, so they lie on top of those in the same layer
  // string. DrawTextAt does not look at visibility, so hidden fields must be dropped here.
  for (const board::PlacedFootprintText& field :
       {board::PlacedReference(module), board::PlacedValue(module)}) {
    if (field.text.IsVisible != 1) continue;
    // This point is in the module's frame; DrawTextAt applies placement to it, so it must not be
    // placed beforehand.
    const board::FramePoint at = board::FootprintTextFramePoint(module, field.text);
    DrawTextAt(canvas, field.text, static_cast<double>(at.X), static_cast<double>(at.Y),
               field.justify, module.KiCadLayer, placement, toUtf8);
  }
}

}  // namespace velmora::preview
