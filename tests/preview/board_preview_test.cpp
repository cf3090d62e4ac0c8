// Board and footprint library previews drawn from small models: what each
// object becomes, where it lands, the layer stack and the view box.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "board/THPCB.h"
#include "board/THPCBArc.h"
#include "board/THPCBCopperPour.h"
#include "board/THPCBCutout.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"
#include "board/THPCBVia.h"
#include "preview/BoardPreview.h"
#include "preview/SvgQuery.h"

namespace velmora::preview {
namespace {

using board::THPCB;
using test::Number;
using test::Svg;

std::unique_ptr<board::THPCBLine> Line(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                       std::int32_t y2, std::int32_t layer,
                                       std::int32_t width = 100) {
  auto line = std::make_unique<board::THPCBLine>();
  line->PositionX = x1;
  line->PositionY = y1;
  line->EndX = x2;
  line->EndY = y2;
  line->Width = width;
  line->KiCadLayer = layer;
  return line;
}

std::unique_ptr<board::THPCBPadShape> Shape(const char* type, std::int32_t w, std::int32_t h,
                                            std::int32_t layer) {
  auto shape = std::make_unique<board::THPCBPadShape>();
  shape->ShapeType = type;
  shape->Width = w;
  shape->Height = h;
  shape->KiCadLayer = layer;
  return shape;
}

// A footprint turned by 90 degrees with an SMD pad and a through pad, tracks
// on both sides, a silkscreen line, the outline, a via, a pour with three fill
// lines, a plain polygon, a cutout and a text.
std::unique_ptr<THPCB> SmallBoard() {
  auto board = std::make_unique<THPCB>();
  auto module = std::make_unique<board::THPCBModule>("U1");
  module->PositionX = 10000;
  module->PositionY = 20000;
  module->Rotation = 900;
  module->Name.IsVisible = 1;
  module->Name.Height = 500;
  auto smd = std::make_unique<board::THPCBPad>("1");
  smd->PositionX = -1000;
  smd->Shapes.push_back(Shape("Ellipse", 600, 600, 15));
  auto through = std::make_unique<board::THPCBPad>("2");
  through->PositionX = 1000;
  through->HoleDiameter = 400;
  through->Rotation = 450;
  through->Shapes.push_back(Shape("Rect", 800, 600, 15));
  through->Shapes.push_back(Shape("Rect", 800, 600, 0));
  through->Shapes.push_back(Shape("Rect", 0, 0, 23));  // no size: not drawn
  module->Objects.push_back(std::move(smd));
  module->Objects.push_back(std::move(through));
  module->Objects.push_back(Line(-1500, -500, 1500, -500, 21, 80));
  board->Objects.push_back(std::move(module));

  board->Objects.push_back(Line(10000, 21000, 40000, 21000, 15));
  board->Objects.push_back(Line(40000, 21000, 60000, 5000, 15));
  board->Objects.push_back(Line(10000, 19000, 30000, 30000, 0, 200));
  board->Objects.push_back(Line(2000, 2000, 2000, 40000, 28, 50));
  board->Objects.push_back(Line(3000, 3000, 9000, 3000, 21));

  auto via = std::make_unique<board::THPCBVia>();
  via->PositionX = 30000;
  via->PositionY = 30000;
  via->HoleDiameter = 250;
  via->Shapes.push_back(Shape("Ellipse", 500, 500, 15));
  via->Shapes.push_back(Shape("Ellipse", 500, 500, 0));
  board->Objects.push_back(std::move(via));

  auto pour = std::make_unique<board::THPCBCopperPour>();
  pour->KiCadLayer = 15;
  pour->NetName = "GND";
  const std::int32_t corners[][2] = {
      {20000, 32000}, {28000, 32000}, {28000, 38000}, {20000, 38000}};
  for (int i = 0; i < 4; ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % 4];
    pour->Outline.push_back(Line(a[0], a[1], b[0], b[1], 15, 0));
  }
  for (std::int32_t y : {33000, 35000, 37000})
    pour->FillLines.push_back({.PositionX = 20000,
                               .PositionY = y,
                               .EndX = 28000,
                               .EndY = y,
                               .Width = 150,
                               .KiCadLayer = 15});
  board->Objects.push_back(std::move(pour));

  auto polygon = std::make_unique<board::THPCBPolygon>();
  polygon->KiCadLayer = 21;
  polygon->Outline.push_back(Line(5000, 5000, 6000, 5000, 21, 0));
  polygon->Outline.push_back(Line(6000, 5000, 6000, 6000, 21, 0));
  polygon->Outline.push_back(Line(6000, 6000, 5000, 5000, 21, 0));
  board->Objects.push_back(std::move(polygon));
  auto cutout = std::make_unique<board::THPCBCutout>();
  cutout->Outline.push_back(Line(21000, 33000, 22000, 33000, 15, 0));
  board->Objects.push_back(std::move(cutout));

  auto text = std::make_unique<board::THPCBText>();
  text->KiCadLayer = 21;
  text->Name.Text = "A<B&C\xE9";
  text->Name.Height = 600;
  text->PositionX = text->Name.PositionX = 4000;
  text->PositionY = text->Name.PositionY = 8000;
  board->Objects.push_back(std::move(text));
  return board;
}

TEST(BoardPreview, DrawsEachKindOfObject) {
  const Svg svg(BoardPreviewSvg(*SmallBoard(), "SMALL.PCB"));
  EXPECT_STREQ(svg.Root().name(), "svg");
  EXPECT_STREQ(svg.Root().attribute("class").value(), "board");
  EXPECT_STREQ(svg.Root().child_value("title"), "SMALL.PCB");
  // One SMD shape and two of the through pad; the shape without a size is left out.
  EXPECT_EQ(svg.Count("pad"), 3u);
  EXPECT_EQ(svg.Count("track"), 3u);
  EXPECT_EQ(svg.Count("pour"), 1u);
  EXPECT_EQ(svg.Count("via"), 1u);
  EXPECT_EQ(svg.Count("hole"), 2u);
  EXPECT_EQ(svg.Count("outline"), 1u);
  EXPECT_EQ(svg.Count("polygon"), 1u);
  // The footprint's silkscreen line and the board's one are lines, not tracks.
  EXPECT_EQ(svg.Count("line"), 2u);
  // The pour draws the fill the model holds: three lines in one path of their width.
  const pugi::xml_node pour = svg.All("pour").front();
  EXPECT_STREQ(pour.attribute("data-net").value(), "GND");
  const pugi::xml_node fill = pour.child("path");
  EXPECT_STREQ(fill.attribute("stroke-width").value(), "150");
  EXPECT_STREQ(fill.attribute("d").value(),
               "M20000 33000H28000M20000 35000H28000M20000 37000H28000");
  // A text keeps its bytes, escaped and as UTF-8.
  ASSERT_EQ(svg.Count("text"), 2u);
  EXPECT_EQ(std::string(svg.All("text")[1].child_value()), "A<B&C\xC3\xA9");
}

// A P-CAD text breaks lines with the four characters \r\n; its justify names
// the corner or middle its point is.
TEST(BoardPreview, DrawsTextsOfSeveralLinesFromTheirJustifiedPoint) {
  struct Case {
    const char* justify;
    const char* anchor;  // empty: the default, start
    bool pointIsLastBaseline;
    bool pointAboveText;
  };
  const Case cases[] = {
      {"", "", true, false},
      {"LowerRight", "end", true, false},
      {"UpperLeft", "", false, true},
      {"Center", "middle", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.justify);
    THPCB board;
    auto text = std::make_unique<board::THPCBText>();
    text->KiCadLayer = 21;
    text->Name.Text = "ONE\\r\\nTWO\\r\\nTHREE";
    text->Name.Height = 1000;
    text->Justify = c.justify;
    board.Objects.push_back(std::move(text));
    const Svg svg(BoardPreviewSvg(board, "T.PCB"));
    ASSERT_EQ(svg.Count("text"), 1u);
    const pugi::xml_node element = svg.All("text").front();
    EXPECT_STREQ(element.attribute("text-anchor").value(), c.anchor);
    std::vector<std::string> lines;
    std::vector<double> ys;
    for (pugi::xml_node line = element.child("tspan"); line; line = line.next_sibling("tspan")) {
      lines.emplace_back(line.child_value());
      ys.push_back(Number(line, "y"));
    }
    ASSERT_EQ(lines, (std::vector<std::string>{"ONE", "TWO", "THREE"}));
    EXPECT_LT(ys[0], ys[1]);
    EXPECT_LT(ys[1], ys[2]);
    if (c.pointIsLastBaseline) {
      EXPECT_EQ(ys[2], 0);
    } else if (c.pointAboveText) {
      EXPECT_GT(ys[0], 0);
    } else {
      EXPECT_LT(ys[0], 0);
      EXPECT_GT(ys[2], 0);
    }
    // The view holds all three lines.
    const test::ViewBox view = svg.View();
    EXPECT_TRUE(view.Contains(0, ys[0] - 500));
    EXPECT_TRUE(view.Contains(0, ys[2]));
  }
}

TEST(BoardPreview, TurnsFootprintContentsWithTheFootprint) {
  const Svg svg(BoardPreviewSvg(*SmallBoard(), "SMALL.PCB"));
  // Turned a quarter counter-clockwise as seen: the pad left of the origin goes below it.
  const pugi::xml_node smd = svg.Root().select_node("//circle[@class='pad']").node();
  EXPECT_EQ(Number(smd, "cx"), 10000);
  EXPECT_EQ(Number(smd, "cy"), 21000);
  EXPECT_EQ(Number(smd, "r"), 300);
  const pugi::xml_node through = svg.Root().select_node("//rect[@class='pad']").node();
  EXPECT_EQ(Number(through, "x"), 10000 - 400);
  EXPECT_EQ(Number(through, "y"), 19000 - 300);
  // The pad's own 45 degrees and the footprint's 90, as KiCad gets them.
  EXPECT_STREQ(through.attribute("transform").value(), "rotate(-135 10000 19000)");
  const pugi::xml_node hole = svg.All("hole").front();
  EXPECT_EQ(Number(hole, "cx"), 10000);
  EXPECT_EQ(Number(hole, "cy"), 19000);
}

TEST(BoardPreview, StacksLayersWithTheBottomSideDimmed) {
  const Svg svg(BoardPreviewSvg(*SmallBoard(), "SMALL.PCB"));
  const pugi::xml_node bottom = svg.Root().select_node("//g[@data-side='bottom']").node();
  ASSERT_TRUE(bottom);
  EXPECT_LT(std::atof(bottom.attribute("opacity").value()), 1.0);
  const pugi::xml_node back = bottom.select_node("g[@data-layer='B.Cu']").node();
  ASSERT_TRUE(back);
  EXPECT_STREQ(back.attribute("stroke").value(), "#4D7FC4");
  EXPECT_EQ(back.select_nodes("*[@class='track']").size(), 1u);
  EXPECT_EQ(back.select_nodes("*[@class='pad']").size(), 1u);
  const pugi::xml_node front = svg.Root().select_node("g[@data-layer='F.Cu']").node();
  ASSERT_TRUE(front);
  EXPECT_STREQ(front.attribute("fill").value(), "#C83434");
  // Front copper above the back, holes above both, the outline on top.
  std::vector<std::string> order;
  for (pugi::xml_node g = svg.Root().child("g"); g; g = g.next_sibling("g")) {
    order.push_back(g.attribute("data-layer") ? g.attribute("data-layer").value()
                                              : g.attribute("data-side").value());
  }
  EXPECT_EQ(order,
            (std::vector<std::string>{"bottom", "F.Cu", "Vias", "Holes", "F.SilkS", "Edge.Cuts"}));
}

TEST(BoardPreview, ViewBoxSurroundsTheDesign) {
  const test::ViewBox view = Svg(BoardPreviewSvg(*SmallBoard(), "SMALL.PCB")).View();
  // The extremes: the outline's left edge and the track ending at (60000, 5000).
  EXPECT_TRUE(view.Contains(2000 - 25, 40000));
  EXPECT_TRUE(view.Contains(60000 + 50, 5000 - 50));
  EXPECT_TRUE(view.Contains(2000, 2000));
  // A margin, but not much more.
  EXPECT_LT(view.w, (60050 - 1975) * 1.1);
  EXPECT_LT(view.h, (40000 - 1975) * 1.1);
  EXPECT_GT(view.x, 0);
}

TEST(BoardPreview, StopsDrawingBeyondItsBudget) {
  const auto board = SmallBoard();
  const std::size_t whole = BoardPreviewSvg(*board, "SMALL.PCB").size();
  EXPECT_EQ(Joined(BoardPreviewPieces(*board, "SMALL.PCB", {}, whole)).size(), whole);
  EXPECT_TRUE(BoardPreviewPieces(*board, "SMALL.PCB", {}, 500).empty());
}

// Thousands of tracks over three copper layers (each a little longer than the
// one before), enough for several threads to draw them in several runs.
std::unique_ptr<THPCB> ManyTracks() {
  auto board = std::make_unique<THPCB>();
  for (std::int32_t i = 0; i < 9000; ++i) {
    board->Objects.push_back(Line(0, 100 * i, 1000 + i, 100 * i, std::array{0, 1, 15}[i % 3]));
  }
  return board;
}

TEST(BoardPreview, DrawsTheSameDocumentOnAnyNumberOfThreads) {
  const auto board = ManyTracks();
  const std::string one = Joined(BoardPreviewPieces(*board, "MANY.PCB", {}, 0, 1));
  // Each layer's tracks in board order, every one drawn once.
  const Svg svg(one);
  const pugi::xpath_node_set layers = svg.Root().select_nodes("//*[@data-layer]");
  ASSERT_EQ(layers.size(), 3u);
  for (const pugi::xpath_node& layer : layers) {
    const pugi::xml_node g = layer.node();
    double last = 0;
    int tracks = 0;
    for (pugi::xml_node line = g.child("line"); line; line = line.next_sibling("line"), ++tracks) {
      EXPECT_GT(Number(line, "x2"), last) << g.attribute("data-layer").value();
      last = Number(line, "x2");
    }
    EXPECT_EQ(tracks, 3000) << g.attribute("data-layer").value();
  }
  for (const unsigned threads : {2u, 3u, 8u, 0u}) {
    EXPECT_EQ(Joined(BoardPreviewPieces(*board, "MANY.PCB", {}, 0, threads)), one) << threads;
    // The budget holds for the whole drawing, whichever thread passes it.
    EXPECT_EQ(Joined(BoardPreviewPieces(*board, "MANY.PCB", {}, one.size(), threads)), one);
    EXPECT_TRUE(BoardPreviewPieces(*board, "MANY.PCB", {}, one.size() / 2, threads).empty());
  }
}

TEST(BoardPreview, EmptyBoardIsAValidDocument) {
  const Svg svg(BoardPreviewSvg(THPCB(), ""));
  EXPECT_GT(svg.View().w, 0);
  EXPECT_EQ(svg.Count("pad"), 0u);
}

TEST(FootprintLibraryPreview, LaysEveryFootprintOutWithItsName) {
  THPCB library;
  for (const char* name : {"DIP8", "SOT23", "R0805"}) {
    auto module = std::make_unique<board::THPCBModule>(name);
    auto pad = std::make_unique<board::THPCBPad>("1");
    pad->Shapes.push_back(Shape("Rect", 1000, 1000, 15));
    module->Objects.push_back(std::move(pad));
    module->Objects.push_back(Line(-2000, -2000, 2000, 2000, 21));
    library.Objects.push_back(std::move(module));
  }
  const Svg svg(FootprintLibraryPreviewSvg(library, "LIB.LIA"));
  EXPECT_STREQ(svg.Root().attribute("class").value(), "footprint-library");
  const auto entries = svg.All("footprint");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_STREQ(entries[2].attribute("data-name").value(), "R0805");
  EXPECT_EQ(svg.Count("pad"), 3u);
  std::vector<std::string> names;
  for (const auto& name : svg.All("name")) names.emplace_back(name.child_value());
  EXPECT_EQ(names, (std::vector<std::string>{"DIP8", "SOT23", "R0805"}));
  // All at the same origin in the model, each in a cell of its own on the sheet.
  std::vector<std::string> shifts;
  for (const auto& entry : entries) shifts.emplace_back(entry.attribute("transform").value());
  EXPECT_NE(shifts[0], shifts[1]);
  EXPECT_NE(shifts[1], shifts[2]);
  EXPECT_NE(shifts[0], shifts[2]);
}

}  // namespace
}  // namespace velmora::preview
