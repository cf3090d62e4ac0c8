// Patterns and components: definitions, graphics variants, placement,
// reference and value texts, the netlist's component instances and pin maps.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "LoaderReference.h"
#include "board/FootprintTextFrame.h"
#include "board/PCBComponents.h"
#include "board/THPCBCutout.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBPad.h"
#include "board/THPCBPolygon.h"
#include "board/THPCBVia.h"
#include "kicad/legacy/ModuleRecords.h"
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
      if (o->ObjectKind == Kind::Pad) names.push_back(o->Name.Text);
    }
    return names;
  }
};

TEST(LoaderPatterns, PlacesOneModulePerFoundPatternAndReportsTheRest) {
  PatternsFixture f;
  ASSERT_EQ(f.board.Objects.size(), 8u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(f.board.Objects[i]->ObjectKind, Kind::Module) << i;
  EXPECT_EQ(f.board.Objects[7]->ObjectKind, Kind::Via);  // the free pad yields nothing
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
  EXPECT_EQ(v.Objects[1]->ObjectKind, Kind::Line);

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

// A keep-out in a footprint's multiLayer (on all its layers) is not read: the
// first is warned about by its place, once for the whole board.
TEST(LoaderPatterns, MultiLayerKeepOutsAreLeftOutAndTheFirstIsWarnedAbout) {
  LoaderFixture f(R"(
(library "l"
  (padStyleDef "P" (holeDiam 1) (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 5) (shapeHeight 5)))
  (patternDef "D" (originalName "D")
    (multiLayer
      (pad (padNum 1) (padStyleRef "P") (pt 0 0))
      (polyKeepOut (pcbPoly (pt 0 0) (pt 10 0) (pt 10 10)))
      (polyKeepOut (pcbPoly (pt 0 0) (pt 20 0) (pt 20 20))))))
(pcbDesign "b" (multiLayer
  (pattern (patternRef "D") (refDesRef "R1") (pt 0 0))
  (pattern (patternRef "D") (refDesRef "R2") (pt 100 0))
)))");
  f.loader->ReadMultiLayer(f.At("pcbDesign/multiLayer"));
  ASSERT_EQ(f.board.Objects.size(), 2u);
  for (const auto& object : f.board.Objects) {
    const auto& module = static_cast<const THPCBModule&>(*object);
    ASSERT_EQ(module.Objects.size(), 1u);
    EXPECT_EQ(module.Objects[0]->ObjectKind, Kind::Pad);
  }
  EXPECT_EQ(f.diagnostics.Messages(),
            (std::vector<std::string>{
                "library/patternDef/multiLayer/polyKeepOut 1: the footprint's keep-out on all "
                "layers is left out of the KiCad files (other such keep-outs are not "
                "reported)"}));
}

TEST(LoaderPatterns, AnAttributeMissedByItsTextIsStillPlacedForTheNativeFiles) {
  // Another exporter writes the attribute's value apart from its name, so the
  // lookup by "RefDes R1" misses; the legacy fields keep their defaults, and
  // the placement of the first attribute of that name is kept beside them,
  // shown only when the design says so.
  LoaderFixture f(R"(
(library "l" (patternDef "D" (originalName "D")))
(netlist "n" (compInst "R1" (compValue "1k")))
(pcbDesign "b" (multiLayer
  (pattern (patternRef "D") (refDesRef "R1") (patternGraphicsNameRef "Primary")
    (patternGraphicsRef (patternGraphicsNameRef "Primary")
      (attr "RefDes" "" (pt 1 2) (isVisible True) (justify LowerLeft))
      (attr "Value" "" (pt 3 4))))
)))");
  f.loader->ReadMultiLayer(f.At("pcbDesign/multiLayer"));
  auto& m = static_cast<THPCBModule&>(*f.board.Objects.at(0));
  EXPECT_EQ(m.Name.PositionX, 0);
  const PlacedFootprintText reference = PlacedReference(m);
  EXPECT_EQ(reference.text.Text, "R1");
  EXPECT_EQ(reference.text.PositionX, 10);
  EXPECT_EQ(reference.text.PositionY, -20);
  EXPECT_EQ(reference.text.IsVisible, 1);
  EXPECT_EQ(reference.justify, "LowerLeft");
  const PlacedFootprintText value = PlacedValue(m);
  EXPECT_EQ(value.text.Text, "1k");
  EXPECT_EQ(value.text.PositionX, 30);
  EXPECT_EQ(value.text.IsVisible, 0);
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
  const auto firstShape = [](THPCBModule& m) -> const THPCBPadShape& {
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

// Later placements of a definition are copies of the first: they must equal a
// footprint read afresh from the document, object by object, and own their
// objects. A footprint with a copper pour is read anew for each placement, so
// each placement's pour draws its own time stamp.
constexpr const char* kRepeated = R"(
(library "lib"
  (padStyleDef "P" (holeDiam 1.5)
    (padShape (layerNumRef 1) (padShapeType Rect) (shapeWidth 5) (shapeHeight 6))
    (padShape (layerNumRef 2) (padShapeType Ellipse) (shapeWidth 7) (shapeHeight 7)))
  (viaStyleDef "V" (holeDiam 1) (viaShape (layerNumRef 1) (shapeWidth 3) (shapeHeight 3)))
  (textStyleDef "S" (font (fontHeight 50) (strokeWidth 5)))
  (patternDef "ALL" (originalName "ALL")
    (multiLayer
      (pad (padNum 7) (padStyleRef "P") (pt 10 -20) (rotation 90.0))
      (via (viaStyleRef "V") (pt 3 4) (netNameRef "GND")))
    (layerContents (layerNumRef 6)
      (line (pt 0 0) (pt 10 5) (width 2) (netNameRef "N"))
      (arc (pt 5 5) (radius 4) (startAngle 30.0) (sweepAngle 90.0) (width 1))
      (triplePointArc (pt 1 1) (pt 3 1) (width 1))
      (text (pt 2 2) "T" (textStyleRef "S") (rotation 90.0) (value "hello"))
      (attr "Type" "" (textStyleRef "S"))
      (pcbPoly (pt 0 0) (pt 10 0) (pt 10 10))
      (polyCutOut (pcbPoly (pt 1 1) (pt 2 1) (pt 2 2)))
      (polyKeepOut (pcbPoly (pt 3 3) (pt 6 3) (pt 6 6)))))
  (patternDef "POUR" (originalName "POUR")
    (multiLayer (pad (padNum 1) (padStyleRef "P")))
    (layerContents (layerNumRef 1)
      (copperPour95 (pourType SolidPour) (netNameRef "GND") (width 1) (pourSpacing 2)
        (pcbPoly (pt 0 0) (pt 40 0) (pt 40 40) (pt 0 40))
        (island (islandOutline (pt 0 0) (pt 40 0) (pt 40 40) (pt 0 40))))))
)
(pcbDesign "b"
  (multiLayer
    (pattern (patternRef "ALL") (pt 100 100))
    (pattern (patternRef "POUR") (pt 0 0))
    (pattern (patternRef "ALL") (pt 200 100))
    (pattern (patternRef "POUR") (pt 0 0))
    (pattern (patternRef "ALL") (pt 300 100) (isFlipped True))
  )
)
)";

// The module's records and the fields its records leave out.
std::string Describe(THPCBModule& module) {
  std::string text;
  kicad::legacy::WriteModule(module, text);
  for (const auto& object : module.Objects) {
    text += std::string(typeid(*object).name()) + ' ' + std::to_string(object->PCadLayer) + ' ' +
            std::to_string(object->TimeStamp) + ' ' + object->NetName + '\n';
    if (auto* pad = dynamic_cast<THPCBPad*>(object.get())) {
      text += std::to_string(pad->PadNumber) + ' ' + std::to_string(pad->HoleDiameter) + '\n';
      for (const auto& shape : pad->Shapes) {
        text += shape->ShapeType + ' ' + std::to_string(shape->PCadLayer) + ' ' +
                std::to_string(shape->KiCadLayer) + ' ' + std::to_string(shape->Width) + '\n';
      }
    }
    if (auto* polygon = dynamic_cast<THPCBPolygon*>(object.get())) {
      text += std::to_string(polygon->Outline.size()) + ' ' +
              std::to_string(polygon->FillLines.size()) + '\n';
    }
    if (auto* cutout = dynamic_cast<THPCBCutout*>(object.get())) {
      text += std::to_string(cutout->Outline.size()) + ' ' +
              std::to_string(cutout->Outline.at(1)->EndX) + '\n';
    }
  }
  return text;
}

TEST(LoaderPatterns, RepeatedPlacementsEqualAFreshRead) {
  LoaderFixture placed(kRepeated);
  placed.loader->ReadMultiLayer(placed.At("pcbDesign/multiLayer"));
  ASSERT_EQ(placed.board.Objects.size(), 5u);
  const auto module = [&](std::size_t i) -> THPCBModule& {
    return static_cast<THPCBModule&>(*placed.board.Objects.at(i));
  };

  LoaderFixture fresh(kRepeated);
  auto read = fresh.loader->CreateModule(
      fresh.At("library").find_child_by_attribute("patternDef", "Name", "ALL"));
  const auto readAt = [&](const THPCBModule& at) {
    read->PositionX = at.PositionX;
    read->PositionY = at.PositionY;
    return Describe(*read);
  };
  // pad, via, line, 2 arcs, text, polygon, cutout, keep-out
  EXPECT_EQ(module(0).Objects.size(), 9u);
  for (std::size_t i : {0u, 2u}) EXPECT_EQ(Describe(module(i)), readAt(module(i))) << i;
  EXPECT_EQ(module(2).PositionX, 2000);
  EXPECT_EQ(module(2).Name.Height, read->Name.Height);  // from the "Type" attribute

  // The copies own their objects: flipping the last leaves the others alone.
  FlipModule(module(4));
  EXPECT_EQ(Describe(module(2)), readAt(module(2)));
  EXPECT_NE(Describe(module(4)), readAt(module(4)));

  // Each placement of the pour footprint has its own stamp on its pour and fill.
  std::vector<std::int32_t> stamps;
  for (std::size_t i : {1u, 3u}) {
    for (const auto& object : module(i).Objects) {
      if (object->ObjectKind != Kind::CopperPour) continue;
      auto& pour = static_cast<THPCBPolygon&>(*object);
      ASSERT_FALSE(pour.FillLines.empty());
      EXPECT_EQ(pour.FillLines.front().TimeStamp, pour.TimeStamp);
      stamps.push_back(pour.TimeStamp);
    }
  }
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_NE(stamps[0], stamps[1]);
}

// kRepeated's library with a component, and more placements than the first
// stretch read ahead on several threads: the later ones, copies of a template
// by then, are read ahead, among them one with a doubtful number, one whose
// component gives pin names, pours (never from a template) and, last when
// failing, one that fails; so are the vias, one of them doubtful and one the
// first of its style.
std::string ManyPlacements(bool failing) {
  std::string text = kRepeated;
  text.resize(text.find("(pcbDesign"));
  text.insert(text.rfind(')'),
              R"((viaStyleDef "W" (holeDiam 2) (viaShape (layerNumRef 2) (shapeWidth 4)))
  (compDef "C" (attachedPattern (patternName "ALL")
    (padPinMap (padNum 7) (compPinRef "X")))))");
  text += "(netlist \"n\" (compInst \"U700\" (compRef \"C\") (compValue \"1k\")))\n";
  text += "(pcbDesign \"b\" (multiLayer\n";
  text += "(pattern (patternRef \"ALL\") (pt 1 1))\n";
  text += "(pattern (patternRef \"POUR\") (pt 0 0))\n";
  for (int i = 0; i < 600; ++i) {
    text += std::string("(via (viaStyleRef \"") + (i == 580 ? "W" : "V") + "\") (pt " +
            (i == 550 ? "x" : "5") + " 5) (netNameRef \"N" + std::to_string(i) + "\"))\n";
  }
  for (int i = 0; i < 800; ++i) {
    const std::string n = std::to_string(i);
    const std::string pt = i == 650 || i == 720 ? "x 1" : n + " 0";
    text += "(pattern (patternRef \"" + std::string(i % 97 == 0 ? "POUR" : "ALL") +
            "\") (refDesRef \"U" + n + "\") (pt " + pt + ") (rotation 90.0)" +
            " (patternGraphicsNameRef \"Primary\") (patternGraphicsRef" +
            " (patternGraphicsNameRef \"Primary\")" + " (attr \"RefDes U" + n +
            "\" (pt 1 2) (textStyleRef \"S\")) (attr \"Value\" (pt 3 4)) (attr \"Part " + n +
            "\")))\n";
  }
  if (failing) text += "(pattern (patternRef \"ALL\") (rotation x))\n";
  return text + "))\n";
}

// On several threads the placed patterns are read ahead and the objects of
// copied footprints, with their pin names, come once the multiLayer is
// walked: the footprints, the warnings, the first error and the footprint
// the load goes on with must be those of one thread. The second placement of
// "WITH" takes a pin map with a wrong number from its instance's component.
TEST(LoaderPatterns, SeveralThreadsGiveTheFootprintsWarningsAndErrorOfOne) {
  const std::string wrongPinMap = R"(
(library "l"
  (padStyleDef "P")
  (patternDef "WITH" (originalName "WITH") (multiLayer (pad (padNum 1) (padStyleRef "P"))))
  (patternDef "WITHOUT" (originalName "WITHOUT") (multiLayer (via (pt 0 0))))
  (compDef "BAD" (attachedPattern (patternName "WITH") (padPinMap (padNum x) (compPinRef "A")))))
(netlist "n" (compInst "U2" (compRef "BAD")) (compInst "U4" (compRef "BAD")))
(pcbDesign "b" (multiLayer
  (pattern (patternRef "WITHOUT") (refDesRef "U3"))
  (pattern (patternRef "WITHOUT") (refDesRef "U4"))
  (pattern (patternRef "WITH") (refDesRef "U1"))
  (pattern (patternRef "MISSING"))
  (pattern (patternRef "WITH") (refDesRef "U2"))))
)";
  const std::string many = ManyPlacements(false);
  const std::string failing = ManyPlacements(true);
  for (const std::string& text :
       {std::string(kBoard), std::string(kRepeated), wrongPinMap, many, failing}) {
    std::string results[2];
    for (const unsigned threads : {1u, 4u}) {
      LoaderFixture f(text, threads);
      std::string& result = results[threads == 4];
      try {
        f.loader->ReadMultiLayer(f.At("pcbDesign/multiLayer"));
      } catch (const pcad::Error& e) {
        result = std::string("error ") + e.what() + "\n";
      }
      for (const auto& object : f.board.Objects) {
        if (auto* via = dynamic_cast<THPCBVia*>(object.get())) {
          result += "via " + via->Name.Text + ' ' + via->NetName + ' ' +
                    std::to_string(via->PositionX) + ' ' + std::to_string(via->HoleDiameter) + ' ' +
                    std::to_string(via->Shapes.size()) + '\n';
        }
        if (object->ObjectKind != Kind::Module) continue;
        auto& module = static_cast<THPCBModule&>(*object);
        result += module.CompType + ' ' + module.Value.Text + '\n' + Describe(module);
      }
      for (const std::string& message : f.diagnostics.Messages()) result += message + '\n';
      result += f.loader->StatusText();
      // (A failed load leaves it to the footprint that failed, gone with the error.)
      if (f.loader->CurrentModule && !result.starts_with("error")) {
        result += "\ncurrent " + Describe(*f.loader->CurrentModule);
      }
    }
    EXPECT_EQ(results[0], results[1]);
    if (text == wrongPinMap) {
      EXPECT_TRUE(results[1].starts_with("error library/compDef/attachedPattern/padPinMap/padNum"))
          << results[1];
      EXPECT_NE(results[1].find("MISSING"), std::string::npos) << results[1];
    }
    if (text == failing) {
      EXPECT_TRUE(results[1].starts_with("error pcbDesign/multiLayer/pattern 803/rotation"))
          << results[1].substr(0, 200);
    }
    if (text == many || text == failing) {
      // The doubtful via's number is reported, the pattern's later one of the same kind not.
      EXPECT_NE(results[1].find("multiLayer/via 551/pt"), std::string::npos);
      EXPECT_EQ(results[1].find("pattern 653/pt"), std::string::npos);
      EXPECT_NE(results[1].find("C 1k"), std::string::npos);  // U700's component
      EXPECT_NE(results[1].find("via W N580 "), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace velmora::board
