/*
 * Draws placed schematic symbols as SVG groups in sheet coordinates. A DesignIndex answers lookups
 * by name for a whole design, and a SheetPlacement gives the shift of one sheet; DrawPlacedSymbol
 * needs both. It finds the symbol's definition, draws its body and pins through a frame that turns
 * and mirrors them, then adds the reference and value unturned. The index keeps pointers into the
 * design, so the design must outlive it and its lists must not change meanwhile.
 */
#include "preview/PlacedSymbolDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "pcad/Geometry.h"
#include "preview/SymbolDrawing.h"

namespace velmora::preview {

namespace {

namespace design = schematic::design;

// Sizes in mils: the default field height and the marker of a symbol that
// shows nothing. As on the board, glyphs are about 0.7 of P-CAD's height.
constexpr double kDefaultTextHeight = 60;
constexpr double kFontScale = 0.7;
constexpr double kMissingMarker = 100;

double D(std::int32_t value) { return static_cast<double>(value); }

// Brings both ways of describing an arc to one shape. A three-point arc keeps its end points and
// leaves the sweep at 0, which marks it as such; the other kind gets its end points from radius
// and angles.
ArcShape ShapeOf(const design::Arc& arc) {
  ArcShape shape;
  shape.cx = D(arc.center.x);
  shape.cy = D(arc.center.y);
  shape.width = D(arc.width);
  if (arc.threePoint) {
    shape.sx = D(arc.start.x);
    shape.sy = D(arc.start.y);
    shape.ex = D(arc.end.x);
    shape.ey = D(arc.end.y);
    return shape;  // sweep 0: counter-clockwise from start to end
  }
  const double r = D(arc.radius);
  // Angles are in tenths of a degree: a start of 900 gives pi/2, and a sweep of 900 from there
  // ends at pi.
  const double from = arc.startAngle / 1800.0 * std::numbers::pi;
  const double to = (arc.startAngle + arc.sweepAngle) / 1800.0 * std::numbers::pi;
  shape.radius = r;
  const pcad::CirclePoint<double> start =
      pcad::PointAtRadians(shape.cx, shape.cy, r, from, pcad::YAxis::Up);
  const pcad::CirclePoint<double> end =
      pcad::PointAtRadians(shape.cx, shape.cy, r, to, pcad::YAxis::Up);
  shape.sx = start.x;
  shape.sy = start.y;
  shape.ex = end.x;
  shape.ey = end.y;
  // A sweep of 0 would read as a three-point arc; it draws nothing anyway.
  shape.sweep = arc.sweepAngle == 0 ? 1 : arc.sweepAngle;
  return shape;
}

// The designator the component gives the pin of this part, else the definition's.
std::string_view PinNumber(const design::SymbolPin& pin, const design::Component* component,
                           std::int32_t part) {
  // One definition can serve several parts of a component, so the symbol's pin number alone is not
  // enough: pin 1 may be numbered 1 in part 1 and 5 in part 2. The first match wins; without a
  // component or a match the definition's designator stands.
  if (component) {
    for (const design::ComponentPin& c : component->pins) {
      if (c.part == part && c.symPinNum == pin.pinNum) return c.number;
    }
  }
  return pin.designator;
}

// Returns the first attribute of that name, or null, which DrawField takes as nothing to draw.
const design::Attribute* OwnAttribute(const design::PlacedSymbol& symbol, std::string_view name) {
  for (const design::Attribute& attr : symbol.attributes) {
    if (attr.name == name) return &attr;
  }
  return nullptr;
}

// A field at its point relative to the symbol, not turned with it.
void DrawField(std::string& out, Box& box, const design::Attribute* attr, std::string_view text,
               const Point& origin, const char* which, const TextConverter& toUtf8) {
  if (!attr || !attr->hasPlacement || !attr->placement.visible || text.empty()) return;
  const design::Text& place = attr->placement;
  // Field offsets are Y up and the sheet is Y down: an offset of 50 from an origin at y 300 lands
  // at 250. A height of 100 gives size 70, and a height of 0 falls back to 60 and gives 42. A
  // rotation of 2700 becomes 900 and 1800 becomes 0, so text is never upside down.
  TextPlacement where;
  where.x = origin.x + place.at.x;
  where.y = origin.y - place.at.y;
  where.size = (place.height > 0 ? place.height : kDefaultTextHeight) * kFontScale;
  where.rotation = place.rotation == 900 || place.rotation == 2700 ? 900 : 0;
  where.fill = kFieldColour;
  AppendTextElement(out, which, where, text, toUtf8);
  AddTextExtent(box, where, text);
}

}  // namespace

SheetPlacement SheetPlacement::Of(const design::Sheet& sheet) {
  // As the legacy sheet: 1000 mils beyond the lowest point and the leftmost
  // positive X of the symbols, wires, buses and junctions.
  double top = 0, left = 1000000;
  const auto add = [&](const design::Point& p) {
    top = std::min(top, -D(p.y));
    if (p.x > 0) left = std::min(left, D(p.x));
  };
  for (const auto& s : sheet.symbols) add(s.at);
  // Only the start of a wire or bus counts; including the ends could shift the sheet against the
  // legacy one.
  for (const auto& w : sheet.wires) add(w.segment.start);
  for (const auto& b : sheet.buses) add(b.segment.start);
  for (const auto& j : sheet.junctions) add(j.at);
  return {left - 1000, top - 1000};
}

DesignIndex::DesignIndex(const design::Design& design) {
  // With try_emplace the first of several entries with the same name is kept, here and in the maps
  // below.
  for (const auto& def : design.symbolDefinitions) mDefinitions.try_emplace(def.name, &def);
  std::unordered_map<std::string_view, const design::Component*> byName;
  for (const auto& component : design.components) byName.try_emplace(component.name, &component);
  for (const auto& instance : design.instances) {
    mInstances.try_emplace(instance.refDes, &instance);
    const auto it = byName.find(instance.compRef);
    // An instance whose compRef names no component is still found by Instance, but ComponentOf
    // returns null for it and its pins keep the definition's designators.
    if (it != byName.end()) mComponents.try_emplace(instance.refDes, it->second);
  }
}

const design::SymbolDefinition* DesignIndex::Definition(std::string_view name) const {
  const auto it = mDefinitions.find(name);
  return it == mDefinitions.end() ? nullptr : it->second;
}

const design::Component* DesignIndex::ComponentOf(std::string_view refDes) const {
  const auto it = mComponents.find(refDes);
  return it == mComponents.end() ? nullptr : it->second;
}

const design::ComponentInstance* DesignIndex::Instance(std::string_view refDes) const {
  const auto it = mInstances.find(refDes);
  return it == mInstances.end() ? nullptr : it->second;
}

void DrawPlacedSymbol(std::string& out, Box& box, const design::PlacedSymbol& symbol,
                      const DesignIndex& index, const SheetPlacement& placement,
                      const TextConverter& toUtf8) {
  out += "<g class=\"symbol\" data-ref=\"";
  AppendXmlText(out, symbol.refDes, toUtf8);
  out += "\" data-part=\"";
  AppendInt(out, symbol.part);
  out += "\">\n";
  const Point origin = placement.At(symbol.at);
  const SymbolFrame frame = SymbolFrame::Of(origin.x, origin.y, symbol.rotation, symbol.flipped);
  // Counts the elements handed to the drawing helpers, whether or not they leave a visible mark;
  // only a count of 0 brings the marker.
  std::size_t drawn = 0;
  if (const design::SymbolDefinition* def = index.Definition(symbol.symbolRef)) {
    for (const design::Segment& line : def->graphics.lines) {
      DrawBodyLine(out, box, {D(line.start.x), D(line.start.y)}, {D(line.end.x), D(line.end.y)},
                   D(line.width), frame);
      ++drawn;
    }
    for (const design::Arc& arc : def->graphics.arcs) {
      DrawBodyArc(out, box, ShapeOf(arc), frame);
      ++drawn;
    }
    const design::Component* component = index.ComponentOf(symbol.refDes);
    for (const design::SymbolPin& pin : def->pins) {
      // Flipping mirrors the direction in tenths of a degree: 0 becomes 1800, 900 stays 900, and
      // 2700 becomes -900, which is the same direction. A name or number that is not to be shown
      // stays empty in the shape.
      PinShape shape;
      shape.x = D(pin.at.x);
      shape.y = D(pin.at.y);
      // A flipped pin runs the other way left to right.
      shape.rotation = pin.flipped ? 1800 - pin.rotation : pin.rotation;
      shape.length = D(pin.length);
      shape.dot = pin.outsideEdge == "Dot";
      if (pin.showName) shape.name = pin.name;
      if (pin.showDesignator) shape.number = PinNumber(pin, component, symbol.part);
      DrawPin(out, box, shape, frame, toUtf8);
      ++drawn;
    }
  }
  if (drawn == 0) {
    // The square is centred on the origin: at (500, 500) it starts at (450, 450) and is 100 wide.
    // It sets no stroke colour, so that comes from an enclosing element.
    out += "<rect class=\"missing\"";
    AppendAttribute(out, "x", origin.x - kMissingMarker / 2);
    AppendAttribute(out, "y", origin.y - kMissingMarker / 2);
    AppendAttribute(out, "width", kMissingMarker);
    AppendAttribute(out, "height", kMissingMarker);
    out += " fill=\"none\" stroke-dasharray=\"20 10\" stroke-width=\"6\"/>\n";
    box.Add(origin.x, origin.y, kMissingMarker / 2);
  }
  // The attribute supplies only the place and visibility; the text is the symbol's own refDes,
  // whatever value the attribute holds.
  DrawField(out, box, OwnAttribute(symbol, "RefDes"), symbol.refDes, origin, "reference", toUtf8);
  const design::ComponentInstance* instance = index.Instance(symbol.refDes);
  const design::Attribute* value = OwnAttribute(symbol, "Value");
  // The netlist entry's value goes before the attribute's. Without a Value attribute there is no
  // place to draw at, so even a value from the netlist is not shown.
  DrawField(out, box, value,
            instance && !instance->value.empty() ? std::string_view(instance->value)
            : value                              ? std::string_view(value->value)
                                                 : std::string_view(),
            origin, "value", toUtf8);
  out += "</g>\n";
}

}  // namespace velmora::preview
