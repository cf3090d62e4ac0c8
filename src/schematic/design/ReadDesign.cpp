/*
 * Walks a parsed XML document and fills a Design from it, choosing a reader for a child by its
 * element name. ReadDesign drives the pass and hands the default units and text styles down in a
 * Context; the readers below it build one object each and return it by value. The library comes
 * first, because aliases are matched against components already read, then the netlist, then the
 * sheets. Optional children that are missing mostly leave a default or trigger a fallback, while a
 * number that cannot be converted ends the whole read with an error carrying the element's path.
 */
#include "schematic/design/ReadDesign.h"

#include <cstring>
#include <string>

#include "pcad/Document.h"
#include "pcad/HTextValue.h"
#include "pcad/Numbers.h"
#include "schematic/ReadHelpers.h"

namespace velmora::schematic::design {

namespace {

// Plain mils with P-CAD's own Y axis.
constexpr pcad::ConversionMode kMode = pcad::ConversionMode::SymbolLibrary;

// Both members refer to data owned by the caller of ReadDesign, so a Context must not outlive that
// call. It is passed by const reference through the readers and stays unchanged.
struct Context {
  std::string_view units;
  const pcad::TextStyleIndex& styles;
};

// The numbers of the document as the legacy loader reads them; that loader
// has already reported the doubtful ones, so they are not reported again.
std::int32_t ReadWidth(pugi::xml_node element, std::string_view units) {
  try {
    return pcad::SetWidth(pcad::ElementText(element), units, kMode);
  } catch (const pcad::Error& e) {
    // The conversion sees only text and cannot say where it came from, so the element's path is
    // added here, where the node is still known.
    throw e.WithContext(pcad::ElementPath(element));
  }
}

void ReadPosition(pugi::xml_node element, std::string_view units, std::int32_t& x,
                  std::int32_t& y) {
  try {
    pcad::SetPosition(pcad::ElementText(element), units, kMode, x, y);
  } catch (const pcad::Error& e) {
    throw e.WithContext(pcad::ElementPath(element));
  }
}

// Compares the whole name and minds letter case. pugixml gives an empty name for a null node, so a
// null node simply matches nothing.
bool Is(pugi::xml_node node, const char* name) { return std::strcmp(node.name(), name) == 0; }

// The exact word "True" is required after trimming; "true" or "1" counts as false.
bool IsTrue(pugi::xml_node element) { return TrimmedText(element) == "True"; }

// A null pt leaves the Point at its defaults, which lets callers pass child("pt") on without
// checking it.
Point ReadPoint(const Context& c, pugi::xml_node pt) {
  Point p;
  if (pt) ReadPosition(pt, c.units, p.x, p.y);
  return p;
}

// An absent element reads as 0, so rotations and arc angles are optional in the document.
std::int32_t ReadTenths(pugi::xml_node element) {
  return element ? pcad::ElementTenths(element) : 0;
}

// A text element's placement, style and justification; the text itself is
// its value child.
Text ReadText(const Context& c, pugi::xml_node element) {
  Text text;
  // A scratch object for the shared text reader; the fields needed here are copied out of it.
  // Flip, justification and the text itself are taken straight from the element below.
  pcad::HTextValue value;
  pcad::SetTextParameters(element, value, c.units, kMode, c.styles);
  text.at = {value.PositionX, value.PositionY};
  text.rotation = value.Rotation;
  text.height = value.Height;
  text.visible = value.IsVisible != 0;
  text.flipped = IsTrue(element.child("isFlipped"));
  if (pugi::xml_node justify = element.child("justify")) {
    text.justify = std::string(TrimmedText(justify));
  }
  text.text = pcad::ElementText(element.child("value"));
  return text;
}

// An attr element: "Name" holds the attribute's name and value joined by one
// blank.
Attribute ReadAttribute(const Context& c, pugi::xml_node attr) {
  Attribute a;
  const std::string_view joined = pcad::TrimLeft(pcad::NameAttribute(attr));
  // Splits at the first blank, so a value may hold blanks but a name may not: "Note see page 2"
  // gives the name "Note" and the value "see page 2". Without a blank, substr(0, npos) takes
  // everything as the name and the value stays empty.
  const std::size_t blank = joined.find(' ');
  a.name = std::string(joined.substr(0, blank));
  if (blank != std::string_view::npos) a.value = std::string(pcad::Trim(joined.substr(blank + 1)));
  a.placement = ReadText(c, attr);
  // ReadText has just filled text and visible by the rules for plain texts. An attribute shows its
  // own value and follows its own isVisible child, so both are overwritten and must be set after
  // that call.
  a.placement.text = a.value;
  a.placement.visible = IsTrue(attr.child("isVisible"));
  // Lets users of the attribute tell a stated position from the one ReadText yields when there is
  // no pt.
  a.hasPlacement = static_cast<bool>(attr.child("pt"));
  return a;
}

Segment ReadSegment(const Context& c, pugi::xml_node element) {
  Segment s;
  const pugi::xml_node start = element.child("pt");
  s.start = ReadPoint(c, start);
  // The end is the next pt sibling after the start, whatever other elements lie between them. A
  // missing second point gives the default Point, not a copy of the start.
  s.end = start ? ReadPoint(c, start.next_sibling("pt")) : Point{};
  if (pugi::xml_node width = element.child("width")) s.width = ReadWidth(width, c.units);
  return s;
}

// Handles two encodings. A triplePointArc lists centre, start and end as three pt children in that
// order; a plain arc has one pt for the centre plus a radius and two angles. threePoint tells
// users which set of fields was filled.
Arc ReadArc(const Context& c, pugi::xml_node element) {
  Arc arc;
  if (pugi::xml_node width = element.child("width")) arc.width = ReadWidth(width, c.units);
  const pugi::xml_node centre = element.child("pt");
  arc.center = ReadPoint(c, centre);
  if (Is(element, "triplePointArc")) {
    arc.threePoint = true;
    const pugi::xml_node start = centre ? centre.next_sibling("pt") : pugi::xml_node();
    // A missing point falls back to the one before it, so an element with the centre alone gives
    // three equal points.
    arc.start = start ? ReadPoint(c, start) : arc.center;
    const pugi::xml_node end = start ? start.next_sibling("pt") : pugi::xml_node();
    arc.end = end ? ReadPoint(c, end) : arc.start;
    return arc;
  }
  // The radius goes through the width conversion, since it is a plain length with an optional unit
  // and not a coordinate.
  if (pugi::xml_node radius = element.child("radius")) arc.radius = ReadWidth(radius, c.units);
  arc.startAngle = ReadTenths(element.child("startAngle"));
  arc.sweepAngle = ReadTenths(element.child("sweepAngle"));
  return arc;
}

Polygon ReadPolygon(const Context& c, pugi::xml_node element) {
  Polygon polygon;
  // Points keep document order, which defines the outline. No closing point is added and no
  // minimum count is enforced.
  for (pugi::xml_node pt = element.child("pt"); pt; pt = pt.next_sibling("pt")) {
    polygon.points.push_back(ReadPoint(c, pt));
  }
  return polygon;
}

// Lines, arcs, polygons and texts among element's children; true when child was one.
bool ReadGraphic(const Context& c, pugi::xml_node child, Graphics& graphics) {
  if (Is(child, "line")) {
    graphics.lines.push_back(ReadSegment(c, child));
  } else if (Is(child, "arc") || Is(child, "triplePointArc")) {
    graphics.arcs.push_back(ReadArc(c, child));
  } else if (Is(child, "poly")) {
    graphics.polygons.push_back(ReadPolygon(c, child));
  } else if (Is(child, "text")) {
    graphics.texts.push_back(ReadText(c, child));
  } else {
    // Both callers ignore this result, so an element of an unknown kind is skipped without a
    // message.
    return false;
  }
  return true;
}

SymbolPin ReadSymbolPin(const Context& c, pugi::xml_node pin) {
  SymbolPin p;
  p.pinNum = std::string(TrimmedText(pin.child("pinNum")));
  p.at = ReadPoint(c, pin.child("pt"));
  p.rotation = ReadTenths(pin.child("rotation"));
  if (pugi::xml_node length = pin.child("pinLength")) p.length = ReadWidth(length, c.units);
  p.flipped = IsTrue(pin.child("isFlipped"));
  p.outsideEdge = std::string(TrimmedText(pin.child("outsideEdgeStyle")));
  p.insideEdge = std::string(TrimmedText(pin.child("insideEdgeStyle")));
  // The two flags are touched only when their elements exist; otherwise the defaults of SymbolPin
  // stand. Calling IsTrue without these checks would turn absence into a definite setting.
  if (pugi::xml_node display = pin.child("pinDisplay")) {
    if (pugi::xml_node name = display.child("dispPinName")) p.showName = IsTrue(name);
    if (pugi::xml_node des = display.child("dispPinDes")) p.showDesignator = IsTrue(des);
  }
  p.designator = pcad::ElementText(pin.child("pinDes").child("text").child("value"));
  // The designator is taken from the first source that is not empty: the pinDes text, the name of
  // defaultPinDes, the text of defaultPinDes, and last pinNum. A pin with pinNum 3 and none of the
  // others gets the designator "3". The pin name has no such fallback and may stay empty.
  if (p.designator.empty()) {
    p.designator = std::string(TrimmedName(pin.child("defaultPinDes")));
    if (p.designator.empty()) p.designator = std::string(TrimmedText(pin.child("defaultPinDes")));
  }
  if (p.designator.empty()) p.designator = p.pinNum;
  p.name = pcad::ElementText(pin.child("pinName").child("text").child("value"));
  return p;
}

SymbolDefinition ReadSymbolDefinition(const Context& c, pugi::xml_node element) {
  SymbolDefinition def;
  def.name = pcad::NameAttribute(element);
  def.originalName = TrimmedName(element.child("originalName"));
  // Falls back to the definition's own name, so later look-ups by originalName need no special
  // case.
  if (def.originalName.empty()) def.originalName = def.name;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "pin")) {
      def.pins.push_back(ReadSymbolPin(c, child));
    } else if (Is(child, "attr")) {
      def.attributes.push_back(ReadAttribute(c, child));
    } else {
      ReadGraphic(c, child, def.graphics);
    }
  }
  return def;
}

// Absence reads as 0. ReadComponent relies on this: an attachedSymbol without partNum becomes part
// 0 and is dropped by its range check.
std::int32_t ReadInt(pugi::xml_node element) { return element ? pcad::ElementInt(element) : 0; }

Component ReadComponent(const Context& c, pugi::xml_node element) {
  Component component;
  component.name = pcad::NameAttribute(element);
  component.originalName = TrimmedName(element.child("originalName"));
  // The alias pass in ReadDesign compares against originalName, so this fallback is what lets a
  // component without that element receive aliases.
  if (component.originalName.empty()) component.originalName = component.name;
  if (pugi::xml_node header = element.child("compHeader")) {
    component.refDesPrefix = TrimmedName(header.child("refDesPrefix"));
    component.numParts = ReadInt(header.child("numParts"));
    component.compType = TrimmedText(header.child("compType"));
  }
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "compPin")) {
      ComponentPin pin;
      pin.number = TrimmedName(child);
      pin.name = TrimmedName(child.child("pinName"));
      pin.symPinNum = TrimmedText(child.child("symPinNum"));
      pin.part = ReadInt(child.child("partNum"));
      pin.type = TrimmedText(child.child("pinType"));
      component.pins.push_back(std::move(pin));
    } else if (Is(child, "attachedSymbol")) {
      // Alternate drawings of a part share its part number; letting them through would overwrite
      // the name of the normal symbol.
      if (TrimmedText(child.child("altType")) != "Normal") continue;
      const std::int32_t part = ReadInt(child.child("partNum"));
      // Part numbers count from 1 and become a vector index below. The lower bound keeps part - 1
      // from going negative, and the upper one limits how far a wrong number can grow the vector.
      if (part < 1 || part > 100000) continue;
      // Grows and never shrinks, because parts may come in any order. If part 3 comes first, the
      // vector gets three slots, the name goes into slot 2, and slots 0 and 1 stay empty until
      // their own elements are met. A repeated part number keeps the last name.
      if (component.symbolNames.size() < static_cast<std::size_t>(part)) {
        component.symbolNames.resize(static_cast<std::size_t>(part));
      }
      component.symbolNames[static_cast<std::size_t>(part - 1)] =
          pcad::NameAttribute(child.child("symbolName"));
    } else if (Is(child, "attachedPattern")) {
      component.patternName = TrimmedName(child.child("patternName"));
    } else if (Is(child, "attr")) {
      component.attributes.push_back(ReadAttribute(c, child));
    }
  }
  return component;
}

PlacedSymbol ReadPlacedSymbol(const Context& c, pugi::xml_node element) {
  PlacedSymbol symbol;
  symbol.symbolRef = TrimmedName(element.child("symbolRef"));
  symbol.refDes = TrimmedName(element.child("refDesRef"));
  // Guarded so that a missing partNum keeps the default of PlacedSymbol instead of the 0 that
  // ReadInt would return.
  if (pugi::xml_node part = element.child("partNum")) symbol.part = ReadInt(part);
  symbol.at = ReadPoint(c, element.child("pt"));
  symbol.rotation = ReadTenths(element.child("rotation"));
  symbol.flipped = IsTrue(element.child("isFlipped"));
  for (pugi::xml_node attr = element.child("attr"); attr; attr = attr.next_sibling("attr")) {
    symbol.attributes.push_back(ReadAttribute(c, attr));
  }
  return symbol;
}

Sheet ReadSheet(const Context& c, pugi::xml_node element) {
  Sheet sheet;
  sheet.name = pcad::NameAttribute(element);
  sheet.number = ReadInt(element.child("sheetNum"));
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "symbol")) {
      sheet.symbols.push_back(ReadPlacedSymbol(c, child));
    } else if (Is(child, "wire")) {
      // A wire keeps its points, width and net name in a nested line element, while dispName and
      // the label text sit on the wire itself. A bus, further down, holds its points directly.
      const pugi::xml_node line = child.child("line");
      Wire wire;
      wire.segment = ReadSegment(c, line);
      wire.net = TrimmedName(line.child("netNameRef"));
      wire.showName = IsTrue(child.child("dispName"));
      if (pugi::xml_node text = child.child("text")) wire.label = ReadText(c, text);
      // Set after ReadText, which would otherwise leave the text element's own value here. The
      // label thus carries the net name even when the wire has no text element.
      wire.label.text = wire.net;
      sheet.wires.push_back(std::move(wire));
    } else if (Is(child, "bus")) {
      Bus bus;
      bus.name = TrimmedName(child);
      bus.segment = ReadSegment(c, child);
      bus.showName = IsTrue(child.child("dispName"));
      if (pugi::xml_node text = child.child("text")) bus.label = ReadText(c, text);
      bus.label.text = bus.name;
      sheet.buses.push_back(std::move(bus));
    } else if (Is(child, "busEntry")) {
      sheet.busEntries.push_back(
          {ReadPoint(c, child.child("pt")), std::string(TrimmedText(child.child("orient")))});
    } else if (Is(child, "junction")) {
      sheet.junctions.push_back(
          {ReadPoint(c, child.child("pt")), std::string(TrimmedName(child.child("netNameRef")))});
    } else if (Is(child, "port")) {
      Port port;
      port.at = ReadPoint(c, child.child("pt"));
      port.net = TrimmedName(child.child("netNameRef"));
      port.type = TrimmedText(child.child("portType"));
      port.rotation = ReadTenths(child.child("rotation"));
      port.flipped = IsTrue(child.child("isFlipped"));
      sheet.ports.push_back(std::move(port));
    } else if (Is(child, "noConnect")) {
      sheet.noConnects.push_back(ReadPoint(c, child.child("pt")));
    } else {
      ReadGraphic(c, child, sheet.graphics);
    }
  }
  return sheet;
}

void ReadNetlist(pugi::xml_node netlist, Design& design) {
  for (pugi::xml_node child = netlist.first_child(); child; child = child.next_sibling()) {
    if (Is(child, "compInst")) {
      ComponentInstance instance;
      instance.refDes = pcad::NameAttribute(child);
      instance.compRef = pcad::NameAttribute(child.child("compRef"));
      instance.originalName = pcad::NameAttribute(child.child("originalName"));
      instance.value = TrimmedName(child.child("compValue"));
      instance.patternName = TrimmedName(child.child("patternName"));
      design.instances.push_back(std::move(instance));
    } else if (Is(child, "net")) {
      Net net;
      net.name = TrimmedName(child);
      for (pugi::xml_node node = child.child("node"); node; node = node.next_sibling("node")) {
        // "Name" holds the reference and the pin designator joined by one blank.
        const std::string_view joined = pcad::Trim(pcad::NameAttribute(node));
        // Splits at the last blank, unlike attributes, so that a reference may hold blanks: "U 1
        // 7" gives the reference "U 1" and the pin "7".
        const std::size_t blank = joined.rfind(' ');
        // Only this node is dropped; the net is still added, even if it ends up with no nodes.
        if (blank == std::string_view::npos) continue;
        net.nodes.emplace_back(std::string(pcad::Trim(joined.substr(0, blank))),
                               std::string(joined.substr(blank + 1)));
      }
      design.nets.push_back(std::move(net));
    }
  }
}

// A workspace text "1189.0 mm 841.0 mm" (or the two numbers in the file's unit).
void ReadWorkspace(const Context& c, pugi::xml_node element, Design& design) {
  // A local copy that both calls below work on. The second call relies on the first having taken
  // the width off the front, so the two statements must stay in this order.
  std::string text(pcad::ElementText(element));
  design.workspaceWidth = pcad::StrToIntUnits(pcad::GetNumberWithUnit(text, c.units), ' ', kMode);
  design.workspaceHeight = pcad::StrToIntUnits(pcad::GetNumberWithUnit(text, c.units), ' ', kMode);
}

}  // namespace

Design ReadDesign(pugi::xml_node documentElement, std::string_view units,
                  const pcad::TextStyleIndex& styles) {
  const Context c{units, styles};
  Design design;
  if (pugi::xml_node library = documentElement.child("library")) {
    for (pugi::xml_node child = library.first_child(); child; child = child.next_sibling()) {
      if (Is(child, "symbolDef")) {
        design.symbolDefinitions.push_back(ReadSymbolDefinition(c, child));
      } else if (Is(child, "compDef")) {
        design.components.push_back(ReadComponent(c, child));
      }
    }
    // "Name" of a compAlias: the alias, then the component's name.
    for (pugi::xml_node alias = library.child("compAlias"); alias;
         alias = alias.next_sibling("compAlias")) {
      const std::string_view joined = pcad::Trim(pcad::NameAttribute(alias));
      // The alias ends at the first blank, and the rest, blanks included, is the component name:
      // "RALT RES 10K" makes "RALT" an alias of "RES 10K".
      const std::size_t blank = joined.find(' ');
      if (blank == std::string_view::npos) continue;
      const std::string_view target = pcad::Trim(joined.substr(blank + 1));
      for (Component& component : design.components) {
        // There is no break, so every component with this original name gets the alias. An alias
        // that matches none is dropped. The pass needs the complete component list, hence its
        // place after the loop over the library.
        if (component.originalName == target) {
          component.aliases.emplace_back(joined.substr(0, blank));
        }
      }
    }
  }
  if (pugi::xml_node netlist = documentElement.child("netlist")) ReadNetlist(netlist, design);
  const pugi::xml_node schematic = documentElement.child("schematicDesign");
  // A document without a schematic, such as a symbol library, ends here with its library and
  // netlist already filled and isSchematic left as it was.
  if (!schematic) return design;
  design.isSchematic = true;
  if (pugi::xml_node header = schematic.child("schDesignHeader")) {
    if (pugi::xml_node workspace = header.child("workspaceSize")) {
      ReadWorkspace(c, workspace, design);
    }
    // pugixml returns null nodes along a broken chain, and their child range is empty, so a
    // missing designInfo or fieldSet needs no check.
    for (pugi::xml_node field : header.child("designInfo").child("fieldSet").children("fieldDef")) {
      const std::string_view joined = pcad::Trim(pcad::NameAttribute(field));
      // "Name" of a fieldDef: the field's name and value joined by one blank;
      // names may hold blanks themselves ("Company Name"), so only known names
      // are split.
      for (const char* known :
           {"Title", "Date", "Revision", "Company Name", "Author", "Drawing Number", "Drawn By",
            "Engineer", "Checked By", "Approved By"}) {
        const std::string_view name(known);
        // Needs the name, a blank and at least one more character. For "Title Main Board" the name
        // is 5 long, joined[5] is the blank and the value is "Main Board"; "Titles x" fails on the
        // blank. No listed name is another one followed by a blank, so at most one matches. Adding
        // "Drawing" would break that for "Drawing Number".
        if (joined.size() > name.size() + 1 && joined.substr(0, name.size()) == name &&
            joined[name.size()] == ' ') {
          design.titleFields.emplace_back(std::string(name),
                                          std::string(pcad::Trim(joined.substr(name.size() + 1))));
        }
      }
    }
  }
  // Sheets keep document order; sheetNum is stored but not used for sorting.
  for (pugi::xml_node sheet = schematic.child("sheet"); sheet;
       sheet = sheet.next_sibling("sheet")) {
    design.sheets.push_back(ReadSheet(c, sheet));
  }
  return design;
}

}  // namespace velmora::schematic::design
