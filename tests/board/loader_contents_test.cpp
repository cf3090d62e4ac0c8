// Layer contents: lines, texts, arcs, polygons, cutouts, copper pours, the
// "Type" attribute and the progress texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardOutputSupport.h"
#include "LoaderReference.h"
#include "board/THPCBArc.h"
#include "board/THPCBCopperPour.h"
#include "board/THPCBCutout.h"
#include "board/THPCBLine.h"
#include "board/THPCBModule.h"
#include "board/THPCBText.h"
#include "pcad/Error.h"

namespace velmora::board {
namespace {

using testing::LoaderFixture;

// Loads the board text and returns its top-level objects.
struct ContentsFixture : LoaderFixture {
  // The library text goes ahead of pcbDesign in the same document, so a text style defined there
  // can be found when the contents refer to it. The layers are read one by one through
  // ReadLayerContents and not through Load, which is why the tests see coordinates that have not
  // been moved onto the sheet.
  explicit ContentsFixture(const std::string& contents, const std::string& library = "")
      : LoaderFixture("(library \"l\" " + library + ")(pcbDesign \"b\" " + contents + ")") {
    // The step to the next element takes a sibling of whatever name, so everything after the first
    // layerContents is handed to the reader as well. Contents given to this fixture should hold
    // nothing but layerContents elements.
    for (pugi::xml_node e = At("pcbDesign").child("layerContents"); e; e = e.next_sibling()) {
      loader->ReadLayerContents(e, board.Objects);
    }
  }
  // The cast is unchecked: the caller must know the kind of object i, and several tests compare
  // ObjectKind right after the call. An index past the end throws from at() instead of reading
  // beyond the vector.
  template <class T>
  T& Object(std::size_t i) {
    return static_cast<T&>(*board.Objects.at(i));
  }
};

// Coordinates and widths come out at ten board units to a mil, with Y negated because the board's
// Y grows downwards.
TEST(LoaderContents, LinesTakeTheLayerAndTheElementAfterTheFirstPoint) {
  ContentsFixture f(R"(
(layerContents (layerNumRef 6)
  (line (pt 1 2) (pt 3 4) (width 0.5) (netNameRef " N1 "))
  (line (pt 1 2) (other 5 6) (pt 3 4))
  (line (width 1))
  (unknown (pt 1 1))
)
(layerContents (layerNumRef 40) (line (pt 0 0) (pt 1 0)))
(layerContents (line (pt 0 0) (pt 1 0)))
)");
  // The four are the three lines on layer 6, the one without points included, and the line on
  // layer 40. The unknown element and the layer without a number add nothing.
  ASSERT_EQ(f.board.Objects.size(), 4u);
  // Worked through: (pt 1 2) becomes (10, -20), (pt 3 4) becomes (30, -40) and a width of 0.5 mil
  // becomes 5. The blanks around the net name are dropped.
  auto& a = f.Object<THPCBLine>(0);
  EXPECT_EQ(a.ObjectKind, Kind::Line);
  EXPECT_EQ(a.PCadLayer, 6);
  EXPECT_EQ(a.KiCadLayer, 21);
  EXPECT_EQ(a.PositionX, 10);
  EXPECT_EQ(a.PositionY, -20);
  EXPECT_EQ(a.EndX, 30);
  EXPECT_EQ(a.EndY, -40);
  EXPECT_EQ(a.Width, 5);
  EXPECT_EQ(a.NetName, "N1");
  // The end is the element that follows the first pt, whatever its name: (other 5 6) gives (50,
  // -60), and the later (pt 3 4) has no effect.
  auto& b = f.Object<THPCBLine>(1);
  EXPECT_EQ(b.EndX, 50);
  EXPECT_EQ(b.EndY, -60);
  // A line without a pt is still kept, with both ends at zero and its width read as usual.
  auto& c = f.Object<THPCBLine>(2);
  EXPECT_EQ(c.PositionX, 0);
  EXPECT_EQ(c.EndX, 0);
  EXPECT_EQ(c.Width, 10);
  // A layer without a table entry; a layerContents without layerNumRef is
  // skipped, with a warning naming it.
  EXPECT_EQ(f.Object<THPCBLine>(3).KiCadLayer, 24);
  // The number in the path counts elements of the same name from one, so the third layerContents
  // is named although it is the one that yields no object.
  EXPECT_EQ(f.diagnostics.Messages(),
            std::vector<std::string>{
                "pcbDesign/layerContents 3: no layerNumRef; what it holds is left out"});
}

TEST(LoaderContents, TextsCarryTheirPlaceTwiceAndTheirStyle) {
  ContentsFixture f(R"(
(layerContents (layerNumRef 7)
  (text (pt 1000 2000) "Hello  world" (rotation 90.0) (isFlipped True) (textStyleRef "S"))
  (text (isFlipped False))
)
)",
                    R"((textStyleDef "S" (font (fontHeight 50) (strokeWidth 5))))");
  // The place is stored both on the text object and in its Name, and the two must agree. The
  // double blank inside the text has to survive, so the string must not be normalised on the way
  // in.
  auto& t = f.Object<THPCBText>(0);
  EXPECT_EQ(t.ObjectKind, Kind::Text);
  EXPECT_EQ(t.KiCadLayer, 20);
  EXPECT_EQ(t.PositionX, 10000);
  EXPECT_EQ(t.PositionY, -20000);
  EXPECT_EQ(t.Name.PositionX, 10000);
  EXPECT_EQ(t.Name.PositionY, -20000);
  // Angles are kept in tenths of a degree: 90.0 becomes 900.
  EXPECT_EQ(t.Rotation, 900);
  EXPECT_EQ(t.Name.Text, "Hello  world");
  EXPECT_EQ(t.Name.Mirror, 1);
  EXPECT_EQ(t.Name.IsVisible, 1);
  // The style's height 50 and stroke 5 are mils and scale by ten like coordinates. They come from
  // the textStyleDef in the library, found through textStyleRef.
  EXPECT_EQ(t.Name.Height, 500);
  EXPECT_EQ(t.Name.StrokeWidth, 50);
  // With no string, place or style the text is still created, empty and visible; isFlipped False
  // has to be told apart from True and not just noticed as present.
  auto& plain = f.Object<THPCBText>(1);
  EXPECT_EQ(plain.Name.Mirror, 0);
  EXPECT_EQ(plain.Name.IsVisible, 1);
  EXPECT_EQ(plain.Name.Text, "");
}

// An arc is stored as its start point and its sweep in tenths of a degree. A missing radius, angle
// or width counts as zero, so an arc with nothing but a centre starts on that centre: (pt 10 20)
// gives (100, -200).
TEST(LoaderContents, ArcStartPointsAndSweeps) {
  struct Case {
    const char* element;
    std::int32_t startX, startY, angle, width;
  };
  // Centre (0, 0) and r = 1000 in board units; P-CAD angles run counter-clockwise
  // from +X, and the board's Y grows downwards.
  const Case cases[] = {
      {"(arc (pt 0 0) (radius 100) (startAngle 0.0) (sweepAngle 45.5) (width 1))", 1000, 0, 455,
       10},
      {"(arc (pt 0 0) (radius 100) (startAngle 90.0) (sweepAngle 90.0))", 0, -1000, 900, 0},
      {"(arc (pt 0 0) (radius 100) (startAngle 180.0) (sweepAngle 360.0))", -1000, 0, 3600, 0},
      {"(arc (pt 0 0) (radius 100) (startAngle 30.0))", 866, -500, 0, 0},
      {"(arc (pt 10 20))", 100, -200, 0, 0},
      {"(triplePointArc (pt 10 20) (pt 20 20) (pt 0 20) (width 2))", 200, -200, 3600, 20},
      {"(triplePointArc (pt 10 20) (pt 20 20) (pt 0 20))", 200, -200, 3600, 0},
  };
  for (const Case& c : cases) {
    // A fixture is built for each case, so object 0 is the arc under test. No layerDef is read
    // here, and layer 1 still maps to KiCad layer 15.
    ContentsFixture f(std::string("(layerContents (layerNumRef 1) ") + c.element + ")");
    auto& arc = f.Object<THPCBArc>(0);
    EXPECT_EQ(arc.ObjectKind, Kind::Arc);
    EXPECT_EQ(arc.KiCadLayer, 15);
    // The start is the centre plus r times (cos a, -sin a). For 30 degrees and r = 1000 that is
    // (866, -500), and for 90 degrees (0, -1000), which is up on the board. A triplePointArc
    // instead starts at its second point, (200, -200), and sweeps the full 3600.
    EXPECT_EQ(arc.StartX, c.startX) << c.element;
    EXPECT_EQ(arc.StartY, c.startY) << c.element;
    EXPECT_EQ(arc.Angle, c.angle) << c.element;
    EXPECT_EQ(arc.Width, c.width) << c.element;
  }
}

TEST(LoaderContents, PolygonsAndCutoutsAreClosedRings) {
  ContentsFixture f(R"(
(layerContents (layerNumRef 1)
  (pcbPoly (pt 0 0) (pt 10 0) (netNameRef " GND ") (pt 10 10) (pt 0 10))
  (polyCutOut (pcbPoly (pt 1 1) (pt 2 1) (pt 2 2)))
  (polyCutOut)
  (pcbPoly (pt 5 5))
  (pcbPoly)
)
)");
  // The polyCutOut without a polygon leaves no object, while the pcbPoly without points does, so
  // five elements give four objects.
  ASSERT_EQ(f.board.Objects.size(), 4u);
  // The netNameRef stands between two points of this polygon; it must be skipped when corners are
  // collected, or the ring would gain a corner or break there.
  auto& poly = f.Object<THPCBPolygon>(0);
  EXPECT_EQ(poly.ObjectKind, Kind::Polygon);
  EXPECT_EQ(poly.NetName, "GND");
  EXPECT_TRUE(poly.FillLines.empty());
  const std::vector<std::pair<std::int32_t, std::int32_t>> corners = {
      {0, 0}, {100, 0}, {100, -100}, {0, -100}};
  ASSERT_EQ(poly.Outline.size(), 4u);
  // Edge i runs from corner i to the next one, and the modulo takes the last edge back to corner
  // 0: the fourth runs from (0, -100) to (0, 0).
  for (std::size_t i = 0; i < 4; ++i) {
    const THPCBLine& line = *poly.Outline[i];
    EXPECT_EQ(line.PositionX, corners[i].first);
    EXPECT_EQ(line.PositionY, corners[i].second);
    EXPECT_EQ(line.EndX, corners[(i + 1) % 4].first);
    EXPECT_EQ(line.EndY, corners[(i + 1) % 4].second);
    // The polygon states no width, and its outline gets 50, which is 5 mil. The outline of the
    // cutout below gets 0 instead.
    EXPECT_EQ(line.Width, 50);
    EXPECT_EQ(line.KiCadLayer, 15);
  }
  auto& cutout = f.Object<THPCBCutout>(1);
  EXPECT_EQ(cutout.ObjectKind, Kind::Cutout);
  EXPECT_EQ(cutout.PositionX, 10);
  EXPECT_EQ(cutout.PositionY, -10);
  ASSERT_EQ(cutout.Outline.size(), 3u);
  EXPECT_EQ(cutout.Outline[0]->Width, 0);
  // The third edge ends at the first corner's X, (pt 1 1) or 10, which shows that a cutout is
  // closed in the same way.
  EXPECT_EQ(cutout.Outline[2]->EndX, 10);
  // One corner still gives one edge, but it ends at (0, 0) and not at its own start. This is a
  // case apart from the closing rule for longer outlines.
  auto& single = f.Object<THPCBPolygon>(2);
  ASSERT_EQ(single.Outline.size(), 1u);
  EXPECT_EQ(single.PositionX, 50);
  EXPECT_EQ(single.Outline[0]->EndX, 0);
  EXPECT_EQ(single.Outline[0]->EndY, 0);
  // A polygon without corners has no first point to take its place from, so it stays at zero with
  // an empty outline.
  auto& empty = f.Object<THPCBPolygon>(3);
  EXPECT_EQ(empty.PositionX, 0);
  EXPECT_TRUE(empty.Outline.empty());
}

// P-CAD's dimensions have no form in either KiCad file: they are left out,
// and the first one is warned about by its place.
TEST(LoaderContents, DimensionsAreLeftOutAndTheFirstIsWarnedAbout) {
  ContentsFixture f(R"(
(layerContents (layerNumRef 6) (line (pt 0 0) (pt 1 0)))
(layerContents (layerNumRef 7)
  (dimension (pt 0 0) (line (pt 0 0) (pt 5 0)))
  (dimension (pt 1 1))
)
)");
  // The one object is the line on layer 6. The line nested in the dimension must not be picked up
  // as a line of the layer.
  ASSERT_EQ(f.board.Objects.size(), 1u);
  EXPECT_EQ(f.board.Objects[0]->ObjectKind, Kind::Line);
  EXPECT_EQ(f.diagnostics.Messages(),
            (std::vector<std::string>{
                "pcbDesign/layerContents 2/dimension 1: the dimension is left out of the KiCad "
                "files, which get no P-CAD dimensions (other dimensions are not reported)"}));
}

// A square island 0..100 mil with two square cutouts and a thermal spoke.
constexpr const char* kPours = R"(
(layerContents (layerNumRef 1)
  (copperPour95 (pourType HorizPour) (width 2))
  (copperPour95
    (pourType horizpour) (netNameRef "GND") (width 2) (pourSpacing 10) (thermalWidth 1.5)
    (pcbPoly (pt 0 0) (pt 100 0) (pt 100 100) (pt 0 100))
    (island
      (islandOutline (pt 0 0) (pt 100 0) (pt 100 100) (pt 0 100))
      (cutout (cutoutOutline (pt 20 20) (pt 40 20) (pt 40 40) (pt 20 40)))
      (other (cutoutOutline (pt 60 60) (pt 80 60) (pt 80 80) (pt 60 80)))
      (thermal (pt 0 0) (pt 3 0) (pt 5 0))
    )
  )
  (copperPour95
    (pcbPoly (pt 0 0) (pt 100 0) (pt 100 100))
    (island (islandOutline (pt 0 0) (pt 100 0) (pt 100 100)) (thermal (pt 1 1)))
  )
  (copperPour95 (pourType Hatch90Pour)
    (pcbPoly (pt 0 0) (pt 100 0) (pt 100 100))
    (island (islandOutline (pt 0 0) (pt 100 0) (pt 100 100)))
  )
)
)";

// The input has four pours for three objects, as the first lacks a pcbPoly. The pour type is
// matched without regard to case, since "horizpour" is filled.
TEST(LoaderContents, CopperPoursFillEachIslandAndAddThermals) {
  ContentsFixture f(kPours);
  ASSERT_EQ(f.board.Objects.size(), 3u);
  auto& pour = f.Object<THPCBCopperPour>(0);
  // The pour without pcbPoly used up the first stamp.
  EXPECT_EQ(pour.TimeStamp, 268435457);
  EXPECT_EQ(pour.NetName, "GND");
  ASSERT_EQ(pour.Outline.size(), 4u);
  // The outline takes the pour's own width, 2 mil or 20 units, where a plain polygon without a
  // width gets 50.
  EXPECT_EQ(pour.Outline[0]->Width, 20);
  ASSERT_GT(pour.FillLines.size(), 10u);
  // The last entry is left out because it is the thermal spoke, which follows the fill and has its
  // own width. The checks below hold for the horizontal fill lines.
  for (std::size_t i = 0; i + 1 < pour.FillLines.size(); ++i) {
    const TFillSegment& line = pour.FillLines[i];
    EXPECT_EQ(line.PositionY, line.EndY);
    EXPECT_EQ(line.Width, 20);
    EXPECT_EQ(line.TimeStamp, 268435457);
    EXPECT_EQ(line.KiCadLayer, 15);
    // A spacing of 10 mil is 100 units, and the fill lines lie on whole multiples of it.
    EXPECT_EQ(line.PositionY % 100, 0);
    // Nothing lies strictly inside either cutout.
    const double mid = (line.PositionX + line.EndX) / 2.0;
    // The bounds are the two cutouts' sides in board units, 20 to 40 and 60 to 80 mil. The second
    // one sits in an element named "other", so a hole is known by its cutoutOutline and not by the
    // name around it. Y is negated to compare it with these positive bounds, and lines along a
    // cutout's edge are allowed.
    for (const auto& [low, high] : {std::pair{200, 400}, std::pair{600, 800}}) {
      if (-line.PositionY > low && -line.PositionY < high) {
        EXPECT_FALSE(mid > low && mid < high) << line.PositionX << " " << line.PositionY;
      }
    }
  }
  // The spoke runs from its first point to its last: of X = 0, 3 and 5 mil it keeps 0 and 50. Its
  // width is thermalWidth, 1.5 mil or 15 units, and it shares the stamp of its pour.
  const TFillSegment& thermal = pour.FillLines.back();
  EXPECT_EQ(thermal.PositionX, 0);
  EXPECT_EQ(thermal.EndX, 50);
  EXPECT_EQ(thermal.EndY, 0);
  EXPECT_EQ(thermal.Width, 15);
  EXPECT_EQ(thermal.TimeStamp, 268435457);

  // Without a pour type only the thermal comes; without width the ring has width 0.
  auto& untyped = f.Object<THPCBCopperPour>(1);
  // Stamps go up by one for each pour read, so this one follows directly on the pour before it.
  EXPECT_EQ(untyped.TimeStamp, 268435458);
  EXPECT_EQ(untyped.Outline[0]->Width, 0);
  ASSERT_EQ(untyped.FillLines.size(), 1u);
  // The thermal has a single point, (pt 1 1). It starts there, and its missing second end counts
  // as zero.
  EXPECT_EQ(untyped.FillLines[0].PositionX, 10);
  EXPECT_EQ(untyped.FillLines[0].EndX, 0);

  // A hatched pour without spacing ends with no fill and a warning naming the island.
  auto& unspaced = f.Object<THPCBCopperPour>(2);
  EXPECT_TRUE(unspaced.FillLines.empty());
  const auto messages = f.diagnostics.Messages();
  ASSERT_EQ(messages.size(), 1u);
  // The path counts the pour without an outline too, hence 4 for the third object. rfind with
  // position 0 tests for a prefix, which leaves the wording after the path free.
  EXPECT_EQ(messages[0].rfind("pcbDesign/layerContents/copperPour95 4/island: ", 0), 0u)
      << messages[0];
}

TEST(LoaderContents, TypeAttributeStylesTheCurrentFootprintsReference) {
  ContentsFixture f(R"(
(layerContents (layerNumRef 6)
  (attr "Type" "" (textStyleRef "S"))
  (attr "Type")
  (attr "Other" (textStyleRef "S2"))
)
)",
                    R"((textStyleDef "S" (font (fontHeight 50) (strokeWidth 5)))
                       (textStyleDef "S2" (font (fontHeight 70) (strokeWidth 7))))");
  EXPECT_TRUE(f.board.Objects.empty());  // no footprint yet: nothing happens

  THPCBModule module("M");
  // The loader is given a bare pointer, so the module has to outlive the read that follows. The
  // same element is then read a second time, now with a footprint to style.
  f.loader->CurrentModule = &module;
  f.loader->ReadLayerContents(f.At("pcbDesign/layerContents"), module.Objects);
  EXPECT_TRUE(module.Objects.empty());
  // The height is 50 mil from style S. The second Type attribute, which has no style, must not
  // reset it, and the attribute named Other must not bring in the 70 of S2.
  EXPECT_EQ(module.Name.Height, 500);
  EXPECT_EQ(module.Name.StrokeWidth, 50);
  EXPECT_EQ(module.Value.Height, 0);
}

// The layerNumRef counts as a child as well: in the first case it makes five together with line,
// x, text and pcbPoly. Without a layerNumRef the layer is skipped before counting starts, and the
// text ends without a number.
TEST(LoaderContents, ProgressTextsCountEveryChild) {
  struct Case {
    const char* contents;
    const char* text;
  };
  const Case cases[] = {
      {"(layerContents (layerNumRef 1) (line) (x) (text) (pcbPoly (pt 0 0)))",
       "Processing LAYER CONTENT OBJECTS :5 Polygon..."},
      {"(layerContents (layerNumRef 1) (copperPour95))",
       "Processing LAYER CONTENT OBJECTS :2 CooperPour..."},
      {"(layerContents (layerNumRef 1) (line))", "Processing LAYER CONTENT OBJECTS :2"},
      {"(layerContents (layerNumRef 1))", "Processing LAYER CONTENT OBJECTS :1"},
      {"(layerContents)", "Processing LAYER CONTENT OBJECTS "},
  };
  for (const Case& c : cases) {
    ContentsFixture f(c.contents);
    EXPECT_EQ(f.loader->StatusText(), c.text);
  }
}

// The status shows how far the load had come. The count goes up before a child is read, so a wrong
// rotation in the third child leaves ":3" behind.
TEST(LoaderContents, BadNumbersNameTheirElementAndLeaveTheirProgressText) {
  struct Case {
    const char* contents;
    const char* message;
    const char* status;
  };
  const Case cases[] = {
      {"(layerContents (layerNumRef one))",
       "pcbDesign/layerContents/layerNumRef: \" one\" is not an integer",
       "Processing LAYER CONTENT OBJECTS "},
      {"(layerContents (layerNumRef 1) (line) (text (rotation -90.0)))",
       "pcbDesign/layerContents/text/rotation: \"-90.0\" is not a number",
       "Processing LAYER CONTENT OBJECTS :3"},
      {"(layerContents (layerNumRef 1) (arc (startAngle x)))",
       "pcbDesign/layerContents/arc/startAngle: \"x\" is not a number",
       "Processing LAYER CONTENT OBJECTS :2"},
      {"(layerContents (layerNumRef 1) (arc (sweepAngle 1,000.5)))",
       "pcbDesign/layerContents/arc/sweepAngle: ", "Processing LAYER CONTENT OBJECTS :2"},
      {"(layerContents (layerNumRef 1) (arc (pt 214748364 0) (radius 10) (startAngle 0)))",
       "pcbDesign/layerContents/arc: ", "Processing LAYER CONTENT OBJECTS :2"},
      {"(layerContents (layerNumRef 1) (copperPour95 (width 1e12)))",
       "pcbDesign/layerContents/copperPour95/width: ",
       "Processing LAYER CONTENT OBJECTS :2 CooperPour..."},
  };
  for (const Case& c : cases) {
    // This uses the plain fixture and calls Load itself. ContentsFixture reads in its constructor,
    // so an error there would leave no object whose status text could be looked at.
    LoaderFixture f(std::string("(pcbDesign \"b\" ") + c.contents + ")");
    try {
      f.loader->Load();
      ADD_FAILURE() << "no error for " << c.contents;
    } catch (const pcad::Error& e) {
      // Some expected messages stop after the path, so the start is compared. In the overflow case
      // the centre fits, as 214748364 mil is 2147483640 units, but adding the radius of 100 passes
      // the 32-bit limit of 2147483647; the error therefore names the arc and not its pt.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    EXPECT_EQ(f.loader->StatusText(), c.status) << c.contents;
  }
}

// On several threads the board's pours and lines are worked out ahead of the
// load; the board, the warnings and the first error must be those of one
// thread. Enough lines to be read ahead, with a doubtful number early (only
// the first of its kind is reported) and later, and a wrong one at the end.
TEST(LoaderContents, SeveralThreadsGiveTheBoardWarningsAndErrorOfOne) {
  std::string lines;
  for (int i = 0; i < 9000; ++i) {
    const std::string x = i == 10 ? "4q" : i == 8500 ? "x" : std::to_string(i);
    lines += "(line (pt " + x + " 0) (pt 5 " + std::to_string(i % 7) + ") (width 1)" +
             (i % 3 ? " (netNameRef \"N" + std::to_string(i % 5) + "\")" : "") + ")\n";
  }
  const std::string pour = R"(
  (copperPour95 (pourType HorizPour) (netNameRef "GND") (width 2) (pourSpacing 10)
    (pcbPoly (pt 0 0) (pt 100 0) (pt 100 100) (pt 0 100))
    (island (islandOutline (pt 0 0) (pt 100 0) (pt 100 100) (pt 0 100))
      (cutout (cutoutOutline (pt 20 20) (pt 40 20) (pt 40 40) (pt 20 40))))
    (island (islandOutline (pt 200 0) (pt 300 0) (pt 300 100)))))";
  struct Case {
    const char* last;   // the last line of the second layer
    const char* error;  // the start of the error, or none
  };
  const Case cases[] = {
      {"(line (pt 1 1) (pt 2 2) (width 1))", nullptr},
      {"(line (pt 1 1) (pt 2 99999999999) (width 1))", "pcbDesign/layerContents 2/line 9001/pt 2"},
  };
  for (const Case& c : cases) {
    const std::string text = "(pcbDesign \"b\" (layerContents (layerNumRef 1)" + pour + lines +
                             ") (layerContents (layerNumRef 2)" + lines + pour + c.last + "))";
    const auto document = testsupport::DocumentOf(text);
    std::string results[2];
    // Both loads read the same parsed document, so a load must leave it unchanged for the next
    // one. The board, status and diagnostics are new each time.
    for (const unsigned threads : {1u, 4u}) {
      THPCB board;
      pcad::RecordingStatusLine status;
      pcad::CollectingDiagnostics diagnostics;
      BoardLoader loader(board, document->document_element(), status, diagnostics, threads);
      std::string& result = results[threads == 4];
      try {
        loader.Load();
        EXPECT_EQ(c.error, nullptr) << "no error";
        result = test::BoardFileText(board);
      } catch (const pcad::Error& e) {
        result = e.what();
        EXPECT_TRUE(c.error && result.starts_with(c.error)) << result;
      }
      // Warnings are added after the board text or the error, in the order they were given. The
      // comparison thus covers their order too, also for a load that fails.
      for (const std::string& message : diagnostics.Messages()) result += "\n" + message;
    }
    EXPECT_EQ(results[0], results[1]) << c.last;
    // Both doubtful numbers must be reported in the failing case as well, because they come before
    // the wrong number in the document.
    EXPECT_NE(results[1].find("layerContents 1/line 11/pt"), std::string::npos);
    EXPECT_NE(results[1].find("layerContents 1/line 8501/pt"), std::string::npos);
  }
}

}  // namespace
}  // namespace velmora::board
