#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::schematic::design {

// The whole design as P-CAD holds it, for the native KiCad writers: every
// sheet, symbol definition, component, net and text, in P-CAD's own axes
// (Y grows upwards) and units (mils; angles in tenths of a degree). Plain
// values, filled once by ReadDesign and read by the writers.
struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A placed text: its reference point, rotation, height, visibility and P-CAD's
// justification ("LowerLeft" when the document gives none).
struct Text {
  std::string text;
  Point at;
  std::int32_t rotation = 0;
  std::int32_t height = 0;
  bool visible = true;
  bool flipped = false;
  std::string justify = "LowerLeft";
};

// An attribute (name and value) with its placement; hasPlacement is false when
// the document gives no point for it.
struct Attribute {
  std::string name;
  std::string value;
  Text placement;
  bool hasPlacement = false;
};

// One pin of a symbol definition: pt is the end at the body; the pin runs from
// there in the direction of its rotation (mirrored left-right when flipped) for
// length, to the point where wires connect.
struct SymbolPin {
  std::string pinNum;
  Point at;
  std::int32_t rotation = 0;
  std::int32_t length = 300;
  bool flipped = false;
  std::string outsideEdge;
  std::string insideEdge;
  bool showName = true;
  bool showDesignator = true;
  std::string designator;  // the pinDes text, else the defaultPinDes
  std::string name;        // the pinName text
};

struct Segment {
  Point start;
  Point end;
  std::int32_t width = 0;
};

// An arc given by centre, radius, start angle and sweep (counter-clockwise when
// positive), or by three points (threePoint: centre, start and end, drawn
// counter-clockwise from start to end).
struct Arc {
  Point center;
  std::int32_t radius = 0;
  std::int32_t startAngle = 0;
  std::int32_t sweepAngle = 0;
  bool threePoint = false;
  Point start;
  Point end;
  std::int32_t width = 0;
};

struct Polygon {
  std::vector<Point> points;
};

// Drawings shared by symbol definitions and sheets.
struct Graphics {
  std::vector<Segment> lines;
  std::vector<Arc> arcs;
  std::vector<Polygon> polygons;
  std::vector<Text> texts;
};

struct SymbolDefinition {
  std::string name;          // the symbolDef "Name"
  std::string originalName;  // its originalName, or the Name when none
  std::vector<SymbolPin> pins;
  Graphics graphics;
  std::vector<Attribute> attributes;
};

struct ComponentPin {
  std::string number;     // the designator (compPin "Name")
  std::string name;       // the pinName, empty when none
  std::string symPinNum;  // the pin's number in its part's symbol definition
  std::int32_t part = 0;
  std::string type;  // "Input", "Output", "Power", "Passive", ...
};

struct Component {
  std::string name;          // the compDef "Name"
  std::string originalName;  // the originalName, or the Name when none
  std::string refDesPrefix;
  std::string compType;  // "Normal", "Power", ... ; empty when none
  std::int32_t numParts = 0;
  std::vector<ComponentPin> pins;
  // The Normal symbol definition of each part: symbolNames[p - 1] draws part p.
  std::vector<std::string> symbolNames;
  std::string patternName;
  std::vector<Attribute> attributes;
  std::vector<std::string> aliases;
};

struct PlacedSymbol {
  std::string symbolRef;
  std::string refDes;
  std::int32_t part = 1;
  Point at;
  std::int32_t rotation = 0;
  bool flipped = false;
  std::vector<Attribute> attributes;
};

struct Wire {
  Segment segment;
  std::string net;
  bool showName = false;
  Text label;  // where P-CAD shows the net name, when showName
};

struct Bus {
  std::string name;
  Segment segment;
  bool showName = false;
  Text label;
};

struct BusEntry {
  Point at;
  std::string orient;  // "Up", "Down", "Left", "Right"
};

struct Junction {
  Point at;
  std::string net;
};

// A port: a net name flag connected at at.
struct Port {
  Point at;
  std::string net;
  std::string type;  // portType, e.g. "NoAngle_Sgl_Horz"
  std::int32_t rotation = 0;
  bool flipped = false;
};

struct Sheet {
  std::string name;
  std::int32_t number = 0;
  std::vector<PlacedSymbol> symbols;
  std::vector<Wire> wires;
  std::vector<Bus> buses;
  std::vector<BusEntry> busEntries;
  std::vector<Junction> junctions;
  std::vector<Port> ports;
  std::vector<Point> noConnects;
  Graphics graphics;
};

// What the netlist says about one placed component.
struct ComponentInstance {
  std::string refDes;
  std::string compRef;
  std::string originalName;
  std::string value;
  std::string patternName;
};

struct Net {
  std::string name;
  std::vector<std::pair<std::string, std::string>> nodes;  // reference, pin designator
};

struct Design {
  std::vector<SymbolDefinition> symbolDefinitions;
  std::vector<Component> components;
  std::vector<ComponentInstance> instances;
  std::vector<Net> nets;
  std::vector<Sheet> sheets;
  // The workspace size in mils; 0 when the document gives none (a library).
  std::int32_t workspaceWidth = 0;
  std::int32_t workspaceHeight = 0;
  // The title sheet fields (fieldDef name and value) that are not empty.
  std::vector<std::pair<std::string, std::string>> titleFields;
  bool isSchematic = false;
};

}  // namespace velmora::schematic::design
