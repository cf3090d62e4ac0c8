// The sheet side of the schematic loader: wires, buses, junctions, the first
// sheet only, the placement on the sheet and the junction question.
#include <gtest/gtest.h>

#include <string>

#include "schematic/LoaderReference.h"

namespace velmora::schematic {
namespace {

using test::FullRun;
using test::MemoryLoad;
using test::RunLoader;

// Compared whole with what the loader asks, so the spacing and spelling here have to match it
// character for character.
const char* const kQuestion =
    "There are not JUNCTIONS in your schematics file . It can be, that your design is without "
    "Junctions. But it can be that your input file is in obsolete format. Would you like to run "
    "postprocess and create junctions from Netlist/Wires information ?    YOU HAVE TO "
    "CHECK/CORRECT Juntions in converted design, placement is only approximation !";

// In this mode the loader negates Y: a pt of 100 200 is expected at 100,-200. Library mode keeps
// the sign.
constexpr pcad::ConversionMode kSheet = pcad::ConversionMode::Schematic;

std::string LineSummary(const THSCHLine& l) {
  return std::to_string(l.PositionX) + "," + std::to_string(l.PositionY) + " " +
         std::to_string(l.EndX) + "," + std::to_string(l.EndY) + " w" + std::to_string(l.Width) +
         " p" + std::to_string(l.PartNum) + " " + l.LineType + " net=" + l.NetName +
         " label=" + l.Label.Text + "@" + std::to_string(l.Label.PositionX) + "," +
         std::to_string(l.Label.PositionY) + " r" + std::to_string(l.Label.Rotation) + " v" +
         std::to_string(l.Label.IsVisible);
}

// One row of the CreateLine table; the name appears in the trace of a failing case.
struct LineCase {
  const char* name;
  const char* units;
  const char* wire;  // a wire (or, without a wire, a bare line) inside the sheet
  const char* expected;
};

// Expected values are in mils. In the millimetre row 2.54 becomes 100, -25.4 becomes -1000 and is
// then negated to 1000, 1.27mm with its unit attached becomes 50, and the width 0.254 becomes 10.
const LineCase kLineCases[] = {
    {"full wire with shown label", "Mil",
     "(wire (line (pt 100 200) (pt 300 200) (width 12.0) (netNameRef \" N1 \")) "
     "(dispName True) (text (pt 150 250) \"N1\" (rotation 90.0)))",
     "100,-200 300,-200 w12 p0 W net=N1 label=N1@150,-250 r900 v1"},
    {"no width gives 1, no net an empty name", "Mil", "(wire (line (pt 1 2) (pt 3 4)))",
     "1,-2 3,-4 w1 p0 W net= label=@0,0 r0 v0"},
    {"label hidden but placed", "Mil",
     "(wire (line (pt 0 0) (pt 10 0) (netNameRef \"A\")) (dispName False) (text (pt 5 7)))",
     "0,0 10,0 w1 p0 W net=A label=A@5,-7 r0 v0"},
    {"no dispName: the label placement is not read", "Mil",
     "(wire (line (pt 0 0) (pt 10 0) (netNameRef \"A\")) (text (pt 5 7) (rotation 90.0)))",
     "0,0 10,0 w1 p0 W net=A label=A@0,0 r0 v0"},
    {"dispName True without text", "Mil",
     "(wire (line (pt 0 0) (pt 10 0) (netNameRef \"A\")) (dispName True))",
     "0,0 10,0 w1 p0 W net=A label=A@0,0 r0 v1"},
    {"the end is the next pt however far", "Mil",
     "(wire (line (pt 1 2) (width 5.0) (netNameRef \"A\") (pt 3 4)))",
     "1,-2 3,-4 w5 p0 W net=A label=A@0,0 r0 v0"},
    {"a single pt leaves the end at 0", "Mil", "(wire (line (pt 1 2)))",
     "1,-2 0,0 w1 p0 W net= label=@0,0 r0 v0"},
    {"millimetres", "mm", "(wire (line (pt 2.54 -25.4) (pt 1.27mm 0) (width 0.254)))",
     "100,1000 50,0 w10 p0 W net= label=@0,0 r0 v0"},
};

TEST(LoaderSheetTest, CreateLineReadsPointsNetAndLabel) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.name);
    // The wire is wrapped in a design and a sheet because CreateLine takes the line element and
    // finds the label data in the wire around it.
    MemoryLoad load(kSheet, std::string("(schematicDesign (sheet ") + c.wire + "))", c.units);
    const pugi::xml_node line = load.Find({"schematicDesign", "sheet", "wire", "line"});
    // Stops at a row whose text has no wire with a line, before an empty node reaches CreateLine.
    ASSERT_TRUE(line);
    EXPECT_EQ(LineSummary(*CreateLine(load.loader, line, 0)), c.expected);
  }
}

TEST(LoaderSheetTest, CreateLineOutsideAWireReadsNoLabel) {
  // A symbol's line has no wire parent: its label stays hidden and unplaced.
  MemoryLoad load(kSheet,
                  "(symbolDef (line (pt 0 0) (pt 10 0) (netNameRef \"A\")) (dispName True) "
                  "(text (pt 5 7)))");
  // The last argument is the part number, which comes back as p3; sheet lines pass 0.
  const auto line = CreateLine(load.loader, load.Find({"symbolDef", "line"}), 3);
  EXPECT_EQ(LineSummary(*line), "0,0 10,0 w1 p3 W net=A label=A@0,0 r0 v0");
}

// A bus differs from a wire in several ways: its name becomes the label text and the net name
// stays empty, and its width stays 0. In the second case the element after the first pt is the
// width, whose 3.0 is read as X 3 with no Y, so the end is 3,0 and the later pt 5 5 is ignored.
TEST(LoaderSheetTest, CreateBusTakesTheElementAfterTheFirstPointAsEnd) {
  const struct {
    const char* bus;
    const char* expected;
  } cases[] = {
      {"(bus \" B1 \" (pt 100 100) (pt 200 100) (dispName True) (text (pt 120 110) (rotation "
       "180.0)))",
       "100,-100 200,-100 w0 p0 B net= label=B1@120,-110 r1800 v1"},
      // The element right after the first pt, whatever its name.
      {"(bus \"B2\" (pt 1 1) (width 3.0) (pt 5 5))", "1,-1 3,0 w0 p0 B net= label=B2@0,0 r0 v0"},
      // Without dispName the label placement is still read.
      {"(bus \"B3\" (pt 1 1) (text (pt 4 4)))", "1,-1 0,0 w0 p0 B net= label=B3@4,-4 r0 v0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bus);
    MemoryLoad load(kSheet, std::string("(schematicDesign (sheet ") + c.bus + "))");
    const auto bus = CreateBus(load.loader, load.Find({"schematicDesign", "sheet", "bus"}));
    EXPECT_EQ(LineSummary(*bus), c.expected);
  }
}

TEST(LoaderSheetTest, CreateJunctionSetsTheFlag) {
  // Two junctions side by side: a full one and an empty one for the defaults.
  MemoryLoad load(kSheet, "(junction (pt 10 20) (netNameRef \" GND \")) (junction)");
  // Reading the document alone must not set the flag; only the CreateJunction call below does.
  EXPECT_FALSE(load.loader.HasJunctions());
  const auto j = CreateJunction(load.loader, load.Top().child("junction"));
  EXPECT_TRUE(load.loader.HasJunctions());
  EXPECT_EQ(j->ObjectKind, Kind::Junction);
  EXPECT_EQ(j->PositionX, 10);
  EXPECT_EQ(j->PositionY, -20);
  EXPECT_EQ(j->NetName, "GND");
  // The sibling is the empty junction: without a pt it sits at 0, and without a net reference its
  // name is empty.
  const auto bare = CreateJunction(load.loader, load.Top().child("junction").next_sibling());
  EXPECT_EQ(bare->PositionX, 0);
  EXPECT_EQ(bare->NetName, "");
}

TEST(LoaderSheetTest, ReadsOnlyTheFirstSheetAndTheFirstLineOfAWire) {
  // The bare line, the port, the wire without a line, the second line of the first wire and the
  // whole second sheet must leave no object behind.
  const FullRun run = RunLoader(
      "(asciiHeader (fileUnits Mil))\n"
      "(schematicDesign \"D\"\n"
      " (sheet \"S1\"\n"
      "  (wire (line (pt 2000 3000) (pt 4000 3000) (netNameRef \"N1\")) (line (pt 1 1) (pt 9 9)))\n"
      "  (line (pt 5 5) (pt 6 6))\n"
      "  (port (pt 7 7))\n"
      "  (wire (dispName True))\n"
      "  (bus \"B\" (pt 2000 3500) (pt 3000 3500))\n"
      "  (junction (pt 2000 3000) (netNameRef \"N1\"))\n"
      " )\n"
      " (sheet \"S2\" (wire (line (pt 1 1) (pt 2 2))) (junction (pt 5 5)))\n"
      ")\n");
  // The smallest X, 2000, moves to 1000 and the smallest Y, -3500, moves to 1000, so the shift is
  // -1000 and +4500. The wire start 2000,-3000 thus becomes 1000,1500. Labels are shifted too,
  // even hidden ones left at 0,0, which is why they show -1000,4500.
  EXPECT_EQ(test::Dump(*run.model),
            "units=Mil sheet=11700x8267\n"
            "L 1000,1500 r0 m0 p0 w1 v0 end=3000,1500 net=N1 type=W label=[N1 -1000,4500 r0 h0 "
            "w0 v0 m0]\n"
            "L 1000,1000 r0 m0 p0 w0 v0 end=2000,1000 net= type=B label=[B -1000,4500 r0 h0 w0 v0 "
            "m0]\n"
            "J 1000,1500 r0 m0 p0 w0 v0 net=N1\n");
  EXPECT_EQ(run.questions, 0);  // the sheet has a junction
}

TEST(LoaderSheetTest, PlacesEveryObjectAndSizesTheSheet) {
  // Smallest positive X 100 and smallest Y -9000 move to 1000; the largest
  // shifted X (30900) and the lowest point set the size.
  const FullRun run = RunLoader(
      "(schematicDesign (sheet\n"
      " (wire (line (pt 2500 4000) (pt 20000 4000) (netNameRef \"A\")))\n"
      " (wire (line (pt 30000 -20000) (pt 30000 -19000)))\n"
      " (junction (pt 100 9000))\n"
      " (junction (pt -300 100))\n"
      "))\n");
  // The shift is +900 in X and +10000 in Y. The junction at X -300 takes no part in the search for
  // the smallest positive X but is still shifted, to 600. The width is the largest shifted X plus
  // 1000: 30900 gives 31900.
  EXPECT_EQ(test::Dump(*run.model),
            "units= sheet=31900x11000\n"
            "L 3400,6000 r0 m0 p0 w1 v0 end=20900,6000 net=A type=W label=[A 900,10000 r0 h0 w0 "
            "v0 m0]\n"
            "L 30900,30000 r0 m0 p0 w1 v0 end=30900,29000 net= type=W label=[ 900,10000 r0 h0 w0 "
            "v0 m0]\n"
            "J 1000,1000 r0 m0 p0 w0 v0 net=\n"
            "J 600,9900 r0 m0 p0 w0 v0 net=\n");
}

TEST(LoaderSheetTest, SheetSizeCases) {
  // A design without any sheet loads like one with an empty sheet but leaves one warning, so the
  // warning count is what tells the first two cases apart.
  const struct {
    const char* name;
    const char* text;
    std::int32_t width;
    std::int32_t height;
    int warnings;
  } cases[] = {
      {"empty sheet", "(schematicDesign (sheet))", 1000000, 8267, 0},
      {"no sheet at all: an empty sheet", "(schematicDesign (sheetList))", 1000000, 8267, 1},
      {"small drawing: the minimum size", "(schematicDesign (sheet (junction (pt 10 10))))", 11700,
       8267, 0},
      {"no positive X: the shift is 1000000 - 1000",
       "(schematicDesign (sheet (junction (pt -5 0))))", 1000000, 8267, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FullRun run = RunLoader(c.text);
    EXPECT_EQ(run.model->SheetWidth, c.width);
    EXPECT_EQ(run.model->SheetHeight, c.height);
    EXPECT_EQ(static_cast<int>(run.warnings.size()), c.warnings);
  }
}

TEST(LoaderSheetTest, WrappingCoordinatesDoNotFail) {
  // Extreme coordinates wrap in 32 bits as the placement's sums do.
  const FullRun run = RunLoader("(schematicDesign (sheet (junction (pt 2147483647 2147483647))))");
  // Only survival of the object is checked; the wrapped coordinates are left unpinned.
  EXPECT_EQ(run.model->Objects.size(), 1u);
}

// The second wire starts at 1000,0, in the middle of the first, and both are on net N, with no
// junction in the file. X 0 does not count as positive, so the smallest positive X is already 1000
// and X stays put, while Y moves by 1000.
const char* const kTeeSheet =
    "(schematicDesign (sheet\n"
    " (wire (line (pt 0 0) (pt 2000 0) (netNameRef \"N\")))\n"
    " (wire (line (pt 1000 0) (pt 1000 -1000) (netNameRef \"N\")))\n"
    "))\n";

TEST(LoaderSheetTest, AsksOnceWhenTheSheetHasNoJunctionAndReconstructsOnYes) {
  // The second argument of RunLoader is the answer given to the question.
  const FullRun yes = RunLoader(kTeeSheet, true);
  EXPECT_EQ(yes.questions, 1);
  EXPECT_EQ(yes.caption, "Question");
  EXPECT_EQ(yes.question, kQuestion);
  // The T gives one junction from each wire, in sheet coordinates.
  EXPECT_EQ(test::Dump(*yes.model),
            "units= sheet=11700x8267\n"
            "L 0,1000 r0 m0 p0 w1 v0 end=2000,1000 net=N type=W label=[N 0,1000 r0 h0 w0 v0 "
            "m0]\n"
            "L 1000,1000 r0 m0 p0 w1 v0 end=1000,2000 net=N type=W label=[N 0,1000 r0 h0 w0 v0 "
            "m0]\n"
            "J 1000,1000 r0 m0 p0 w0 v0 net=N\n"
            "J 1000,1000 r0 m0 p0 w0 v0 net=N\n");

  // The question is still asked once, but a no leaves just the two wires.
  const FullRun no = RunLoader(kTeeSheet, false);
  EXPECT_EQ(no.questions, 1);
  EXPECT_EQ(no.model->Objects.size(), 2u);

  // With the third argument false, the yes has no effect and no junctions are added.
  const FullRun noBox = RunLoader(kTeeSheet, true, false);
  EXPECT_EQ(noBox.model->Objects.size(), 2u);
}

TEST(LoaderSheetTest, SymbolLibraryReadsInLibraryModeWithoutSheet) {
  const FullRun run = RunLoader(
      "(asciiHeader (fileUnits  mm ))\n"
      "(library \"L\" (symbolDef \"S\" (line (pt 0 2.54) (pt 2.54 2.54)))\n"
      " (compDef \"C\" (originalName \"C\") (compHeader (numParts 1))\n"
      "  (attachedSymbol (partNum 1) (altType Normal) (symbolName \"S\"))))\n",
      true);
  // The prepared answer is yes, yet nothing is asked: a library without junctions is no reason for
  // the question.
  EXPECT_EQ(run.questions, 0);
  // Library Y is not negated; the model is not placed.
  EXPECT_EQ(test::Dump(*run.model),
            "units=mm sheet=0x0\n"
            "M 0,0 r0 m0 p0 w0 v0 type=[C 0,0 r0 h0 w0 v0 m0] ref=[ 0,0 r0 h0 w0 v0 m0] parts=1 "
            "pattern= descr= aliases=[] symbols=|S||||||||||\n"
            "  L 0,100 r0 m0 p1 w1 v0 end=100,100 net= type=W label=[ 0,0 r0 h0 w0 v0 m0]\n");
}

// Each expected string starts with the element path down to the value that failed, so a user can
// find the place in the input. Where a row ends after the colon, the wording of the reason is left
// open.
TEST(LoaderSheetTest, ErrorsNameTheElement) {
  const struct {
    const char* text;
    const char* path;
  } cases[] = {
      {"(schematicDesign (sheet (wire (line (pt 0 0)) (dispName True) (text (rotation -90.0)))))",
       "schematicDesign/sheet/wire/text/rotation: \"-90.0\" is not a number"},
      {"(schematicDesign (sheet (bus \"B\" (text (rotation x)))))",
       "schematicDesign/sheet/bus/text/rotation: "},
      {"(schematicDesign (sheet (junction (pt 1e12 0))))", "schematicDesign/sheet/junction/pt: "},
      {"(schematicDesign (sheet (wire (line (width 1e12)))))",
       "schematicDesign/sheet/wire/line/width: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      RunLoader(c.text);
      // ADD_FAILURE does not leave the test, so the remaining rows still run after one that raises
      // no error.
      ADD_FAILURE() << "no error";
    } catch (const pcad::Error& e) {
      // Searches for the path inside the message, so text before or after it does not matter.
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace velmora::schematic
