#include "schematic/ReadSymbolDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pcad/Document.h"
#include "pcad/Numbers.h"
#include "pcad/XMLToObjectCommonProcedures.h"
#include "schematic/ReadHelpers.h"
#include "schematic/ReadSheet.h"

namespace velmora::schematic {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

bool IsNamed(pugi::xml_node element, const char* name) {
  return std::strcmp(element.name(), name) == 0;
}

// The point on a circle of radius r about (cx, cy) at angle tenths (of a
// degree, 0 pointing left, growing counter-clockwise), rounded in extended
// precision with halves to even.
void PointOnArc(pugi::xml_node arc, long double tenths, std::int32_t r, std::int32_t cx,
                std::int32_t cy, std::int32_t& x, std::int32_t& y) {
  const long double angle = (tenths - 900.0L) * kPi / 1800.0L;
  const long double radius = r;
  const long double px = std::sin(angle) * radius + static_cast<long double>(cx);
  const long double py = static_cast<long double>(cy) - radius * std::cos(angle);
  const long double rx = pcad::RoundHalfEven(px);
  const long double ry = pcad::RoundHalfEven(py);
  constexpr long double kMin = -2147483648.0L;
  constexpr long double kMax = 2147483647.0L;
  if (!(rx >= kMin && rx <= kMax && ry >= kMin && ry <= kMax)) {
    throw pcad::Error(pcad::ElementPath(arc) +
                      ": an end point of the arc lies outside 32-bit coordinates");
  }
  x = static_cast<std::int32_t>(rx);
  y = static_cast<std::int32_t>(ry);
}

}  // namespace

std::unique_ptr<THSCHPin> CreatePin(SchematicLoader&, pugi::xml_node compPin) {
  auto pin = std::make_unique<THSCHPin>();
  pin->ObjectKind = 'P';
  pin->PinNumber.Text = pcad::NameAttribute(compPin);
  pin->SymPinNum.Text = "0";
  pin->IsVisible = 0;
  if (pugi::xml_node num = compPin.child("symPinNum")) pin->SymPinNum.Text = TrimmedText(num);
  if (pugi::xml_node name = compPin.child("pinName")) pin->PinName.Text = TrimmedName(name);
  if (pugi::xml_node type = compPin.child("pinType")) pin->PinType = TrimmedText(type);
  if (pugi::xml_node part = compPin.child("partNum")) pin->PartNum = pcad::ElementInt(part);
  if (pin->PinName.Text.empty()) pin->PinName.Text = "~";
  return pin;
}

void LoadSymbolDefinition(SchematicLoader& loader, pugi::xml_node, THSCHModule& component,
                          std::int32_t p) {
  const pugi::xml_node def = loader.FindSymbolDefinition(component.SymbolNameOf(p));
  if (!def) return;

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
    const std::string_view name = TrimmedName(attr);
    if (name == "RefDes") {
      pcad::SetTextParameters(attr, component.RefDesPrefix, loader.Units(), loader.Styles());
    } else if (name == "Type {Type}" || name == "Type") {
      pcad::SetTextParameters(attr, component.TypeText, loader.Units(), loader.Styles());
    }
  }
}

void IndexPartPins(THSCHModule& component, std::int32_t p, PartPins& pins) {
  pins.clear();
  for (const auto& item : component.Items) {
    if (item->ObjectKind != 'P' || item->PartNum != p) continue;
    if (auto* pin = dynamic_cast<THSCHPin*>(item.get()))
      pins.emplace_back(pin->SymPinNum.Text, pin);
  }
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
  if (it == pins.end() || it->first != number) return;

  // What every matching pin takes over, read once.
  const pugi::xml_node length = pin.child("pinLength");
  const pugi::xml_node edge = pin.child("outsideEdgeStyle");
  const pugi::xml_node rotation = pin.child("rotation");
  const pugi::xml_node pt = pin.child("pt");
  const std::int32_t pinLength = length ? ReadWidth(length, loader.Units()) : 300;
  const std::string_view edgeStyle = edge ? TrimmedText(edge) : std::string_view();
  const std::int32_t tenths = rotation ? pcad::ElementTenths(rotation) : 0;
  std::int32_t x = 0, y = 0;
  if (pt) ReadPosition(pt, loader.Units(), x, y);
  for (; it != pins.end() && it->first == number; ++it) {
    THSCHPin& target = *it->second;
    target.IsVisible = 1;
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
  result->ObjectKind = 'A';
  result->PartNum = p;
  const pugi::xml_node width = arc.child("width");
  result->Width = width ? ReadWidth(width, loader.Units()) : 1;
  const pugi::xml_node centre = arc.child("pt");

  if (IsNamed(arc, "triplePointArc")) {
    if (!centre) {
      loader.Warn(arc, "no pt; the arc keeps its points at 0, 0");
      return result;
    }
    ReadPosition(centre, loader.Units(), result->PositionX, result->PositionY);
    // The second point of the list is the end, the third the start.
    const pugi::xml_node end = NextElement(centre);
    if (!end) {
      loader.Warn(arc, "no end point after pt; the end and start stay at 0, 0");
      return result;
    }
    ReadPosition(end, loader.Units(), result->EndX, result->EndY);
    if (pugi::xml_node start = NextElement(end)) {
      ReadPosition(start, loader.Units(), result->StartX, result->StartY);
    }
    return result;
  }

  if (centre) {
    ReadPosition(centre, loader.Units(), result->PositionX, result->PositionY);
  } else {
    loader.Warn(arc, "no pt; the centre is 0, 0");
  }
  if (pugi::xml_node radius = arc.child("radius")) {
    result->Radius = ReadWidth(radius, loader.Units());
  } else {
    loader.Warn(arc, "no radius; 0 is used");
  }
  if (pugi::xml_node start = arc.child("startAngle")) {
    result->StartAngle = pcad::ElementTenths(start);
  } else {
    loader.Warn(arc, "no startAngle; 0 is used");
  }
  PointOnArc(arc, result->StartAngle, result->Radius, result->PositionX, result->PositionY,
             result->StartX, result->StartY);
  if (pugi::xml_node sweep = arc.child("sweepAngle")) {
    result->SweepAngle = pcad::ElementTenths(sweep);
  } else {
    loader.Warn(arc, "no sweepAngle; 0 is used");
  }
  PointOnArc(
      arc,
      static_cast<long double>(result->StartAngle) + static_cast<long double>(result->SweepAngle),
      result->Radius, result->PositionX, result->PositionY, result->EndX, result->EndY);
  return result;
}

}  // namespace velmora::schematic
