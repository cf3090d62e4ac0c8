/*
 * Draws one part of a component as SVG lines, paths, circles and texts. DrawSymbolPart picks the
 * part's items and passes each to the function for its shape, which maps points from the symbol's
 * axes (Y up) through the SymbolFrame, appends markup and grows the caller's box in sheet
 * coordinates. Rotation, mirroring and the Y flip all come from the frame that SymbolFrame::Of
 * builds. Lines, arcs and pins set no stroke colour and take it from the enclosing group, while
 * pin texts set their own fill.
 */
#include "preview/SymbolDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "schematic/ObjectVisit.h"

namespace velmora::preview {

namespace {

// KiCad's default line width and the pin texts' size and offset (the
// library writer's "30 30" sizes and name offset 40), in mils.
constexpr double kMinLineWidth = 6;
constexpr double kPinTextSize = 42;
constexpr double kPinNameOffset = 40;

}  // namespace

void DrawBodyLine(std::string& out, Box& box, Point from, Point to, double width,
                  const SymbolFrame& frame) {
  const Point a = frame.Apply(from.x, from.y);
  const Point b = frame.Apply(to.x, to.y);
  out += "<line class=\"body\"";
  AppendLineEnds(out, a, b);
  // A width below 6, including 0, is raised to 6 so that the line stays visible.
  AppendAttribute(out, "stroke-width", std::max<double>(kMinLineWidth, width));
  out += "/>\n";
  box.Add(a.x, a.y);
  box.Add(b.x, b.y);
}

void DrawBodyArc(std::string& out, Box& box, const ArcShape& arc, const SymbolFrame& frame) {
  // Start and end relative to the centre, as the angles below need them.
  const double sx = arc.sx - arc.cx, sy = arc.sy - arc.cy;
  const double ex = arc.ex - arc.cx, ey = arc.ey - arc.cy;
  const double r = arc.radius > 0 ? arc.radius : std::hypot(sx, sy);
  const bool counterClockwise = arc.sweep >= 0;
  // Tenths of a degree to radians: 2700 gives 1.5 pi, which selects the large arc below.
  double turn = std::abs(arc.sweep) / 1800.0 * std::numbers::pi;
  if (arc.sweep == 0) {
    // The difference of two atan2 angles can be negative. A start at 90 degrees and an end at 0
    // give -90, which becomes 270 counter-clockwise.
    turn = std::atan2(ey, ex) - std::atan2(sy, sx);
    if (turn <= 0) turn += 2 * std::numbers::pi;
  }
  const Point centre = frame.Apply(arc.cx, arc.cy);
  out += "<path class=\"body\" d=\"";
  // An SVG arc whose ends coincide is not drawn, so a full turn is written as a circle path
  // through two opposite points instead.
  const bool full = std::abs(arc.sweep) >= 3600 || (arc.sweep == 0 && sx == ex && sy == ey);
  if (full) {
    AppendCirclePath(out, frame.Apply(arc.cx - r, arc.cy), frame.Apply(arc.cx + r, arc.cy), r);
  } else {
    // Mirroring reverses the sense of rotation. A counter-clockwise arc gets sweep flag 0 in a
    // plain frame and 1 in a mirrored one.
    out += 'M';
    AppendPoint(out, frame.Apply(arc.sx, arc.sy));
    // Seen without mirroring, counter-clockwise is SVG's negative sweep.
    AppendArcTo(out, r, turn > std::numbers::pi, counterClockwise == frame.Mirrors(),
                frame.Apply(arc.ex, arc.ey));
  }
  out += '"';
  AppendAttribute(out, "stroke-width", std::max<double>(kMinLineWidth, arc.width));
  out += " fill=\"none\"/>\n";
  // Takes the whole circle even for a short arc, so the box may be larger than what is drawn.
  box.Add(centre.x, centre.y, r);
}

// The pin runs from its stored point on the body outwards by its length (the
// library writer's connection point), in the direction of its rotation.
void DrawPin(std::string& out, Box& box, const PinShape& pin, const SymbolFrame& frame,
             const TextConverter& toUtf8) {
  const double t = pin.rotation / 1800.0 * std::numbers::pi;
  // Rounding removes the tiny remainder of cos and sin at right angles, so such a pin has exactly
  // level or upright ends.
  const double ux = std::round(std::cos(t) * 1e6) / 1e6, uy = std::round(std::sin(t) * 1e6) / 1e6;
  const Point inner = frame.Apply(pin.x, pin.y);
  const Point outer = frame.Apply(pin.x + ux * pin.length, pin.y + uy * pin.length);
  out += "<line class=\"pin\"";
  AppendLineEnds(out, inner, outer);
  out += " stroke-width=\"6\"/>\n";
  box.Add(inner.x, inner.y);
  box.Add(outer.x, outer.y);

  // The outward direction as seen, to put the name inside the body and the
  // number along the pin.
  const double dx = outer.x - inner.x, dy = outer.y - inner.y;
  const double length = std::hypot(dx, dy);
  // A pin of length 0 has no direction and is treated as pointing right, which also avoids
  // dividing by zero.
  const double ox = length > 0 ? dx / length : 1, oy = length > 0 ? dy / length : 0;
  const bool horizontal = std::abs(ox) >= std::abs(oy);
  // Moves the baseline 14.7 off the pin's axis, so that the name is roughly centred on it.
  const double shift = kPinTextSize * 0.35;

  if (pin.dot) {
    out += "<circle class=\"pin-dot\"";
    // With radius 15 the circle touches the body point and reaches 30 outwards along the pin.
    AppendAttribute(out, "cx", inner.x + ox * 15);
    AppendAttribute(out, "cy", inner.y + oy * 15);
    out += " r=\"15\" fill=\"none\" stroke-width=\"6\"/>\n";
  }
  TextPlacement name;
  name.size = kPinTextSize;
  name.fill = kPinNameColour;
  name.rotation = horizontal ? 0 : 900;
  // The name starts 40 inside the body. For a pin pointing right from (100, 200) the reference
  // point is (60, 214.7).
  name.x = inner.x - ox * kPinNameOffset + (horizontal ? 0 : shift);
  name.y = inner.y - oy * kPinNameOffset + (horizontal ? shift : 0);
  // The text must run away from the pin. Upright text reads upwards, so a pin pointing up has its
  // name below and ends it at the reference point.
  name.anchor = (horizontal ? ox > 0 : oy < 0) ? "end" : "start";
  if (!pin.name.empty() && pin.name != "~") {
    AppendTextElement(out, "pin-name", name, pin.name, toUtf8);
  }
  TextPlacement number;
  number.size = kPinTextSize;
  number.fill = kPinNumberColour;
  number.rotation = horizontal ? 0 : 900;
  number.anchor = "middle";
  // Centred along the pin, 10 above a level one or 10 to the left of an upright one.
  number.x = (inner.x + outer.x) / 2 - (horizontal ? 0 : 10);
  number.y = (inner.y + outer.y) / 2 - (horizontal ? 10 : 0);
  AppendTextElement(out, "pin-number", number, pin.number, toUtf8);
}

SymbolFrame SymbolFrame::Of(double x, double y, std::int32_t rotation, std::int32_t mirror) {
  const double t = rotation / 1800.0 * std::numbers::pi;
  // Right angles exactly, so a turned symbol stays on its grid.
  const double co = std::round(std::cos(t) * 1e9) / 1e9, si = std::round(std::sin(t) * 1e9) / 1e9;
  SymbolFrame frame;
  frame.x = x;
  frame.y = y;
  // Only the value 1 mirrors; it negates the row for sheet X, so the flip is left to right after
  // turning. With rotation 900 and no mirror, the point (100, 0) lands at (x, y - 100), which is
  // up on the sheet.
  frame.a = mirror == 1 ? -co : co;
  frame.b = mirror == 1 ? si : -si;
  frame.c = -si;
  frame.d = -co;
  return frame;
}

std::size_t DrawSymbolPart(std::string& out, Box& box, const schematic::THSCHModule& module,
                           std::int32_t part, const SymbolFrame& frame,
                           const TextConverter& toUtf8) {
  std::size_t drawn = 0;
  for (const auto& item : module.Items) {
    if (item->PartNum != part) continue;
    schematic::Visit(
        *item,
        pcad::Overloaded{
            [&](const schematic::THSCHLine& line) {
              DrawBodyLine(
                  out, box,
                  {static_cast<double>(line.PositionX), static_cast<double>(line.PositionY)},
                  {static_cast<double>(line.EndX), static_cast<double>(line.EndY)}, line.Width,
                  frame);
              ++drawn;
            },
            [&](const schematic::THSCHArc& arc) {
              // The values follow ArcShape's field order: centre, radius, start, end, sweep,
              // width.
              DrawBodyArc(
                  out, box,
                  {static_cast<double>(arc.PositionX), static_cast<double>(arc.PositionY),
                   static_cast<double>(arc.Radius), static_cast<double>(arc.StartX),
                   static_cast<double>(arc.StartY), static_cast<double>(arc.EndX),
                   static_cast<double>(arc.EndY), arc.SweepAngle, static_cast<double>(arc.Width)},
                  frame);
              ++drawn;
            },
            [&](const schematic::THSCHPin& pin) {
              // Leaves only this lambda: the loop goes on and the hidden pin is not counted.
              if (pin.IsVisible != 1) return;
              DrawPin(out, box,
                      {static_cast<double>(pin.PositionX), static_cast<double>(pin.PositionY),
                       pin.Rotation, static_cast<double>(pin.PinLength), pin.EdgeStyle == "Dot",
                       pin.PinName.Text, pin.PinNumber.Text},
                      frame, toUtf8);
              ++drawn;
            },
            [](const schematic::THSCHComponent&) {},
        });
  }
  return drawn;
}

}  // namespace velmora::preview
