// Schematic and symbol library previews drawn from small models: wires,
// buses, junctions, labels and ports, placed symbols with their pins and
// fields, where a turned and mirrored symbol's pins land, and one page per sheet.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "preview/SchematicPreview.h"
#include "preview/SvgQuery.h"
#include "schematic/THSCH.h"
#include "schematic/THSCHArc.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHPin.h"
#include "schematic/design/Design.h"

namespace velmora::preview {
namespace {

using schematic::THSCH;
namespace design = schematic::design;
using test::Number;
using test::Svg;

std::unique_ptr<schematic::THSCHPin> Pin(std::int32_t part, std::int32_t x, std::int32_t y,
                                         std::int32_t rotation, const char* number,
                                         bool visible = true) {
  auto pin = std::make_unique<schematic::THSCHPin>();
  pin->PartNum = part;
  pin->PositionX = x;
  pin->PositionY = y;
  pin->Rotation = rotation;
  pin->PinLength = 100;
  pin->IsVisible = visible ? 1 : 0;
  pin->PinNumber.Text = number;
  pin->PinName.Text = "~";
  return pin;
}

std::unique_ptr<schematic::THSCHLine> Line(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                           std::int32_t y2, char type = 'W',
                                           std::int32_t part = 0) {
  auto line = std::make_unique<schematic::THSCHLine>();
  line->LineType = type;
  line->PartNum = part;
  line->PositionX = x1;
  line->PositionY = y1;
  line->EndX = x2;
  line->EndY = y2;
  return line;
}

// A resistor (one part: two visible pins, one hidden, a body line and an arc)
// and a gate (two parts, two pins each), as a symbol library holds them.
std::unique_ptr<THSCH> SmallLibrary() {
  auto library = std::make_unique<THSCH>();
  auto resistor = std::make_unique<schematic::THSCHModule>();
  resistor->TypeText.Text = "RES";
  resistor->NumParts = 1;
  resistor->Items.push_back(Pin(1, 0, 0, 1800, "1"));
  resistor->Items.push_back(Pin(1, 200, 0, 0, "2"));
  resistor->Items.push_back(Pin(1, 100, 0, 0, "3", false));
  resistor->Items.push_back(Line(0, 0, 200, 0, 'W', 1));
  auto arc = std::make_unique<schematic::THSCHArc>();
  arc->PartNum = 1;
  arc->PositionX = 100;
  arc->Radius = 50;
  arc->StartX = 150;
  arc->EndX = 50;
  arc->SweepAngle = 1800;
  resistor->Items.push_back(std::move(arc));
  library->Objects.push_back(std::move(resistor));

  auto gate = std::make_unique<schematic::THSCHModule>();
  gate->TypeText.Text = "NAND";
  gate->NumParts = 2;
  for (std::int32_t part : {1, 2}) {
    gate->Items.push_back(Pin(part, 0, 0, 0, part == 1 ? "1" : "4"));
    gate->Items.push_back(Pin(part, 0, 100, 0, part == 1 ? "2" : "5"));
  }
  library->Objects.push_back(std::move(gate));
  return library;
}

// P-CAD's point (Y up) of the sheet point (x, y) (Y down).
design::Point At(std::int32_t x, std::int32_t y) { return {x, -y}; }

design::SymbolPin DesignPin(const char* number, std::int32_t x, std::int32_t y,
                            std::int32_t rotation) {
  design::SymbolPin pin;
  pin.pinNum = number;
  pin.at = {x, y};
  pin.rotation = rotation;
  pin.length = 100;
  pin.designator = number;
  return pin;
}

design::PlacedSymbol Placed(const char* ref, const char* definition, std::int32_t part,
                            std::int32_t x, std::int32_t y) {
  design::PlacedSymbol symbol;
  symbol.symbolRef = definition;
  symbol.refDes = ref;
  symbol.part = part;
  symbol.at = At(x, y);
  design::Attribute refDes;
  refDes.name = "RefDes";
  refDes.hasPlacement = true;
  refDes.placement.at = {0, 150};
  symbol.attributes.push_back(refDes);
  return symbol;
}

// A resistor (two pins, a body line and a half circle) and a gate's second
// part, whose component numbers its pins 4 and 5; R1, U1 turned and mirrored,
// and X1 whose definition is missing; three wires, a bus, two junctions, one
// shown net name and a port. The leftmost point is the bus's (x 500) and the
// sheet's points lie below its top: the sheet is drawn 500 right and 1000 down
// (as the legacy schematic places it).
design::Design SmallDesign() {
  design::Design d;
  design::SymbolDefinition resistor;
  resistor.name = "RES";
  resistor.pins = {DesignPin("1", 0, 0, 1800), DesignPin("2", 200, 0, 0)};
  resistor.graphics.lines.push_back({{0, 0}, {200, 0}, 10});
  design::Arc arc;
  arc.center = {100, 0};
  arc.radius = 50;
  arc.sweepAngle = 1800;
  resistor.graphics.arcs.push_back(arc);
  d.symbolDefinitions.push_back(resistor);
  design::SymbolDefinition gate;
  gate.name = "NAND_2";
  gate.pins = {DesignPin("1", 0, 0, 0), DesignPin("2", 0, 100, 0)};
  d.symbolDefinitions.push_back(gate);
  design::Component nand;
  nand.name = "NAND";
  nand.pins = {{"4", "", "1", 2, ""}, {"5", "", "2", 2, ""}};
  d.components.push_back(nand);
  d.instances.push_back({"U1", "NAND", "NAND", "74HC00", ""});

  design::Sheet sheet;
  sheet.name = "Main";
  sheet.symbols.push_back(Placed("R1", "RES", 1, 1000, 1000));
  design::PlacedSymbol u1 = Placed("U1", "NAND_2", 2, 5000, 5000);
  u1.rotation = 900;
  u1.flipped = true;
  sheet.symbols.push_back(u1);
  sheet.symbols.push_back(Placed("X1", "GONE", 1, 8000, 8000));
  const auto wire = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    design::Wire w;
    w.segment = {At(x1, y1), At(x2, y2), 10};
    w.net = "N&1";
    sheet.wires.push_back(w);
  };
  wire(1100, 1000, 3000, 1000);
  wire(3000, 1000, 3000, 4000);
  wire(3000, 4000, 4000, 4000);
  sheet.wires.back().showName = true;
  sheet.wires.back().label.text = "N&1";
  sheet.wires.back().label.at = At(3200, 3950);
  design::Bus bus;
  bus.name = "DATA";
  bus.segment = {At(500, 9000), At(9500, 9000), 0};
  sheet.buses.push_back(bus);
  sheet.junctions = {{At(3000, 1000), "N&1"}, {At(3000, 4000), "N&1"}};
  sheet.ports.push_back({At(4000, 4000), "N&1", "NoAngle_Sgl_Horz", 0, false});
  d.sheets.push_back(sheet);
  return d;
}

constexpr double kDx = 500, kDy = 1000;

TEST(SchematicPreview, DrawsTheSheet) {
  const Svg svg(SchematicPreviewSvg(SmallDesign(), "SHEET.SCH"));
  EXPECT_STREQ(svg.Root().attribute("class").value(), "schematic");
  EXPECT_EQ(svg.Count("page"), 1u);
  EXPECT_EQ(svg.Count("page-name"), 0u);  // one page needs no name
  EXPECT_EQ(svg.Count("wire"), 3u);
  EXPECT_EQ(svg.Count("bus"), 1u);
  EXPECT_EQ(svg.Count("junction"), 2u);
  ASSERT_EQ(svg.Count("label"), 1u);
  EXPECT_STREQ(svg.All("label").front().child_value(), "N&1");
  ASSERT_EQ(svg.Count("port"), 1u);
  EXPECT_STREQ(svg.All("port").front().attribute("transform").value(), "translate(4500 5000)");
  EXPECT_EQ(svg.Count("symbol"), 3u);
  EXPECT_EQ(svg.Count("pin"), 4u);
  EXPECT_EQ(svg.Count("body"), 2u);
  // X1 has no definition: a marker shows where it is.
  ASSERT_EQ(svg.Count("missing"), 1u);
  EXPECT_EQ(Number(svg.All("missing").front(), "x"), 8000 + kDx - 50);
  std::vector<std::string> references;
  for (const auto& field : svg.All("reference")) references.emplace_back(field.child_value());
  EXPECT_EQ(references, (std::vector<std::string>{"R1", "U1", "X1"}));
  // U1's value from the netlist; its pins numbered by its component.
  ASSERT_EQ(svg.Count("value"), 0u);  // no Value attribute placed
  std::vector<std::string> numbers;
  for (const auto& number : svg.All("pin-number")) numbers.emplace_back(number.child_value());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "4", "5"}));
}

TEST(SchematicPreview, PlacesPinsThroughTheSymbolsOrientation) {
  const Svg svg(SchematicPreviewSvg(SmallDesign(), "SHEET.SCH"));
  const auto pins = svg.All("pin");
  ASSERT_EQ(pins.size(), 4u);
  const auto ends = [](pugi::xml_node pin) {
    return std::vector<double>{Number(pin, "x1") - kDx, Number(pin, "y1") - kDy,
                               Number(pin, "x2") - kDx, Number(pin, "y2") - kDy};
  };
  // R1 unturned: the drawing's Y grows upwards, the sheet's downwards; each
  // pin runs out from its point by its length along its rotation.
  EXPECT_EQ(ends(pins[0]), (std::vector<double>{1000, 1000, 900, 1000}));
  EXPECT_EQ(ends(pins[1]), (std::vector<double>{1200, 1000, 1300, 1000}));
  // U1 turned 90 degrees and mirrored: KiCad's matrix (0 1 -1 0).
  EXPECT_EQ(ends(pins[2]), (std::vector<double>{5000, 5000, 5000, 4900}));
  EXPECT_EQ(ends(pins[3]), (std::vector<double>{5100, 5000, 5100, 4900}));
}

TEST(SchematicPreview, ViewBoxSurroundsTheDesign) {
  const test::ViewBox view = Svg(SchematicPreviewSvg(SmallDesign(), "SHEET.SCH")).View();
  EXPECT_TRUE(view.Contains(500 + kDx, 9000 + kDy));
  EXPECT_TRUE(view.Contains(9500 + kDx, 9000 + kDy));
  EXPECT_TRUE(view.Contains(900 + kDx, 850 + kDy));
  EXPECT_LT(view.w, 9000 * 1.15);
  EXPECT_LT(view.h, 8200 * 1.15);
}

// Each sheet is a page of its own, below the one before, under its name.
TEST(SchematicPreview, StacksThePagesWithTheirNames) {
  design::Design d = SmallDesign();
  d.sheets.push_back(d.sheets.front());
  d.sheets.back().name = "Second";
  d.sheets.back().symbols.pop_back();
  d.sheets.push_back({});
  d.sheets.back().name = "Blank";
  const Svg svg(SchematicPreviewSvg(d, "SHEET.SCH"));
  const auto pages = svg.All("page");
  ASSERT_EQ(pages.size(), 3u);
  std::vector<std::string> names;
  for (const auto& name : svg.All("page-name")) names.emplace_back(name.child_value());
  EXPECT_EQ(names, (std::vector<std::string>{"Main", "Second", "Blank (empty)"}));
  // The empty sheet's name goes below the second page, inside the view.
  const test::ViewBox view = svg.View();
  EXPECT_GT(view.h, 2 * 8000);
  EXPECT_EQ(pages[1].select_nodes(".//*[@class='symbol']").size(), 2u);
  EXPECT_EQ(pages[1].select_nodes(".//*[@class='wire']").size(), 3u);
  // The second page goes below the first one's bottom.
  const std::string transform = pages[1].attribute("transform").value();
  ASSERT_EQ(transform.rfind("translate(0 ", 0), 0u) << transform;
  EXPECT_GT(std::stod(transform.substr(12)), 8000);
}

TEST(SymbolLibraryPreview, ShowsEveryComponentWithItsParts) {
  const Svg svg(SymbolLibraryPreviewSvg(*SmallLibrary(), "LIB.LIA"));
  EXPECT_STREQ(svg.Root().attribute("class").value(), "symbol-library");
  const auto components = svg.All("component");
  ASSERT_EQ(components.size(), 2u);
  EXPECT_STREQ(components[1].attribute("data-name").value(), "NAND");
  EXPECT_EQ(components[1].select_nodes("g[@class='symbol']").size(), 2u);
  EXPECT_EQ(svg.Count("pin"), 6u);
  std::vector<std::string> names;
  for (const auto& name : svg.All("name")) names.emplace_back(name.child_value());
  EXPECT_EQ(names, (std::vector<std::string>{"RES", "NAND"}));
  EXPECT_NE(std::string(components[0].attribute("transform").value()),
            components[1].attribute("transform").value());
}

}  // namespace
}  // namespace velmora::preview
