/*
 * Writes P-CAD lines, arcs, polygons and texts as KiCad graphic items, on a board or inside a
 * footprint. The ItemFrame given to a writer decides the token prefix, the side of the layer, the
 * mirroring and the offset, so the same writers serve both uses. Arcs pass through PointsOf, which
 * turns centre, start and sweep into three points, and IsDrawable, which drops those of no length.
 * Nothing is kept here between calls; warnings and identifiers go through the WriteContext.
 */
#include "kicad/modern/board/Graphics.h"

#include <cmath>
#include <numbers>

#include "pcad/Geometry.h"

namespace velmora::kicad::pcb {

namespace {

std::string_view Prefix(const ItemFrame& frame) { return frame.footprint ? "fp_" : "gr_"; }

std::string Token(const ItemFrame& frame, std::string_view kind) {
  std::string token(Prefix(frame));
  token += kind;
  return token;
}

// Mirrors first and shifts after, as the offset is not part of the mirrored geometry: x = 100 with
// dx = 1000 gives 900 when mirrored, not -1100.
std::int64_t X(std::int64_t x, const ItemFrame& frame) {
  return (frame.mirrorX ? -x : x) + frame.dx;
}
std::int64_t Y(std::int64_t y, const ItemFrame& frame) { return y + frame.dy; }

// P-CAD's justify as KiCad's: the horizontal and vertical words.
std::string KiCadJustify(std::string_view justify) {
  // A direction without a word is centred in KiCad, so nothing is written for it: "UpperCenter"
  // gives "top", "LowerRight" gives "right bottom" and "Center" gives an empty string. An empty
  // justify counts as lower left and gives "left bottom".
  std::string h, v;
  if (justify.empty() || justify.starts_with("Lower")) v = "bottom";
  if (justify.starts_with("Upper")) v = "top";
  if (justify.empty() || justify.ends_with("Left")) h = "left";
  if (justify.ends_with("Right")) h = "right";
  if (h.empty()) return v;
  return v.empty() ? h : h + " " + v;
}

}  // namespace

// The table knows layers as seen for the top side; the flip for a bottom footprint happens on the
// KiCad name, so F.SilkS becomes B.SilkS and Edge.Cuts stays.
std::string LayerOf(const WriteContext& context, std::int32_t pcadLayer, const ItemFrame& frame) {
  const std::string& name = context.Layers().NameOf(pcadLayer);
  return frame.bottom ? FlipSide(name) : name;
}

void WriteStroke(SExprWriter& w, std::int64_t width) {
  w.Open("stroke");
  WriteLength(w, "width", width);
  w.List("type", "solid").Close();
}

void WriteGraphicLine(SExprWriter& w, WriteContext& context, const board::THPCBLine& line,
                      const ItemFrame& frame) {
  w.OpenFlat(Token(frame, "line"));
  WriteXY(w, "start", X(line.PositionX, frame), Y(line.PositionY, frame));
  WriteXY(w, "end", X(line.EndX, frame), Y(line.EndY, frame));
  WriteStroke(w, line.Width);
  w.ListString("layer", LayerOf(context, line.PCadLayer, frame));
  w.Close();
}

// Finds the start angle from the start point, then sets the middle at half the sweep and the end
// at the full sweep. With centre (0, 0), start (1000, 0), an angle of 900 tenths and no given end,
// the end is (0, -1000) and the middle about (707, -707), as Y points down.
ArcPoints PointsOf(const board::THPCBArc& arc) {
  const double cx = arc.PositionX, cy = arc.PositionY;
  const double sx = arc.StartX, sy = arc.StartY;
  const double r = std::hypot(sx - cx, sy - cy);
  // Angles as P-CAD counts them: counter-clockwise with Y up.
  const double a = std::atan2(-(sy - cy), sx - cx);
  // The angle is in tenths of a degree, so 1800 of them make pi.
  double sweep = arc.Angle * std::numbers::pi / 1800.0;
  bool full = std::abs(arc.Angle) >= 3600;
  if (arc.HasEnd && !(arc.EndX == arc.StartX && arc.EndY == arc.StartY)) {
    // A three-point arc runs from its start to its end, the way its sweep says.
    double turn = std::atan2(-(arc.EndY - cy), arc.EndX - cx) - a;
    // The difference of two atan2 results may have the wrong sign. Whole turns are added or taken
    // off until it runs the way of arc.Angle: from 90 to 0 degrees counter-clockwise, -90 becomes
    // 270.
    if (arc.Angle >= 0) {
      while (turn <= 0) turn += 2 * std::numbers::pi;
    } else {
      while (turn >= 0) turn -= 2 * std::numbers::pi;
    }
    sweep = turn;
    // With an end apart from the start the arc cannot be a circle, even if its angle says 3600.
    full = false;
  }
  const auto at = [&](double phi, double& x, double& y) {
    const pcad::CirclePoint<double> point = pcad::PointAtRadians(cx, cy, r, phi, pcad::YAxis::Down);
    x = point.x;
    y = point.y;
  };
  ArcPoints p{sx, sy, 0, 0, 0, 0, full, r};
  at(a + sweep / 2, p.midX, p.midY);
  at(a + sweep, p.endX, p.endY);
  // The given end replaces the computed one, so rounding in the trigonometry cannot open a gap to
  // an item that starts there.
  if (arc.HasEnd && !full) {
    p.endX = arc.EndX;
    p.endY = arc.EndY;
  }
  return p;
}

bool IsDrawable(WriteContext& context, const board::THPCBArc& arc, const ArcPoints& points) {
  // A zero angle passes if the arc has an end point, since PointsOf then takes the sweep from the
  // end and not from the angle.
  if (points.radius >= 0.5 && (points.fullCircle || arc.Angle != 0 || arc.HasEnd)) return true;
  context.WarnOnce("empty arc",
                   "an arc of no length (radius or sweep 0) is left out of the KiCad 8 file");
  return false;
}

void WriteGraphicArc(SExprWriter& w, WriteContext& context, const board::THPCBArc& arc,
                     const ItemFrame& frame) {
  const ArcPoints p = PointsOf(arc);
  if (!IsDrawable(context, arc, p)) return;
  // The sign applies to x of all points alike. The middle point carries the direction of the arc,
  // so a mirrored arc needs no exchange of start and end.
  const double m = frame.mirrorX ? -1 : 1;
  const double dx = static_cast<double>(frame.dx), dy = static_cast<double>(frame.dy);
  if (p.fullCircle) {
    w.OpenFlat(Token(frame, "circle"));
    WriteXY(w, "center", m * arc.PositionX + dx, arc.PositionY + dy);
    // KiCad gives a circle by its centre and a point on it; the arc's start serves as that point.
    WriteXY(w, "end", m * p.startX + dx, p.startY + dy);
    WriteStroke(w, arc.Width);
    w.List("fill", "none");
  } else {
    w.OpenFlat(Token(frame, "arc"));
    WriteXY(w, "start", m * p.startX + dx, p.startY + dy);
    WriteXY(w, "mid", m * p.midX + dx, p.midY + dy);
    WriteXY(w, "end", m * p.endX + dx, p.endY + dy);
    WriteStroke(w, arc.Width);
  }
  w.ListString("layer", LayerOf(context, arc.PCadLayer, frame));
  w.Close();
}

void WriteGraphicPolygon(SExprWriter& w, WriteContext& context, const board::THPCBPolygon& polygon,
                         const ItemFrame& frame) {
  if (polygon.Outline.size() < 3) {
    context.WarnOnce("short polygon",
                     "a polygon of fewer than three corners is left out of the KiCad 8 file");
    return;
  }
  w.Open(Token(frame, "poly")).OpenFlat("pts");
  for (const auto& line : polygon.Outline) {
    // Just the first point of each side is written. This relies on the sides forming a closed
    // chain, in which the end of one is the start of the next.
    WriteXY(w, "xy", X(line->PositionX, frame), Y(line->PositionY, frame));
  }
  w.Close();
  // A zero stroke keeps the filled area at the outline itself; a wider one would enlarge it by
  // half its width.
  WriteStroke(w, 0);
  w.List("fill", "solid");
  w.ListString("layer", LayerOf(context, polygon.PCadLayer, frame));
  context.WriteUuid(w);
  w.Close();
}

std::string TextWithLineBreaks(WriteContext& context, std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // These are four visible characters, backslashes included, not control codes. Skipping three
    // and the loop's own step consume them all, so they yield one line feed. Near the end substr
    // returns fewer characters and the comparison simply fails.
    if (bytes.substr(i, 4) == "\\r\\n") {
      text += '\n';
      i += 3;
    } else if (bytes[i] == '\r') {
      text += '\n';
      // Takes the LF of a CR LF pair along, which would otherwise give a second line break. A lone
      // CR still gives one.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      text += bytes[i];
    }
  }
  return context.Text(text);
}

void WriteTextEffects(SExprWriter& w, const pcad::HTextValue& text, std::string_view justify,
                      bool mirrored) {
  // P-CAD's height is the whole character cell, as KiCad's size is; without
  // one, KiCad's usual 1.27 mm (500 units).
  const std::int64_t height = text.Height > 0 ? text.Height : 500;
  w.Open("effects").Open("font");
  w.Open("size");
  Length(w, height);
  Length(w, height);
  w.Close();
  if (text.StrokeWidth > 0) {
    WriteLength(w, "thickness", text.StrokeWidth);
  } else {
    // Without a stroke width the thickness is an eighth of the height, rounded to nearest by the
    // added 4. One unit is 254 steps of 0.00001 mm, so height 500 gives 127004 / 8 = 15875, or
    // 0.15875 mm.
    w.Open("thickness").Decimal((height * 254 + 4) / 8, 5).Close();
  }
  w.Close();
  std::string words = KiCadJustify(justify);
  if (mirrored) words += words.empty() ? "mirror" : " mirror";
  if (!words.empty()) {
    w.Open("justify");
    // Splits at the single blanks so that each word becomes a symbol of its own; "left bottom
    // mirror" gives three.
    std::size_t start = 0;
    while (start < words.size()) {
      std::size_t end = words.find(' ', start);
      if (end == std::string::npos) end = words.size();
      w.Symbol(std::string_view(words).substr(start, end - start));
      start = end + 1;
    }
    w.Close();
  }
  w.Close();
}

void WriteGraphicText(SExprWriter& w, WriteContext& context, const board::THPCBText& text,
                      const ItemFrame& frame) {
  const std::string layer = LayerOf(context, text.PCadLayer, frame);
  // Two mirrorings cancel out: a text mirrored in P-CAD reads normally again in a mirrored frame.
  const bool mirrored = (text.Name.Mirror == 1) != frame.mirrorX;
  if (frame.footprint) {
    w.Open("fp_text").Symbol("user").String(TextWithLineBreaks(context, text.Name.Text));
  } else {
    w.Open("gr_text").String(TextWithLineBreaks(context, text.Name.Text));
  }
  // Only the text's own angle is negated. The footprint's rotation is added afterwards with its
  // sign kept: 900 in a mirrored footprint turned by 300 gives -600.
  const std::int64_t rotation = frame.mirrorX ? -std::int64_t{text.Rotation} : text.Rotation;
  WriteAt(w, X(text.Name.PositionX, frame), Y(text.Name.PositionY, frame),
          rotation + (frame.footprint ? frame.rotation : 0));
  w.ListString("layer", layer);
  context.WriteUuid(w);
  WriteTextEffects(w, text.Name, text.Justify, mirrored);
  w.Close();
}

}  // namespace velmora::kicad::pcb
