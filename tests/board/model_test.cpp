/*
 * Checks the board's object model in memory: the defaults of new objects, the step from an
 * object's kind to its class, the flip of a footprint to the other side, and moves. Small builders
 * make the objects, FlipModule or Move changes them in place, and the tests read the results back
 * through casts. Those casts rely on the order in which a builder appended the children. The tests
 * share no objects, and the expected numbers follow by hand from those in the builders.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "board/ObjectVisit.h"
#include "board/PCBComponents.h"
#include "board/THNet.h"
#include "board/THPCB.h"
#include "board/THPCBArc.h"
#include "board/THPCBCopperPour.h"
#include "board/THPCBCutout.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPadShape.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBText.h"
#include "board/THPCBVia.h"

namespace velmora::board {
namespace {

TEST(BoardModel, NewBoardDefaults) {
  THPCB board;
  EXPECT_EQ(board.Units, "mil");
  EXPECT_TRUE(board.Objects.empty());
  EXPECT_TRUE(board.Nets.empty());
  EXPECT_EQ(board.SheetWidth, 0);
  EXPECT_EQ(board.SheetHeight, 0);
  // The whole table is walked, so a changed entry is noticed even where no exception is listed:
  // layer 1 must give 15 and layer 2 must give 0, while layers 4 and 5 fall through to 23.
  for (std::size_t i = 0; i < board.LayerMap.size(); ++i) {
    const std::int32_t expected = i == 1   ? 15
                                  : i == 2 ? 0
                                  : i == 3 ? 27
                                  : i == 6 ? 21
                                  : i == 7 ? 20
                                           : 23;
    EXPECT_EQ(board.LayerMap[i], expected) << "P-CAD layer " << i;
  }
  // The call returns the counter's present value and then advances it, so after two calls
  // NextTimeStamp is one past the last stamp handed out.
  EXPECT_EQ(board.NewTimeStamp(), 268435456);
  EXPECT_EQ(board.NewTimeStamp(), 268435457);
  EXPECT_EQ(board.NextTimeStamp, 268435458);
}

TEST(BoardModel, KiCadLayerForStaysInsideTheTable) {
  THPCB board;
  // Values set by hand at both ends of the accepted range show that the table is really read
  // there. Layers 28 and -1, just outside, must give the fallback 24 without touching the table.
  board.LayerMap[27] = 5;
  board.LayerMap[0] = 7;
  const struct {
    std::int32_t pcadLayer, kicadLayer;
  } cases[] = {{0, 7}, {1, 15}, {6, 21}, {27, 5}, {28, 24}, {-1, 24}, {INT_MIN, 24}, {INT_MAX, 24}};
  for (const auto& c : cases) {
    EXPECT_EQ(board.KiCadLayerFor(c.pcadLayer), c.kicadLayer) << "P-CAD layer " << c.pcadLayer;
  }
}

TEST(BoardModel, ConstructorsSetNames) {
  THPCBPad pad("A1");
  THPCBVia via;
  THPCBModule module("U1");
  THNet net("GND");
  EXPECT_EQ(pad.Name.Text, "A1");
  EXPECT_EQ(via.Name.Text, "");
  EXPECT_EQ(module.Name.Text, "U1");
  // A footprint starts on layer 21, the one that a flip turns into 20.
  EXPECT_EQ(module.KiCadLayer, 21);
  EXPECT_EQ(net.Name, "GND");
}

// Visit casts by ObjectKind, so each class must set the kind of its own class.
TEST(BoardModel, VisitReachesEachObjectAsItsOwnClass) {
  std::vector<std::unique_ptr<THPCBComponent>> objects;
  objects.push_back(std::make_unique<THPCBLine>());
  objects.push_back(std::make_unique<THPCBArc>());
  objects.push_back(std::make_unique<THPCBText>());
  objects.push_back(std::make_unique<THPCBPolygon>());
  objects.push_back(std::make_unique<THPCBCopperPour>());
  objects.push_back(std::make_unique<THPCBKeepOut>());
  objects.push_back(std::make_unique<THPCBCutout>());
  objects.push_back(std::make_unique<THPCBPad>("1"));
  objects.push_back(std::make_unique<THPCBVia>());
  objects.push_back(std::make_unique<THPCBModule>("U1"));
  objects.push_back(std::make_unique<THPCBPadShape>());
  for (const auto& object : objects) {
    // typeid of the parameter's type names the class that Visit cast to, while typeid(*object)
    // below names the class the object really has. The return type is spelled out because a plain
    // lambda would return std::type_info by value, and that cannot be copied.
    const std::type_info& visited = Visit(*object, [](const auto& o) -> const std::type_info& {
      return typeid(std::remove_cvref_t<decltype(o)>);
    });
    EXPECT_EQ(visited, typeid(*object)) << typeid(*object).name();
  }
}

TEST(BoardModel, FlipLayerSwapsSidesOnly) {
  const std::pair<std::int32_t, std::int32_t> swapped[] = {{0, 15}, {18, 19}, {20, 21}, {22, 23}};
  for (const auto& [a, b] : swapped) {
    EXPECT_EQ(FlipLayer(a), b);
    EXPECT_EQ(FlipLayer(b), a);
  }
  // Layers next to the swapped pairs, such as 1, 14, 17 and 24, and numbers that are no layer at
  // all must come back unchanged.
  for (const std::int32_t layer : {1, 14, 16, 17, 24, 28, -1, 100}) {
    EXPECT_EQ(FlipLayer(layer), layer);
  }
}

// Only the layer varies between these shapes, since it is the one property of a shape that the
// flip tests look at.
std::unique_ptr<THPCBPadShape> Shape(std::int32_t layer) {
  auto shape = std::make_unique<THPCBPadShape>();
  shape->ShapeType = "Ellipse";
  shape->Width = shape->Height = 60;
  shape->KiCadLayer = layer;
  return shape;
}

// The footprint of the flip example: a pad, a line, an arc, a via and a text.
std::unique_ptr<THPCBModule> FlipExample(std::int32_t flipped) {
  auto module = std::make_unique<THPCBModule>("U1");
  module->Flipped = flipped;
  module->PositionX = 5000;
  module->PositionY = 6000;
  module->Rotation = 900;
  module->Name.PositionX = 30;
  module->Name.PositionY = 40;
  module->Value.PositionX = -70;
  module->Value.PositionY = 80;

  auto pad = std::make_unique<THPCBPad>("1");
  pad->PositionX = 100;
  pad->PositionY = 50;
  pad->Rotation = 900;
  // Layer 15 has a counterpart on the other side and 16 has none, so one pad shows both outcomes
  // of a flip.
  pad->Shapes.push_back(Shape(15));
  pad->Shapes.push_back(Shape(16));
  module->Objects.push_back(std::move(pad));

  auto line = std::make_unique<THPCBLine>();
  line->PositionX = 10;
  line->EndX = 20;
  line->EndY = 5;
  line->KiCadLayer = 21;
  module->Objects.push_back(std::move(line));

  auto arc = std::make_unique<THPCBArc>();
  arc->PositionX = 7;
  arc->PositionY = 8;
  // The start lies 10 to the right of the arc's position; after the flip it must lie 10 to the
  // left, at -17 against -7.
  arc->StartX = 17;
  arc->StartY = 8;
  arc->Angle = 900;
  arc->KiCadLayer = 21;
  module->Objects.push_back(std::move(arc));

  auto via = std::make_unique<THPCBVia>();
  via->PositionX = -300;
  via->PositionY = 9;
  via->Rotation = 450;
  via->Shapes.push_back(Shape(0));
  module->Objects.push_back(std::move(via));

  auto text = std::make_unique<THPCBText>();
  // A text holds its place twice, in itself and in its Name, so both are set alike and both are
  // checked later.
  text->PositionX = text->Name.PositionX = 11;
  text->PositionY = text->Name.PositionY = 12;
  text->KiCadLayer = 21;
  module->Objects.push_back(std::move(text));
  return module;
}

// Pads share their style's list of shapes: adding to one pad's list or
// flipping one footprint leaves every other pad's shapes as they were.
TEST(BoardModel, PadsSharingShapesChangeOnlyTheirOwn) {
  THPCBPad first("1");
  first.Shapes.push_back(Shape(15));
  // Copying a pad shares the list itself, which Identity reveals; the list is split only when one
  // of the pads adds to it.
  THPCBPad second(first);
  EXPECT_EQ(second.Shapes.Identity(), first.Shapes.Identity());
  second.Shapes.push_back(Shape(16));
  ASSERT_EQ(first.Shapes.size(), 1u);
  ASSERT_EQ(second.Shapes.size(), 2u);
  // After the split the lists differ but still point to the same shape object. A flip must
  // therefore put new shapes in a new list: writing the layer into the existing shape would change
  // the first pad too.
  EXPECT_EQ(second.Shapes[0], first.Shapes[0]);

  THPCBModule top("U1");
  THPCBModule bottom("U2");
  bottom.Flipped = 1;
  // The bottom footprint is named twice so that it receives two pads with one shared list, which
  // the last check of this test needs.
  for (THPCBModule* module : {&top, &bottom, &bottom}) {
    module->Objects.push_back(std::make_unique<THPCBPad>(first));
  }
  // The same FlippedShapes goes to both calls. The top footprint is not flagged, so its call must
  // leave its pad's shapes alone.
  FlippedShapes flipped;
  FlipModule(top, flipped);
  FlipModule(bottom, flipped);
  // Without the explicit reference type the lambda would return a copy of the list instead of the
  // one stored in the pad.
  const auto shapesOf = [](const THPCBModule& module, std::size_t i) -> const TPadShapes& {
    return static_cast<const THPCBPad&>(*module.Objects[i]).Shapes;
  };
  EXPECT_EQ(shapesOf(top, 0)[0]->KiCadLayer, 15);
  EXPECT_EQ(first.Shapes[0]->KiCadLayer, 15);
  EXPECT_EQ(shapesOf(bottom, 0)[0]->KiCadLayer, 0);
  // One flipped list for all the pads of a list.
  EXPECT_EQ(shapesOf(bottom, 1).Identity(), shapesOf(bottom, 0).Identity());
}

TEST(BoardModel, FlipModuleMirrorsAboutTheVerticalAxis) {
  auto module = FlipExample(1);
  FlipModule(*module);

  EXPECT_EQ(module->KiCadLayer, 20);
  // The angle is simply negated, not brought back into a positive range: 900 becomes -900, not
  // 2700.
  EXPECT_EQ(module->Rotation, -900);
  // The footprint keeps its place on the board. Only what is placed relative to it is mirrored, by
  // negating X and keeping Y.
  EXPECT_EQ(module->PositionX, 5000);
  EXPECT_EQ(module->PositionY, 6000);
  EXPECT_EQ(module->Name.PositionX, -30);
  EXPECT_EQ(module->Name.PositionY, 40);
  EXPECT_EQ(module->Name.Mirror, 1);
  EXPECT_EQ(module->Value.PositionX, 70);
  EXPECT_EQ(module->Value.Mirror, 1);

  const auto& pad = static_cast<const THPCBPad&>(*module->Objects[0]);
  EXPECT_EQ(pad.PositionX, -100);
  EXPECT_EQ(pad.PositionY, 50);
  EXPECT_EQ(pad.Rotation, -900);
  EXPECT_EQ(pad.Shapes[0]->KiCadLayer, 0);
  EXPECT_EQ(pad.Shapes[1]->KiCadLayer, 16);

  const auto& line = static_cast<const THPCBLine&>(*module->Objects[1]);
  EXPECT_EQ(line.PositionX, -10);
  EXPECT_EQ(line.PositionY, 0);
  EXPECT_EQ(line.EndX, -20);
  EXPECT_EQ(line.EndY, 5);
  EXPECT_EQ(line.KiCadLayer, 20);

  // A mirrored arc turns the other way round.
  const auto& arc = static_cast<const THPCBArc&>(*module->Objects[2]);
  EXPECT_EQ(arc.PositionX, -7);
  EXPECT_EQ(arc.PositionY, 8);
  EXPECT_EQ(arc.StartX, -17);
  EXPECT_EQ(arc.StartY, 8);
  EXPECT_EQ(arc.Angle, -900);
  EXPECT_EQ(arc.KiCadLayer, 20);

  const auto& via = static_cast<const THPCBVia&>(*module->Objects[3]);
  // A via is mirrored in place and layer like a pad, but it keeps its rotation: 450 stays 450,
  // where the pad's 900 became -900.
  EXPECT_EQ(via.PositionX, 300);
  EXPECT_EQ(via.Rotation, 450);
  EXPECT_EQ(via.Shapes[0]->KiCadLayer, 15);

  const auto& text = static_cast<const THPCBText&>(*module->Objects[4]);
  // A text among the children is left entirely as it was, in position, layer and mirror flag,
  // unlike the footprint's own Name and Value above.
  EXPECT_EQ(text.PositionX, 11);
  EXPECT_EQ(text.Name.PositionX, 11);
  EXPECT_EQ(text.KiCadLayer, 21);
  EXPECT_EQ(text.Name.Mirror, 0);
}

TEST(BoardModel, FlipModuleIgnoresFootprintsNotFlaggedExactlyOne) {
  // The values 2 and -1 are there because a plain test for non-zero would flip them; only exactly
  // 1 may.
  for (const std::int32_t flipped : {0, 2, -1}) {
    auto module = FlipExample(flipped);
    FlipModule(*module);
    EXPECT_EQ(module->KiCadLayer, 21) << flipped;
    EXPECT_EQ(module->Rotation, 900) << flipped;
    EXPECT_EQ(module->Name.PositionX, 30) << flipped;
    EXPECT_EQ(module->Name.Mirror, 0) << flipped;
    EXPECT_EQ(module->Objects[0]->PositionX, 100) << flipped;
    EXPECT_EQ(static_cast<const THPCBArc&>(*module->Objects[2]).Angle, 900) << flipped;
  }
}

std::unique_ptr<THPCBLine> Line(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                std::int32_t y2) {
  auto line = std::make_unique<THPCBLine>();
  line->PositionX = x1;
  line->PositionY = y1;
  line->EndX = x2;
  line->EndY = y2;
  return line;
}

TEST(BoardModel, MoveShiftsEveryPointOfItsOwnClass) {
  // Each case: an object, then a check of its points after Move(10, -20).
  struct Case {
    const char* name;
    // make and check must agree on the class, since check casts the base reference without testing
    // it. The lambdas may return a pointer to their own class, which converts to the base pointer.
    std::function<std::unique_ptr<THPCBComponent>()> make;
    std::function<void(const THPCBComponent&)> check;
  };
  const std::vector<Case> cases = {
      {"line", [] { return Line(1, 2, 3, 4); },
       [](const THPCBComponent& o) {
         const auto& l = static_cast<const THPCBLine&>(o);
         EXPECT_EQ(l.PositionX, 11);
         EXPECT_EQ(l.PositionY, -18);
         EXPECT_EQ(l.EndX, 13);
         EXPECT_EQ(l.EndY, -16);
       }},
      {"arc",
       [] {
         auto a = std::make_unique<THPCBArc>();
         a->PositionX = 1;
         a->PositionY = 2;
         a->StartX = 3;
         a->StartY = 4;
         return a;
       },
       [](const THPCBComponent& o) {
         const auto& a = static_cast<const THPCBArc&>(o);
         EXPECT_EQ(a.PositionX, 11);
         EXPECT_EQ(a.PositionY, -18);
         EXPECT_EQ(a.StartX, 13);
         EXPECT_EQ(a.StartY, -16);
       }},
      {"text",
       [] {
         auto t = std::make_unique<THPCBText>();
         t->PositionX = t->Name.PositionX = 1;
         t->PositionY = t->Name.PositionY = 2;
         return t;
       },
       [](const THPCBComponent& o) {
         EXPECT_EQ(o.PositionX, 11);
         EXPECT_EQ(o.PositionY, -18);
         EXPECT_EQ(o.Name.PositionX, 11);
         EXPECT_EQ(o.Name.PositionY, -18);
       }},
      {"pour",
       [] {
         auto p = std::make_unique<THPCBCopperPour>();
         p->PositionX = 1;
         p->PositionY = 2;
         p->Outline.push_back(Line(1, 2, 5, 6));
         // The second line runs back to the start, so each corner is stored in two lines. Both
         // copies must move together or the outline would open: (5, 6) becomes (15, -14) in the
         // end of one and the start of the other.
         p->Outline.push_back(Line(5, 6, 1, 2));
         // Fill lines are held by value, not by pointer as the outline's are, and have to be
         // shifted as well.
         p->FillLines.push_back({.PositionX = 7, .PositionY = 8, .EndX = 9, .EndY = 10});
         return p;
       },
       [](const THPCBComponent& o) {
         // Reading the pour as a THPCBPolygon is valid only while THPCBCopperPour derives from
         // that class.
         const auto& p = static_cast<const THPCBPolygon&>(o);
         EXPECT_EQ(p.PositionX, 11);
         EXPECT_EQ(p.PositionY, -18);
         EXPECT_EQ(p.Outline[0]->PositionX, 11);
         EXPECT_EQ(p.Outline[0]->EndY, -14);
         EXPECT_EQ(p.Outline[1]->PositionY, -14);
         EXPECT_EQ(p.Outline[1]->EndX, 11);
         EXPECT_EQ(p.FillLines[0].PositionX, 17);
         EXPECT_EQ(p.FillLines[0].EndY, -10);
       }},
      {"footprint",
       [] {
         auto m = std::make_unique<THPCBModule>("U1");
         m->PositionX = 1;
         m->PositionY = 2;
         m->Name.PositionX = 3;
         m->Objects.push_back(Line(1, 2, 3, 4));
         return m;
       },
       [](const THPCBComponent& o) {
         const auto& m = static_cast<const THPCBModule&>(o);
         EXPECT_EQ(m.PositionX, 11);
         EXPECT_EQ(m.PositionY, -18);
         // The name and the children stay as they were because their coordinates are relative to
         // the footprint; shifting them as well would move them twice on the board.
         EXPECT_EQ(m.Name.PositionX, 3);
         EXPECT_EQ(m.Objects[0]->PositionX, 1);
         EXPECT_EQ(static_cast<const THPCBLine&>(*m.Objects[0]).EndX, 3);
       }},
      {"via",
       [] {
         auto v = std::make_unique<THPCBVia>();
         v->PositionX = 1;
         v->PositionY = 2;
         return v;
       },
       [](const THPCBComponent& o) {
         EXPECT_EQ(o.PositionX, 11);
         EXPECT_EQ(o.PositionY, -18);
       }},
      {"cutout",
       [] {
         auto c = std::make_unique<THPCBCutout>();
         c->PositionX = 1;
         c->PositionY = 2;
         c->Outline.push_back(Line(1, 2, 3, 4));
         return c;
       },
       [](const THPCBComponent& o) {
         const auto& c = static_cast<const THPCBCutout&>(o);
         EXPECT_EQ(c.PositionX, 11);
         EXPECT_EQ(c.PositionY, -18);
         // Only the cutout's own position moves; its outline keeps its coordinates, unlike that of
         // the pour.
         EXPECT_EQ(c.Outline[0]->PositionX, 1);
       }},
  };
  for (const auto& c : cases) {
    // The checks run inside lambdas shared by no other case, and the trace adds the case's name to
    // each failure they report.
    SCOPED_TRACE(c.name);
    auto object = c.make();
    // The call goes through the base pointer, so it must reach the Move of the object's own class
    // for the extra points to follow.
    object->Move(10, -20);
    c.check(*object);
  }
}

TEST(BoardModel, MoveWrapsAt32BitsInsteadOfOverflowing) {
  // Signed overflow is undefined in C++, so Move cannot use a plain signed sum here. The expected
  // results are those of 32-bit wrapping: INT_MAX + 1 gives INT_MIN, and INT_MIN - 1 gives
  // INT_MAX.
  auto line = Line(INT_MAX, INT_MIN, 0, 0);
  line->Move(1, -1);
  EXPECT_EQ(line->PositionX, INT_MIN);
  EXPECT_EQ(line->PositionY, INT_MAX);
}

}  // namespace
}  // namespace velmora::board
