// Pads and vias with their styles and shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoaderReference.h"
#include "pcad/Error.h"

namespace velmora::board {
namespace {

using testing::LoaderFixture;

// Feeds one small library and board text to ReadPad and ReadVia and checks the resulting names,
// positions, holes and shapes. PadsFixture collects the multiLayer children in document order and
// the tests pick them by index, so inserting or reordering a pad or via here shifts the indices
// used below. Plain lengths come back multiplied by ten, and Y changes sign. The last test builds
// its own documents instead, because it needs reads that fail.
constexpr const char* kStyles = R"(
(library "lib"
  (viaStyleDef "BEFORE" (holeDiam 1))
  (padStyleDef "P"
    (holeDiam 3.2)
    (padShape (layerNumRef 1) (padShapeType Ellipse) (shapeWidth 6) (shapeHeight 7))
    (padShape (layerType Signal) (padShapeType Ellipse) (shapeWidth 6) (shapeHeight 6))
    (otherShape (layerNumRef 3) (padShapeType Rect) (shapeWidth 6) (shapeHeight 6))
    (padShape (layerNumRef 2) (padShapeType Thrm4_45) (shapeWidth 6) (shapeHeight 6))
    (padShape (layerNumRef 4) (padShapeType  Rect) (shapeWidth 1mm) (shapeHeight 2 mm))
    (padShape (layerNumRef 28) (padShapeType Oval) (shapeWidth 1) (shapeHeight 1))
  )
  (padStyleDef "P" (holeDiam 99))
  (padStyleDef "p" (holeDiam 5))
  (padStyleDef "T  " (holeDiam 7))
  (padStyleDef "POLY"
    (padShape (layerNumRef 1) (padShapeType Polygon)
      (shapeOutline (pt -3 -2) (pt 3 -2) (pt 3 2) (pt -3 2)))
    (padShape (layerNumRef 1) (padShapeType Polygon)
      (shapeOutline (pt 1 1) (pt 2 3)))
    (padShape (layerNumRef 1) (padShapeType Polygon))
    (padShape (layerNumRef 1) (padShapeType polygon) (shapeWidth 5) (shapeHeight 5))
  )
  (viaStyleDef "V"
    (holeDiam 2)
    (viaShape (layerNumRef 1) (viaShapeType Thrm4_45) (shapeWidth 4) (shapeHeight 5))
    (viaShape (layerType Plane) (viaShapeType Ellipse) (shapeWidth 4) (shapeHeight 4))
    (viaShape (layerNumRef 2) (shapeWidth 6) (shapeHeight 6))
  )
  (textStyleDef "LATER" (holeDiam 8))
)
(pcbDesign "b"
  (multiLayer
    (pad (padNum 3) (padStyleRef "P") (pt 10 -20) (rotation 45.5))
    (pad (padStyleRef "p"))
    (pad (padStyleRef "  T  "))
    (pad (padStyleRef "POLY"))
    (pad (padStyleRef "V"))
    (pad (padStyleRef "LATER"))
    (pad (padStyleRef "BEFORE"))
    (via (viaStyleRef "  V ") (pt 1 2) (netNameRef " GND "))
    (via (viaStyleRef "NONE"))
  )
)
)";

struct PadsFixture : LoaderFixture {
  PadsFixture() : LoaderFixture(kStyles) {
    for (pugi::xml_node e = At("pcbDesign/multiLayer").first_child(); e; e = e.next_sibling()) {
      elements.push_back(e);
    }
  }
  // Index i is the i-th child of multiLayer: 0 to 6 are the pads, 7 and 8 the vias. The nodes are
  // handles into the fixture's document, so they must not be used after it is gone.
  std::vector<pugi::xml_node> elements;
};

TEST(LoaderPads, ReadsNumberPlaceRotationAndTheFirstStyleOfItsName) {
  PadsFixture f;
  auto pad = f.loader->ReadPad(f.elements[0]);
  EXPECT_EQ(pad->ObjectKind, Kind::Pad);
  EXPECT_EQ(pad->Name.Text, "P");
  EXPECT_EQ(pad->PadNumber, 3);
  // Coordinates are scaled by ten and Y is negated: (pt 10 -20) becomes 100, 200.
  EXPECT_EQ(pad->PositionX, 100);
  EXPECT_EQ(pad->PositionY, 200);
  // Rotation is held in tenths of a degree, so 45.5 becomes 455.
  EXPECT_EQ(pad->Rotation, 455);
  // 3.2 times ten, from the first "P" style; the later duplicate with holeDiam 99 must not win.
  EXPECT_EQ(pad->HoleDiameter, 32);
  struct Shape {
    const char* type;
    std::int32_t pcadLayer, kicadLayer, width, height;
  };
  // layerType shapes and other element names are skipped; an unknown type is 0 x 0;
  // layer 28 has no table entry.
  const std::vector<Shape> expected = {
      {"Ellipse", 1, 15, 60, 70},
      {"Thrm4_45", 2, 0, 0, 0},
      {"Rect", 4, 23, 394, 787},
      {"Oval", 28, 24, 10, 10},
  };
  // Fatal on a mismatch, since the loop below indexes Shapes by the expected positions. In the
  // table, 1mm is 39.37 mil, giving 394 after scaling and rounding, and 2 mm gives 787 with or
  // without the blank before the unit.
  ASSERT_EQ(pad->Shapes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const THPCBPadShape& s = *pad->Shapes[i];
    EXPECT_EQ(s.ShapeType, expected[i].type) << i;
    EXPECT_EQ(s.PCadLayer, expected[i].pcadLayer) << i;
    EXPECT_EQ(s.KiCadLayer, expected[i].kicadLayer) << i;
    EXPECT_EQ(s.Width, expected[i].width) << i;
    EXPECT_EQ(s.Height, expected[i].height) << i;
  }
}

TEST(LoaderPads, StyleNamesAreExactAndTheWalkIgnoresElementNames) {
  PadsFixture f;
  struct Case {
    std::size_t element;
    const char* name;
    std::int32_t hole;
  };
  const Case cases[] = {
      {1, "p", 50},      // case-sensitive: not the "P" style
      {2, "T  ", 70},    // trailing blanks kept
      {4, "V", 20},      // a via style after the pad styles is found as well
      {5, "LATER", 80},  // and so is any later element of the library
      {6, "BEFORE", 0},  // but nothing before the first padStyleDef
  };
  for (const Case& c : cases) {
    auto pad = f.loader->ReadPad(f.elements[c.element]);
    EXPECT_EQ(pad->Name.Text, c.name);
    EXPECT_EQ(pad->HoleDiameter, c.hole) << c.name;
    // None of these pads has a padNum, which reads as 0 rather than as an error.
    EXPECT_EQ(pad->PadNumber, 0);
  }
}

// The origin counts as part of the extent. The points (1,1) and (2,3) span only 1 by 2 between
// themselves, but from (0,0) they reach 2 by 3, hence 20 by 30. A Polygon without an outline gets
// 0 by 0.
TEST(LoaderPads, PolygonShapesMeasureTheirOutlineFromTheOrigin) {
  PadsFixture f;
  auto pad = f.loader->ReadPad(f.elements[3]);
  ASSERT_EQ(pad->Shapes.size(), 4u);
  EXPECT_EQ(pad->Shapes[0]->Width, 60);
  EXPECT_EQ(pad->Shapes[0]->Height, 40);
  EXPECT_EQ(pad->Shapes[1]->Width, 20);
  EXPECT_EQ(pad->Shapes[1]->Height, 30);
  EXPECT_EQ(pad->Shapes[2]->Width, 0);
  EXPECT_EQ(pad->Shapes[2]->Height, 0);
  // The type is matched by case, so this shape counts as unknown and its explicit 5 by 5 is
  // dropped.
  EXPECT_EQ(pad->Shapes[3]->Width, 0);  // "polygon" is not "Polygon"
}

TEST(LoaderPads, ViasTrimTheirStyleAndReadShapesOfAnyType) {
  PadsFixture f;
  auto via = f.loader->ReadVia(f.elements[7]);
  EXPECT_EQ(via->ObjectKind, Kind::Via);
  // "  V " loses its blanks on both sides, whereas a pad's style reference keeps the trailing
  // ones.
  EXPECT_EQ(via->Name.Text, "V");
  EXPECT_EQ(via->NetName, "GND");
  EXPECT_EQ(via->PositionX, 10);
  EXPECT_EQ(via->PositionY, -20);
  EXPECT_EQ(via->Rotation, 0);
  EXPECT_EQ(via->HoleDiameter, 20);
  // The layerType shape is skipped, leaving two of three. Unlike a pad shape, a via shape keeps
  // its stated size with type Thrm4_45 or with no type at all.
  ASSERT_EQ(via->Shapes.size(), 2u);
  EXPECT_EQ(via->Shapes[0]->ShapeType, "Thrm4_45");
  EXPECT_EQ(via->Shapes[0]->Width, 40);
  EXPECT_EQ(via->Shapes[0]->Height, 50);
  EXPECT_EQ(via->Shapes[1]->ShapeType, "");
  EXPECT_EQ(via->Shapes[1]->KiCadLayer, 0);
  EXPECT_EQ(via->Shapes[1]->Width, 60);

  // An unknown style is no error: the via is still returned, with no hole and no shapes.
  auto missing = f.loader->ReadVia(f.elements[8]);
  EXPECT_EQ(missing->NetName, "");
  EXPECT_EQ(missing->HoleDiameter, 0);
  EXPECT_TRUE(missing->Shapes.empty());
}

TEST(LoaderPads, BadNumbersNameTheirElement) {
  struct Case {
    const char* text;
    const char* path;
  };
  // The first pad of the second case must load, so a blank after the digits is accepted while a
  // leading plus sign is not. The path carries a position, as in "pad 2", when siblings share the
  // name. The third number is too large once scaled: 9999999990 does not fit in 32 bits.
  const Case cases[] = {
      {"(pad (padNum 1.5))", "pcbDesign/multiLayer/pad/padNum"},
      {"(pad (padNum 1 ))(pad (rotation +90))", "pcbDesign/multiLayer/pad 2/rotation"},
      {"(pad (pt 999999999 0))", "pcbDesign/multiLayer/pad/pt"},
      {"(via (viaStyleRef \"S\"))", "library/viaStyleDef/viaShape/layerNumRef"},
  };
  for (const Case& c : cases) {
    // Style "S" has a bad layer number in all four documents, yet only the via case reports it,
    // because a style is read when something refers to it.
    LoaderFixture f(std::string("(library \"l\" (viaStyleDef \"S\" (viaShape (layerNumRef x))))"
                                "(pcbDesign \"b\" (multiLayer ") +
                    c.text + "))");
    try {
      pugi::xml_node multiLayer = f.At("pcbDesign/multiLayer");
      for (pugi::xml_node e = multiLayer.first_child(); e; e = e.next_sibling()) {
        if (std::string_view(e.name()) == "pad") f.loader->ReadPad(e);
        if (std::string_view(e.name()) == "via") f.loader->ReadVia(e);
      }
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const pcad::Error& e) {
      // rfind from position 0 tests for a prefix. The added ": " makes the path match in full, so
      // "pad" cannot pass for "pad 2".
      EXPECT_EQ(std::string(e.what()).rfind(std::string(c.path) + ": ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace velmora::board
