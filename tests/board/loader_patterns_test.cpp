// Patterns and components: definitions, graphics variants, placement,
// reference and value texts, the netlist's component instances and pin maps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoaderReference.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "pcad/Error.h"

namespace velmora::board {
namespace {

using testing::LoaderFixture;

constexpr const char* kBoard = R"(
(library "lib"
  (padStyleDef "P" (holeDiam 1) (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 5) (shapeHeight 5)))
  (textStyleDef "BIG" (font (fontHeight 100) (strokeWidth 10)))
  (patternDefExtended "SO_8" (originalName "EXT")
    (patternGraphicsDef (patternGraphicsNameDef "Primary")
      (multiLayer (pad (padNum 1) (padStyleRef "P") (pt 0 0))))
  )
  (patternDef "SO_8" (originalName "SO8")
    (multiLayer
      (pad (padNum 1) (padStyleRef "P") (pt 10 0))
      (pad (padNum 2) (padStyleRef "P") (pt 20 0))
      (pad (padNum 2) (padStyleRef "P") (pt 30 0))
      (pad (padNum 3) (padStyleRef "P") (pt 40 0))
      (via (viaStyleRef "P") (pt 0 0))
    )
    (layerContents (layerNumRef 6) (line (pt 0 0) (pt 10 0)))
    (other (layerNumRef 6) (line (pt 0 0) (pt 10 0)))
    (layerContents (layerNumRef 7) (line (pt 0 0) (pt 20 0)))
  )
  (patternDef "X" (originalName "TWO WORDS") (multiLayer (pad (padNum 1) (padStyleRef "P"))))
  (patternDef "" (multiLayer (pad (padNum 1) (padStyleRef "P"))))
  (patternDefExtended "VARIANTS" (originalName "V")
    (patternGraphicsDef (patternGraphicsNameDef "First")
      (multiLayer (pad (padNum 1) (padStyleRef "P") (pt 1 0)))
      (layerContents (layerNumRef 6) (line (pt 0 0) (pt 1 0))))
    (patternGraphicsDef (patternGraphicsNameDef "Second")
      (multiLayer (pad (padNum 1) (padStyleRef "P") (pt 2 0)) (pad (padNum 2) (padStyleRef "P"))))
  )
  (compDef "SOIC"
    (attachedPattern (patternNum 1) (patternName "SO_8")
      (padPinMap (padNum 1) (compPinRef "A1") (padNum 2) (other "A2") (padNum 3))))
  (compDef "MY PART"
    (attachedPattern (patternName "SO_8") (padPinMap (padNum 3) (compPinRef "Q"))))
)
(netlist "n"
  (compInst "U1" (compRef " SOIC ") (compValue " 10k "))
  (other "U2" (compRef "SOIC"))
  (compInst "U2" (compRef "NONE"))
  (compInst "U3" (compRef "MY PART"))
  (compInst "U4" (compRef "MY_PART"))
  (compInst "SO8" (compValue "from the definition name"))
)
(pcbDesign "b"
  (multiLayer
    (pattern (patternRef "SO 8") (refDesRef "U1") (pt 100 200) (rotation 90.0)
      (attr "RefDes" "" (pt 1 2) (rotation 45.0) (isVisible False) (textStyleRef "BIG"))
      (attr "Value" "" (pt 3 4)))
    (pattern (patternRef "SO_8") (refDesRef "U2") (isFlipped True))
    (pattern (patternRef "SO_8") (refDesRef "U3"))
    (pattern (patternRef "SO_8") (refDesRef "U4"))
    (pattern (patternRef "SO_8"))
    (pattern (patternRef "TWO WORDS") (refDesRef "T1"))
    (pattern (patternRef "VARIANTS") (refDesRef "V1"))
    (pattern (patternRef "MISSING") (refDesRef "M1"))
    (pattern (refDesRef "E1"))
    (pad (padNum 1) (padStyleRef "P"))
    (via (viaStyleRef "P") (pt 5 5))
  )
)
)";

struct PatternsFixture : LoaderFixture {
  PatternsFixture() : LoaderFixture(kBoard) { loader->ReadMultiLayer(At("pcbDesign/multiLayer")); }
  THPCBModule& Module(std::size_t i) { return static_cast<THPCBModule&>(*board.Objects.at(i)); }
  // Names of the module's pads ('P') in order.
  std::vector<std::string> PadNames(std::size_t i) {
    std::vector<std::string> names;
    for (auto& o : Module(i).Objects) {
      if (o->ObjectKind == 'P') names.push_back(o->Name.Text);
    }
    return names;
  }
};

TEST(LoaderPatterns, PlacesOneModulePerFoundPatternAndReportsTheRest) {
  PatternsFixture f;
  ASSERT_EQ(f.board.Objects.size(), 8u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(f.board.Objects[i]->ObjectKind, 'M') << i;
  EXPECT_EQ(f.board.Objects[7]->ObjectKind, 'V');  // the free pad yields nothing
  EXPECT_EQ(f.board.Objects[7]->PositionX, 50);
  EXPECT_EQ(f.loader->CurrentModule, &f.Module(6));
  EXPECT_EQ(f.diagnostics.Messages(),
            (std::vector<std::string>{
                "pcbDesign/multiLayer/pattern 8: pattern definition \"MISSING\" not found; the "
                "pattern is left out",
                "pcbDesign/multiLayer/pattern 9: the pattern names no pattern definition; it is "
                "left out"}));
}

TEST(LoaderPatterns, DefinitionLookUp) {
  PatternsFixture f;
  // "SO 8" validates to "SO_8"; the patternDef wins over the earlier patternDefExtended.
  EXPECT_EQ(f.Module(0).Objects.size(), 7u);  // 4 pads, a via, the lines of layers 6 and 7
  EXPECT_EQ(f.Module(0).CompType, "SOIC");
  // Found by its originalName, validated alike.
  EXPECT_EQ(f.PadNames(5), std::vector<std::string>{"P"});
  EXPECT_EQ(f.Module(5).CompType, "TWO_WORDS");
}

TEST(LoaderPatterns, ModuleFieldsFromPatternAttributesAndInstance) {
  PatternsFixture f;
  THPCBModule& u1 = f.Module(0);
  EXPECT_EQ(u1.Name.Text, "U1");
  EXPECT_EQ(u1.Value.Text, "10k");
  EXPECT_EQ(u1.PositionX, 1000);
  EXPECT_EQ(u1.PositionY, -2000);
  EXPECT_EQ(u1.Rotation, 900);
  EXPECT_EQ(u1.Flipped, 0);
  EXPECT_EQ(u1.KiCadLayer, 21);
  EXPECT_EQ(u1.GraphicsName, "");
  EXPECT_EQ(u1.Name.PositionX, 10);
  EXPECT_EQ(u1.Name.PositionY, -20);
  EXPECT_EQ(u1.Name.Rotation, 450);
  EXPECT_EQ(u1.Name.IsVisible, 0);
  EXPECT_EQ(u1.Name.Height, 1000);
  EXPECT_EQ(u1.Value.PositionX, 30);
  EXPECT_EQ(u1.Value.IsVisible, 1);

  // The instance walk visits every sibling: "other" named U2 comes first.
  EXPECT_EQ(f.Module(1).Flipped, 1);
  EXPECT_EQ(f.Module(1).CompType, "SOIC");
  // Without refDesRef: the definition's name, no attributes, and only an
  // instance of that name.
  THPCBModule& unnamed = f.Module(4);
  EXPECT_EQ(unnamed.Name.Text, "SO8");
  EXPECT_EQ(unnamed.Value.Text, "from the definition name");
  EXPECT_EQ(unnamed.CompType, "SO_8");
  EXPECT_EQ(unnamed.Name.IsVisible, 0);
}

TEST(LoaderPatterns, PinMapsNameThePadsOfTheirComponentType) {
  PatternsFixture f;
  // Pairs (padNum, partner of any name); a trailing padNum is ignored; both
  // pads numbered 2 take the name.
  EXPECT_EQ(f.PadNames(0), (std::vector<std::string>{"A1", "A2", "A2", "P"}));
  EXPECT_EQ(f.PadNames(1), (std::vector<std::string>{"A1", "A2", "A2", "P"}));
  // compRef is not validated, the definitions' names are.
  EXPECT_EQ(f.PadNames(2), (std::vector<std::string>{"P", "P", "P", "P"}));
  EXPECT_EQ(f.PadNames(3), (std::vector<std::string>{"P", "P", "P", "Q"}));
  // Vias keep their style name.
  EXPECT_EQ(f.Module(0).Objects[4]->Name.Text, "P");
  // Two placements of one definition own separate pads.
  EXPECT_NE(f.Module(0).Objects[0].get(), f.Module(1).Objects[0].get());
}

TEST(LoaderPatterns, GraphicsVariants) {
  PatternsFixture f;
  // No patternGraphicsNameRef: the first variant, GraphicsName empty.
  THPCBModule& v = f.Module(6);
  EXPECT_EQ(v.GraphicsName, "");
  ASSERT_EQ(v.Objects.size(), 2u);
  EXPECT_EQ(v.Objects[0]->PositionX, 10);
  EXPECT_EQ(v.Objects[1]->ObjectKind, 'L');

  struct Case {
    const char* nameRef;
    std::size_t pads;
  };
  for (const Case& c : {Case{"Second", 2}, Case{"Third", 0}}) {
    LoaderFixture g{kBoard};
    pugi::xml_node def =
        g.root.child("library").find_child_by_attribute("patternDefExtended", "Name", "VARIANTS");
    def.prepend_child("patternGraphicsNameRef").append_attribute("Name") = c.nameRef;
    auto module = g.loader->CreateModule(def);
    EXPECT_EQ(module->GraphicsName, c.nameRef);
    EXPECT_EQ(module->Objects.size(), c.pads) << c.nameRef;
  }
}

TEST(LoaderPatterns, GraphicsReferencesSeekTheAttributeWithTheCurrentText) {
  LoaderFixture f(R"(
(library "l" (patternDef "D" (originalName "D")))
(netlist "n" (compInst "R1" (compValue "1k")))
(pcbDesign "b" (multiLayer
  (pattern (patternRef "D") (refDesRef "R1") (patternGraphicsNameRef " Primary ")
    (attr "RefDes" "R1" (pt 9 9))
    (patternGraphicsRef (patternGraphicsNameRef "Other") (attr "RefDes" "R1" (pt 7 7)))
    (patternGraphicsRef (patternGraphicsNameRef "Primary")
      (attr "RefDes" "R1" (pt 1 1))
      (attr "Value" "1k" (pt 2 2))
      (attr "Value" "" (pt 3 3))))
)))");
  f.loader->ReadMultiLayer(f.At("pcbDesign/multiLayer"));
  auto& m = static_cast<THPCBModule&>(*f.board.Objects.at(0));
  EXPECT_EQ(m.Name.PositionX, 10);
  // "Value " with the value text still empty matches no trimmed attribute name.
  EXPECT_EQ(m.Value.PositionX, 0);
  EXPECT_EQ(m.Value.Text, "1k");
}

TEST(LoaderPatterns, BottomSideFootprintsAreFlippedAfterNets) {
  LoaderFixture f(kBoard);
  f.loader->Load();
  auto& u2 = static_cast<THPCBModule&>(*f.board.Objects.at(1));
  EXPECT_EQ(u2.KiCadLayer, 20);
  EXPECT_EQ(u2.Objects[0]->PositionX, -100);
  EXPECT_EQ(u2.Objects[5]->KiCadLayer, 20);  // the silk line of layer 6
  // Every pad of style "P" has its own shapes: flipping U2 leaves U1 on top.
  auto& u1 = static_cast<THPCBModule&>(*f.board.Objects.at(0));
  const auto firstShape = [](THPCBModule& m) -> THPCBPadShape& {
    return *static_cast<THPCBPad&>(*m.Objects.at(0)).Shapes.at(0);
  };
  EXPECT_EQ(firstShape(u2).KiCadLayer, 0);
  EXPECT_EQ(firstShape(u1).KiCadLayer, 15);
  EXPECT_EQ(firstShape(u1).Width, firstShape(u2).Width);
}

TEST(LoaderPatterns, PinMapNumbersAreReadOnlyForFootprintsWithPads) {
  const std::string library = R"(
(library "l"
  (padStyleDef "P")
  (patternDef "WITH" (originalName "WITH") (multiLayer (pad (padNum 1) (padStyleRef "P"))))
  (patternDef "WITHOUT" (originalName "WITHOUT") (multiLayer (via (pt 0 0))))
  (compDef "WITH" (attachedPattern (patternName "WITH") (padPinMap (padNum x) (compPinRef "A"))))
  (compDef "WITHOUT" (attachedPattern (patternName "WITHOUT") (padPinMap (padNum x) (compPinRef "A"))))
))";
  {
    LoaderFixture f(library + "(pcbDesign \"b\" (multiLayer (pattern (patternRef \"WITHOUT\"))))");
    EXPECT_NO_THROW(f.loader->Load());
  }
  LoaderFixture f(library + "(pcbDesign \"b\" (multiLayer (pattern (patternRef \"WITH\"))))");
  try {
    f.loader->Load();
    FAIL() << "no error";
  } catch (const pcad::Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "library/compDef 1/attachedPattern/padPinMap/padNum: \" x\" is not an integer");
  }
}

}  // namespace
}  // namespace velmora::board
