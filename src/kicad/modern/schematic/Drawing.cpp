/*
 * Writes a symbol's or a sheet's graphics as KiCad S-expressions. WriteGraphics takes lines, arcs,
 * polygons and texts in turn; the Frame it is given maps model points to file coordinates and
 * decides the few tokens that differ between sheets and symbols. Text goes through PlacementOf,
 * which settles angle and justification, and then WriteEffects. The uuid callback runs once inside
 * each item written and not at all for skipped ones.
 */
#include "kicad/modern/schematic/Drawing.h"

#include <cmath>
#include <numbers>

#include "pcad/Geometry.h"

namespace velmora::kicad::schematic {

namespace {

void WriteStroke(SExprWriter& w, std::int32_t widthMils) {
  w.Open("stroke").ListNumber("width", Mm(widthMils), kDecimals).List("type", "default").Close();
}

void WriteFill(SExprWriter& w, const char* type) { w.Open("fill").List("type", type).Close(); }

void WriteXY(SExprWriter& w, const char* token, const Frame& f, double x, double y) {
  w.ListXY(token, f.X(x), f.Y(y), kDecimals);
}

// Works in P-CAD's Y-up axes and leaves any Y flip to WriteXY, so the angles never need converting
// for a sheet.
void WriteArc(SExprWriter& w, const design::Arc& arc, const Frame& f,
              const std::function<void(SExprWriter&)>& uuid) {
  const double cx = arc.center.x;
  const double cy = arc.center.y;
  double radius = arc.radius;
  double start = arc.startAngle / 10.0;
  double sweep = arc.sweepAngle / 10.0;
  if (arc.threePoint) {
    radius = std::hypot(arc.start.x - cx, arc.start.y - cy);
    start = std::atan2(arc.start.y - cy, arc.start.x - cx) * 180.0 / std::numbers::pi;
    const double end = std::atan2(arc.end.y - cy, arc.end.x - cx) * 180.0 / std::numbers::pi;
    // Brings the sweep into [0, 360), counter-clockwise from start to end: from 90 to 0 degrees
    // gives 630 mod 360 = 270. Coinciding ends give 0, which stands for the full circle.
    sweep = std::fmod(end - start + 720.0, 360.0);
    if (sweep == 0) sweep = 360;
  }
  if (radius <= 0) return;
  // A full turn would put the arc's start and end on one point, so it becomes a circle.
  if (std::fabs(sweep) >= 360.0) {
    w.Open("circle");
    WriteXY(w, "center", f, cx, cy);
    w.ListNumber("radius", Mm(radius), kDecimals);
    WriteStroke(w, arc.width);
    WriteFill(w, "none");
    uuid(w);
    w.Close();
    return;
  }
  const auto point = [&](double degrees) {
    const pcad::CirclePoint<double> p =
        pcad::PointAtRadians(cx, cy, radius, degrees * std::numbers::pi / 180.0, pcad::YAxis::Up);
    return std::pair{p.x, p.y};
  };
  const auto [sx, sy] = point(start);
  // The middle point tells which way round the arc goes, so half the signed sweep is added: start
  // 350 with sweep 40 gives 370, the point at 10 degrees.
  const auto [mx, my] = point(start + sweep / 2);
  const auto [ex, ey] = point(start + sweep);
  w.Open("arc");
  WriteXY(w, "start", f, sx, sy);
  WriteXY(w, "mid", f, mx, my);
  WriteXY(w, "end", f, ex, ey);
  WriteStroke(w, arc.width);
  WriteFill(w, "none");
  uuid(w);
  w.Close();
}

}  // namespace

// An empty justify means lower left, while a side that a non-empty one doesn't name stays centred.
// For example, 2700 tenths with "LowerLeft" is 270 degrees, which becomes 90 with "right" and
// "top".
TextPlacement PlacementOf(std::int32_t rotationTenths, std::string_view justify) {
  TextPlacement p;
  if (justify.find("Left") != std::string_view::npos) p.horizontal = "left";
  if (justify.find("Right") != std::string_view::npos) p.horizontal = "right";
  if (justify.find("Lower") != std::string_view::npos) p.vertical = "bottom";
  if (justify.find("Upper") != std::string_view::npos) p.vertical = "top";
  if (justify.empty()) {
    p.horizontal = "left";
    p.vertical = "bottom";
  }
  double angle = Degrees(rotationTenths);
  angle = std::round(angle / 90.0) * 90.0;
  // Rounding can reach a full turn: 315 degrees is 3.5 quarters, rounded to 4, so 360 becomes 0.
  if (angle >= 360) angle -= 360;
  if (angle == 180 || angle == 270) {
    // Turned upside down: KiCad keeps it readable, so the anchor's side flips.
    angle -= 180;
    p.horizontal = p.horizontal == "left" ? "right" : p.horizontal == "right" ? "left" : "";
    p.vertical = p.vertical == "top" ? "bottom" : p.vertical == "bottom" ? "top" : "";
  }
  p.angle = angle;
  return p;
}

// Negative heights get the default size too. The height is widened to 64 bits before multiplying
// so that a large one can't overflow.
void WriteEffects(SExprWriter& w, std::int32_t heightMils, const TextPlacement& placement,
                  bool hidden) {
  // Whole mils are whole 0.1 um: written exactly, as Number would round Mm(heightMils).
  const std::int64_t size = heightMils > 0 ? std::int64_t{heightMils} * 254 : 12700;
  w.Open("effects").Open("font").ListFixed("size", {{size, kDecimals}, {size, kDecimals}}).Close();
  if (!placement.horizontal.empty() || !placement.vertical.empty()) {
    w.Open("justify");
    if (!placement.horizontal.empty()) w.Symbol(placement.horizontal);
    if (!placement.vertical.empty()) w.Symbol(placement.vertical);
    w.Close();
  }
  if (hidden) w.List("hide", "yes");
  w.Close();
}

void WriteGraphics(SExprWriter& w, const design::Graphics& graphics, const Frame& frame,
                   Transcoder& strings, bool angleInTenths,
                   const std::function<void(SExprWriter&)>& uuid) {
  for (const auto& line : graphics.lines) {
    if (line.start == line.end) continue;
    w.Open("polyline").Open("pts");
    frame.WritePoint(w, "xy", line.start);
    frame.WritePoint(w, "xy", line.end);
    w.Close();
    WriteStroke(w, line.width);
    // A sheet's polyline takes no fill.
    if (!frame.sheet) WriteFill(w, "none");
    uuid(w);
    w.Close();
  }
  for (const auto& arc : graphics.arcs) WriteArc(w, arc, frame, uuid);
  for (const auto& polygon : graphics.polygons) {
    if (polygon.points.size() < 2) continue;
    w.Open("polyline").Open("pts");
    for (const auto& p : polygon.points) frame.WritePoint(w, "xy", p);
    // The outline is closed by repeating its first point, unless the model already does so.
    if (!(polygon.points.front() == polygon.points.back())) {
      frame.WritePoint(w, "xy", polygon.points.front());
    }
    w.Close();
    WriteStroke(w, 0);
    if (!frame.sheet) WriteFill(w, "outline");
    uuid(w);
    w.Close();
  }
  for (const auto& text : graphics.texts) {
    if (text.text.empty()) continue;
    const TextPlacement placement = PlacementOf(text.rotation, text.justify);
    // P-CAD keeps a text's line breaks as the characters "\r\n".
    std::string lines = text.text;
    for (std::size_t at = lines.find("\\r\\n"); at != std::string::npos;
         at = lines.find("\\r\\n", at + 1)) {
      // Four characters shrink to one line break at the same index, so the search can go on from
      // the next one.
      lines.replace(at, 4, "\n");
    }
    w.Open("text").String(strings(lines));
    if (frame.sheet) w.List("exclude_from_sim", "no");
    w.Open("at").Number(frame.X(text.at.x), kDecimals).Number(frame.Y(text.at.y), kDecimals);
    w.Number(angleInTenths ? placement.angle * 10 : placement.angle, 1).Close();
    // Invisible texts are still written, marked as hidden.
    WriteEffects(w, text.height, placement, !text.visible);
    uuid(w);
    w.Close();
  }
}

}  // namespace velmora::kicad::schematic
