// Schematic and symbol library previews drawn from small models: wires,
// buses, junctions, labels, placed symbols with their pins and fields, and
// where a turned and mirrored symbol's pins land.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "preview/SchematicPreview.h"
#include "preview/SvgQuery.h"
#include "schematic/THSCH.h"
#include "schematic/THSCHArc.h"
#include "schematic/THSCHJunction.h"
#include "schematic/THSCHLine.h"
#include "schematic/THSCHModule.h"
#include "schematic/THSCHPin.h"
#include "schematic/THSCHSymbol.h"

namespace velmora::preview {
namespace {

using schematic::THSCH;
using test::Number;
using test::Svg;

std::unique_ptr<schematic::THSCHPin> Pin(std::int32_t part, std::int32_t x, std::int32_t y,
                                         std::int32_t rotation, const char* number,
                                         bool visible = true) {
  auto pin = std::make_unique<schematic::THSCHPin>();
  pin->ObjectKind = 'P';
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
  line->ObjectKind = 'L';
  line->LineType = type;
  line->PartNum = part;
  line->PositionX = x1;
  line->PositionY = y1;
  line->EndX = x2;
  line->EndY = y2;
  return line;
}

std::unique_ptr<schematic::THSCHSymbol> Symbol(const char* ref, const char* component,
                                               std::int32_t part, std::int32_t x, std::int32_t y) {
  auto symbol = std::make_unique<schematic::THSCHSymbol>();
  symbol->ObjectKind = 'S';
  symbol->RefDes.Text = ref;
  symbol->RefDes.IsVisible = 1;
  symbol->RefDes.PositionY = -150;
  symbol->Value.Text = component;
  symbol->CompName = component;
  symbol->PartNum = part;
  symbol->PositionX = x;
  symbol->PositionY = y;
  return symbol;
}

// A resistor (one part: two visible pins, one hidden, a body line and an arc)
// and a gate (two parts, two pins each); R1, U1 part 2 turned and mirrored,
// and a symbol whose component is missing; three wires, a bus, two junctions
// and one shown label.
std::unique_ptr<THSCH> SmallSheet() {
  auto sheet = std::make_unique<THSCH>();
  auto resistor = std::make_unique<schematic::THSCHModule>();
  resistor->ObjectKind = 'M';
  resistor->TypeText.Text = "RES";
  resistor->NumParts = 1;
  resistor->Items.push_back(Pin(1, 0, 0, 1800, "1"));
  resistor->Items.push_back(Pin(1, 200, 0, 0, "2"));
  resistor->Items.push_back(Pin(1, 100, 0, 0, "3", false));
  resistor->Items.push_back(Line(0, 0, 200, 0, 'W', 1));
  auto arc = std::make_unique<schematic::THSCHArc>();
  arc->ObjectKind = 'A';
  arc->PartNum = 1;
  arc->PositionX = 100;
  arc->Radius = 50;
  arc->StartX = 150;
  arc->EndX = 50;
  arc->SweepAngle = 1800;
  resistor->Items.push_back(std::move(arc));
  sheet->Objects.push_back(std::move(resistor));

  auto gate = std::make_unique<schematic::THSCHModule>();
  gate->ObjectKind = 'M';
  gate->TypeText.Text = "NAND";
  gate->Aliases = " NAND2";
  gate->NumParts = 2;
  for (std::int32_t part : {1, 2}) {
    gate->Items.push_back(Pin(part, 0, 0, 0, part == 1 ? "1" : "4"));
    gate->Items.push_back(Pin(part, 0, 100, 0, part == 1 ? "2" : "5"));
  }
  sheet->Objects.push_back(std::move(gate));

  sheet->Objects.push_back(Symbol("R1", "RES", 1, 1000, 1000));
  auto u1 = Symbol("U1", "NAND2", 2, 5000, 5000);
  u1->Rotation = 900;
  u1->Mirror = 1;
  sheet->Objects.push_back(std::move(u1));
  sheet->Objects.push_back(Symbol("X1", "GONE", 1, 8000, 8000));

  sheet->Objects.push_back(Line(1100, 1000, 3000, 1000));
  sheet->Objects.push_back(Line(3000, 1000, 3000, 4000));
  auto labelled = Line(3000, 4000, 4000, 4000);
  labelled->Label.Text = "N&1";
  labelled->Label.IsVisible = 1;
  labelled->Label.PositionX = 3200;
  labelled->Label.PositionY = 3950;
  sheet->Objects.push_back(std::move(labelled));
  sheet->Objects.push_back(Line(500, 9000, 9500, 9000, 'B'));
  for (std::int32_t x : {3000, 3000}) {
    auto junction = std::make_unique<schematic::THSCHJunction>();
    junction->ObjectKind = 'J';
    junction->PositionX = x;
    junction->PositionY = 1000;
    sheet->Objects.push_back(std::move(junction));
  }
  return sheet;
}

TEST(SchematicPreview, DrawsTheSheet) {
  const Svg svg(SchematicPreviewSvg(*SmallSheet(), "SHEET.SCH"));
  EXPECT_STREQ(svg.Root().attribute("class").value(), "schematic");
  EXPECT_EQ(svg.Count("page"), 1u);
  EXPECT_EQ(svg.Count("wire"), 3u);
  EXPECT_EQ(svg.Count("bus"), 1u);
  EXPECT_EQ(svg.Count("junction"), 2u);
  ASSERT_EQ(svg.Count("label"), 1u);
  EXPECT_STREQ(svg.All("label").front().child_value(), "N&1");
  EXPECT_EQ(svg.Count("symbol"), 3u);
  // R1's two visible pins and those of U1's second part; the hidden pin and
  // the first part's pins are not drawn.
  EXPECT_EQ(svg.Count("pin"), 4u);
  EXPECT_EQ(svg.Count("body"), 2u);
  // X1 names no component of the library: a marker shows where it is.
  ASSERT_EQ(svg.Count("missing"), 1u);
  EXPECT_EQ(Number(svg.All("missing").front(), "x"), 8000 - 50);
  std::vector<std::string> references;
  for (const auto& field : svg.All("reference")) references.emplace_back(field.child_value());
  EXPECT_EQ(references, (std::vector<std::string>{"R1", "U1", "X1"}));
}

TEST(SchematicPreview, PlacesPinsThroughTheSymbolsOrientation) {
  const Svg svg(SchematicPreviewSvg(*SmallSheet(), "SHEET.SCH"));
  const auto pins = svg.All("pin");
  ASSERT_EQ(pins.size(), 4u);
  const auto ends = [](pugi::xml_node pin) {
    return std::vector<double>{Number(pin, "x1"), Number(pin, "y1"), Number(pin, "x2"),
                               Number(pin, "y2")};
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
  const test::ViewBox view = Svg(SchematicPreviewSvg(*SmallSheet(), "SHEET.SCH")).View();
  EXPECT_TRUE(view.Contains(500, 9000));
  EXPECT_TRUE(view.Contains(9500, 9000));
  EXPECT_TRUE(view.Contains(900, 850));
  EXPECT_LT(view.w, 9000 * 1.15);
  EXPECT_LT(view.h, 8200 * 1.15);
}

TEST(SymbolLibraryPreview, ShowsEveryComponentWithItsParts) {
  const Svg svg(SymbolLibraryPreviewSvg(*SmallSheet(), "LIB.LIA"));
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
