/*
 * Gives one part of a component its drawing from a symbol definition, and brings two forms of arc
 * to one representation with centre, radius, angles and three points. CreatePin makes pins hidden,
 * and they must be among the component's Items before LoadSymbolDefinition runs, because UpdatePin
 * places existing pins and creates none. LoadSymbolDefinition indexes those pins by symbol pin
 * number, places them, then appends lines and arcs marked with the part number. The element lists
 * and the pin index are buffers of the loader, so their contents last only until the next
 * definition is read.
 */
#include "schematic/ReadSymbolDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pcad/Document.h"
#include "pcad/Geometry.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/ObjectVisit.h"
#include "schematic/ReadHelpers.h"
#include "schematic/ReadSheet.h"

namespace velmora::schematic {

namespace {

// Rounds a coordinate of the arc named by element, halves to even; one
// beyond 32 bits ends the conversion.
std::int32_t ArcCoordinate(pugi::xml_node arc, long double value) {
  const long double rounded = pcad::RoundHalfEven(value);
  // The range is checked before the cast, since converting a floating-point value outside the
  // integer's range is undefined. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  if (!pcad::InInt32Range(rounded)) {
    throw pcad::Error(pcad::ElementPath(arc) +
                      ": a point of the arc lies outside 32-bit coordinates");
  }
  return static_cast<std::int32_t>(rounded);
}

// The point at angle tenths (of a degree, counter-clockwise from +X, Y up) on
// the arc's circle, in extended precision.
void PointOnArc(pugi::xml_node arc, const THSCHArc& a, long double tenths, std::int32_t& x,
                std::int32_t& y) {
  // The arc's centre and Radius must be set already. With centre 100, 100 and radius 50, 900
  // tenths give the point 100, 150.
  const pcad::CirclePoint<long double> point =
      pcad::PointAtTenths(a.PositionX, a.PositionY, a.Radius, tenths, pcad::YAxis::Up);
  x = ArcCoordinate(arc, point.x);
  y = ArcCoordinate(arc, point.y);
}

// The direction of (x, y) seen from the arc's centre, in whole tenths of a
// degree (halves to even), -1800 exclusive to 1800.
std::int32_t DirectionOf(const THSCHArc& a, std::int32_t x, std::int32_t y) {
  const long double dx = static_cast<long double>(x) - a.PositionX;
  const long double dy = static_cast<long double>(y) - a.PositionY;
  return NormalAngle(
      static_cast<std::int64_t>(pcad::RoundHalfEven(pcad::RadiansToTenths(std::atan2(dy, dx)))));
}

// Start, sweep and middle of a three-point arc from its centre, start and end.
void CompleteThreePointArc(pugi::xml_node arc, THSCHArc& a) {
  const long double dx = static_cast<long double>(a.StartX) - a.PositionX;
  const long double dy = static_cast<long double>(a.StartY) - a.PositionY;
  // The radius comes from the start point alone; the end point adds only its direction and keeps
  // the coordinates it was read with.
  a.Radius = ArcCoordinate(arc, std::hypot(dx, dy));
  a.StartAngle = DirectionOf(a, a.StartX, a.StartY);
  // Equal points would give a sweep of 0 in the other branch, so they are taken as a full circle.
  if (a.StartX == a.EndX && a.StartY == a.EndY) {
    a.SweepAngle = 3600;
  } else {
    // Adding 3600 keeps the remainder from going negative: start 900 and end -900 give 1800, and
    // start 1700 with end -1700 gives 200, across the seam at 1800.
    a.SweepAngle = (DirectionOf(a, a.EndX, a.EndY) - a.StartAngle + 3600) % 3600;
  }
  PointOnArc(arc, a, static_cast<long double>(a.MiddleAngle()), a.MiddleX, a.MiddleY);
}

}  // namespace

std::unique_ptr<THSCHPin> CreatePin(pugi::xml_node compPin) {
  auto pin = std::make_unique<THSCHPin>();
  pin->PinNumber.Text = pcad::NameAttribute(compPin);
  // This stays "0" for a compPin without symPinNum, so such a pin is matched by a pin element
  // whose pinNum is 0.
  pin->SymPinNum.Text = "0";
  pin->IsVisible = 0;
  if (pugi::xml_node num = compPin.child("symPinNum")) pin->SymPinNum.Text = TrimmedText(num);
  if (pugi::xml_node name = compPin.child("pinName")) pin->PinName.Text = TrimmedName(name);
  if (pugi::xml_node type = compPin.child("pinType")) pin->PinType = TrimmedText(type);
  if (pugi::xml_node part = compPin.child("partNum")) pin->PartNum = pcad::ElementInt(part);
  // Tested after pinName is read, so a missing name and one that is blank after trimming both end
  // as "~".
  if (pin->PinName.Text.empty()) pin->PinName.Text = "~";
  return pin;
}

bool LoadSymbolDefinition(SchematicLoader& loader, pugi::xml_node, THSCHModule& component,
                          std::int32_t p) {
  const pugi::xml_node def = loader.FindSymbolDefinition(component.SymbolNameOf(p));
  // Nothing has been drawn or placed yet, so the component keeps its Items as they were when no
  // definition is found.
  if (!def) return false;

  // One walk sorts the definition's elements by kind; they are then read kind
  // by kind (pins, lines, arcs, three-point arcs, attributes), each in order.
  SchematicLoader::DefinitionParts& parts = loader.DefinitionScratch();
  for (auto& list : parts) list.clear();
  for (pugi::xml_node child = def.first_child(); child; child = child.next_sibling()) {
    const char* name = child.name();
    if (std::strcmp(name, "pin") == 0) {
      parts[0].push_back(child);
    } else if (std::strcmp(name, "line") == 0) {
      parts[1].push_back(child);
    } else if (std::strcmp(name, "arc") == 0) {
      parts[2].push_back(child);
    } else if (std::strcmp(name, "triplePointArc") == 0) {
      parts[3].push_back(child);
    } else if (std::strcmp(name, "attr") == 0) {
      parts[4].push_back(child);
    }
  }

  component.Items.reserve(component.Items.size() + parts[1].size() + parts[2].size() +
                          parts[3].size());
  PartPins& pins = loader.PinScratch();
  IndexPartPins(component, p, pins);
  for (const pugi::xml_node pin : parts[0]) UpdatePin(loader, pin, pins);
  for (const pugi::xml_node line : parts[1]) component.Items.push_back(CreateLine(loader, line, p));
  for (const pugi::xml_node arc : parts[2]) component.Items.push_back(CreateArc(loader, arc, p));
  for (const pugi::xml_node arc : parts[3]) component.Items.push_back(CreateArc(loader, arc, p));
  for (const pugi::xml_node attr : parts[4]) {
    // Both texts belong to the whole component, not to part p, so the definitions of several parts
    // act on the same two.
    const std::string_view name = TrimmedName(attr);
    if (name == "RefDes") {
      pcad::SetTextParameters(attr, component.RefDesPrefix, loader.Units(), loader.Mode(),
                              loader.Styles(), loader.Numbers());
    } else if (name == "Type {Type}" || name == "Type") {
      pcad::SetTextParameters(attr, component.TypeText, loader.Units(), loader.Mode(),
                              loader.Styles(), loader.Numbers());
    }
  }
  return true;
}

void IndexPartPins(THSCHModule& component, std::int32_t p, PartPins& pins) {
  pins.clear();
  for (const auto& item : component.Items) {
    if (item->PartNum != p) continue;
    // Each entry points at a pin owned by Items, so the index must not be used after a pin is
    // removed or its SymPinNum text changes.
    Visit(*item, pcad::Overloaded{
                     [&](THSCHPin& pin) { pins.emplace_back(pin.SymPinNum.Text, &pin); },
                     [](THSCHComponent&) {},
                 });
  }
  // Numbers compare as text, so "10" comes before "2"; the binary search in UpdatePin relies on
  // this same order.
  std::stable_sort(pins.begin(), pins.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void UpdatePin(SchematicLoader& loader, pugi::xml_node pin, const PartPins& pins) {
  const pugi::xml_node pinNum = pin.child("pinNum");
  if (!pinNum) return;
  const std::string_view number = TrimmedText(pinNum);
  auto it =
      std::lower_bound(pins.begin(), pins.end(), number,
                       [](const auto& entry, std::string_view key) { return entry.first < key; });
  // lower_bound stops at the first number not less than the key: with pins "1" and "3", a search
  // for "2" stops at "3", which must be rejected.
  if (it == pins.end() || it->first != number) return;

  // What every matching pin takes over, read once.
  const pugi::xml_node length = pin.child("pinLength");
  const pugi::xml_node edge = pin.child("outsideEdgeStyle");
  const pugi::xml_node rotation = pin.child("rotation");
  const pugi::xml_node pt = pin.child("pt");
  // Reading ahead of the loop reports a doubtful number once, even when several pins share the pin
  // number.
  const std::int32_t pinLength = length ? ReadWidth(length, loader) : 300;
  const std::string_view edgeStyle = edge ? TrimmedText(edge) : std::string_view();
  const std::int32_t tenths = rotation ? pcad::ElementTenths(rotation) : 0;
  std::int32_t x = 0, y = 0;
  if (pt) ReadPosition(pt, loader, x, y);
  for (; it != pins.end() && it->first == number; ++it) {
    THSCHPin& target = *it->second;
    target.IsVisible = 1;
    // The length is written even when the element has none, as 300, while edge style, rotation and
    // position keep their former values when their elements are missing.
    target.PinLength = pinLength;
    if (edge) target.EdgeStyle = edgeStyle;
    if (rotation) target.Rotation = tenths;
    if (pt) {
      target.PositionX = x;
      target.PositionY = y;
    }
  }
}

std::unique_ptr<THSCHArc> CreateArc(SchematicLoader& loader, pugi::xml_node arc, std::int32_t p) {
  auto result = std::make_unique<THSCHArc>();
  result->PartNum = p;
  const pugi::xml_node width = arc.child("width");
  result->Width = width ? ReadWidth(width, loader) : 1;
  const pugi::xml_node centre = arc.child("pt");

  if (IsNamed(arc, "triplePointArc")) {
    if (!centre) {
      loader.Warn(arc, "no pt; the arc keeps its points at 0, 0");
      return result;
    }
    ReadPosition(centre, loader, result->PositionX, result->PositionY);
    // The centre, then the start, then the end.
    const pugi::xml_node start = NextElement(centre);
    // The radius and start angle are derived from the start point, so without one the arc returns
    // before CompleteThreePointArc.
    if (!start) {
      loader.Warn(arc, "no start point after pt; the start and end stay at 0, 0");
      return result;
    }
    ReadPosition(start, loader, result->StartX, result->StartY);
    if (pugi::xml_node end = NextElement(start)) {
      ReadPosition(end, loader, result->EndX, result->EndY);
    } else {
      loader.Warn(arc, "no end point after the start point; the end stays at 0, 0");
    }
    CompleteThreePointArc(arc, *result);
    return result;
  }

  if (centre) {
    ReadPosition(centre, loader, result->PositionX, result->PositionY);
  } else {
    loader.Warn(arc, "no pt; the centre is 0, 0");
  }
  if (pugi::xml_node radius = arc.child("radius")) {
    result->Radius = ReadWidth(radius, loader);
  } else {
    loader.Warn(arc, "no radius; 0 is used");
  }
  std::int64_t from = 0, sweep = 0;
  if (pugi::xml_node start = arc.child("startAngle")) {
    from = pcad::ElementTenths(start);
  } else {
    loader.Warn(arc, "no startAngle; 0 is used");
  }
  if (pugi::xml_node sweepAngle = arc.child("sweepAngle")) {
    sweep = pcad::ElementTenths(sweepAngle);
  } else {
    loader.Warn(arc, "no sweepAngle; 0 is used");
  }
  // A negative sweep runs clockwise: the same arc counter-clockwise from its end.
  if (sweep < 0) {
    // A start of 900 with a sweep of -300 becomes a start of 600 with a sweep of 300, so the
    // stored start is the point where the clockwise arc ends.
    from += sweep;
    sweep = -sweep;
  }
  result->StartAngle = NormalAngle(from);
  // The sweep is not negative here, and the cap at a full turn makes it fit 32 bits: 4500 is
  // stored as 3600.
  result->SweepAngle = static_cast<std::int32_t>(std::min<std::int64_t>(sweep, 3600));
  // The centre and radius must be read by now. The start angle is used here without NormalAngle,
  // which changes nothing on a circle, as whole turns lead to the same point.
  PointOnArc(arc, *result, static_cast<long double>(from), result->StartX, result->StartY);
  PointOnArc(arc, *result, static_cast<long double>(from + sweep), result->EndX, result->EndY);
  PointOnArc(arc, *result, static_cast<long double>(result->MiddleAngle()), result->MiddleX,
             result->MiddleY);
  return result;
}

}  // namespace velmora::schematic
